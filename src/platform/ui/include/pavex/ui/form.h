// Forms: the top-level windows of the user-interface model.
//
// A form goes through: created -> loaded (Load ran; it counts as an open
// window of its thread and stays alive while loaded, even when its creator
// drops every reference) -> shown / hidden any number of times -> unloaded
// (Unload ran without cancelling; it can't be loaded again).
//
// A subclass builds its controls in its constructor with addControl and
// addControlArray, and overrides the event functions it handles.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pavex/base/status.h"
#include "pavex/ui/control.h"
#include "pavex/ui/control_array.h"

namespace pavex::ui {

enum class ShowMode { kModeless, kModal };
enum class StartUpPosition { kManual, kCenterScreen };

class PAVEX_UI_API Form : public std::enable_shared_from_this<Form> {
 public:
  virtual ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  const std::u16string& name() const { return name_; }
  // The window handle: nonzero from load to unload, unique on the thread.
  std::int32_t hwnd() const { return hwnd_; }

  bool loaded() const { return state_ == State::kLoaded; }
  bool unloaded() const { return state_ == State::kUnloaded; }
  bool visible() const { return visible_; }
  bool isModal() const { return modalDepth_ > 0; }
  // Grows with every show of any form of the thread: of two forms, the one
  // shown last has the higher number (0: never shown). A renderer stacks
  // windows by it.
  std::uint64_t shownOrder() const { return shownAt_; }
  bool topmost() const { return topmost_; }
  void setTopmost(bool v);

  // Loads the form (Load runs once): it gets its window handle and becomes
  // an open window of the thread, kCenterScreen places it in the middle of
  // the screen by its outer size, Load runs, and then every picture box gets
  // its first Resize. Loading a loaded form does nothing. Fails with
  // kInvalidOperation after unload.
  // REQUIRES: the form was made by std::make_shared (the thread's desktop
  // holds it while it is loaded).
  Status load();
  // Shows the form, loading it first if needed. Modeless returns at once;
  // modal runs the thread's message loop until the form is hidden or
  // unloaded (kInvalidOperation when it is already shown modally). Activate
  // runs each time the form goes from hidden to shown. Every show puts the
  // form in front of the other forms of its name (input goes to the front
  // one). The loop takes queued input while there is some and calls
  // Platform::idle when there is none; the form may be unloaded and released
  // inside its own loop. Fails with the load's status, or kInvalidOperation
  // when Load unloaded the form again.
  Status show(ShowMode mode);
  // Hides the form (ending its modal loop, if it has one).
  void hide();
  // Asks the form to unload: Unload runs with cancel 0; if it leaves cancel
  // at 0 the form unloads (hidden, no longer an open window). Returns true
  // when the form is unloaded afterwards. An unload requested from inside
  // its own Unload handler changes nothing further.
  bool unload();
  // The close box of the window: the same request as unload().
  bool requestClose() { return unload(); }

  // Appearance.
  const std::u16string& caption() const { return caption_; }
  void setCaption(std::u16string v);
  const Font& font() const { return font_; }
  void setFont(Font v);
  BorderStyle borderStyle() const { return border_; }
  void setBorderStyle(BorderStyle b);
  StartUpPosition startUpPosition() const { return startUp_; }
  void setStartUpPosition(StartUpPosition p) { startUp_ = p; }
  bool showInTaskbar() const { return showInTaskbar_; }
  void setShowInTaskbar(bool v) { showInTaskbar_ = v; }
  bool minButton() const { return minButton_; }
  bool maxButton() const { return maxButton_; }
  void setMinMaxButtons(bool min, bool max);
  const std::u16string& icon() const { return icon_; }
  void setIcon(std::u16string v) { icon_ = std::move(v); }

  // Geometry in twips, on the screen. width()/height() are the outer size:
  // the client area plus the border and caption of the border style.
  double left() const { return left_; }
  double top() const { return top_; }
  void setLeft(double v);
  void setTop(double v);
  double clientWidth() const { return clientWidth_; }
  double clientHeight() const { return clientHeight_; }
  void setClientSize(double width, double height);
  double width() const;
  double height() const;
  // Outer size minus client size for a border style (twips).
  static double borderWidth(BorderStyle b);
  static double borderHeight(BorderStyle b);

  // The form's own Tag text property.
  const std::u16string& tag() const { return tag_; }
  void setTag(std::u16string v) { tag_ = std::move(v); }

  // Every control of the form, in creation order (array elements included).
  const std::vector<std::shared_ptr<Control>>& controls() const { return controls_; }
  // A single control by name, or element `index` of a control array.
  Control* findControl(std::u16string_view name, int index = -1) const;
  ControlArrayBase* findArray(std::u16string_view name) const;
  // How many times controls joined or left the form (control array elements
  // loaded or unloaded) or tabs were added to or removed from one of its tab
  // strips: the same count means the same controls and tabs at the same
  // positions, so that a caller that looked one up need not look again.
  std::uint64_t contentChanges() const { return contentChanges_; }

 protected:
  explicit Form(std::u16string name);

  template <class T>
  T& addControl(std::u16string name, Control* container = nullptr) {
    auto c = std::make_shared<T>(*this, container, std::move(name), -1);
    T& ref = *c;
    adopt(c);
    return ref;
  }
  template <class T>
  ControlArray<T>& addControlArray(std::u16string name, Control* container = nullptr) {
    auto design = std::make_shared<T>(*this, container, name, 0);
    adopt(design);
    auto array = std::make_unique<ControlArray<T>>(std::move(name), design);
    ControlArray<T>& ref = *array;
    arrays_.push_back(std::move(array));
    return ref;
  }

  virtual void onLoad() {}
  virtual void onActivate() {}
  virtual void onUnload(int& cancel) { (void)cancel; }

 private:
  friend class ControlArrayBase;
  friend class Desktop;
  friend class TabStrip;
  enum class State { kCreated, kLoaded, kUnloaded };
  void adopt(std::shared_ptr<Control> c);
  void forget(Control& c);
  void changed();
  void contentChanged() { ++contentChanges_; }

  std::u16string name_;
  std::int32_t hwnd_ = 0;
  std::uint64_t shownAt_ = 0;  // the desktop's show count when last shown
  State state_ = State::kCreated;
  bool visible_ = false;
  int modalDepth_ = 0;
  bool unloading_ = false;
  bool topmost_ = false;
  std::u16string caption_;
  Font font_;
  BorderStyle border_ = BorderStyle::kSizable;
  StartUpPosition startUp_ = StartUpPosition::kManual;
  bool showInTaskbar_ = true;
  bool minButton_ = true;
  bool maxButton_ = true;
  std::u16string icon_;
  double left_ = 0, top_ = 0, clientWidth_ = 4800, clientHeight_ = 3600;
  std::u16string tag_;
  std::vector<std::shared_ptr<Control>> controls_;
  std::vector<std::unique_ptr<ControlArrayBase>> arrays_;
  std::uint64_t contentChanges_ = 0;
};

}  // namespace pavex::ui
