// Controls of a form: the common properties and the simple kinds.
//
// A control belongs to one form and sits in a container (the form itself or
// a frame or picture box of it). Positions and sizes are in twips, relative
// to the container. Every change of a property that a person could see is
// reported to the platform (Platform::controlChanged), so that a window
// backend can render the model; the model itself is the one source of truth.
//
// Event handlers are plain std::function members that the form's own code
// sets. A handler may do anything, including unloading the control that
// raised the event: controls are held by shared_ptr, and an unloaded control
// stays a valid object whose loaded() is false (its form() stays valid while
// the form object lives). Changes of an unloaded control are not reported.
//
// Events that property changes raise (Resize) run only while the form is
// loaded, so the properties a form's constructor sets raise none.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pavex/ui/export.h"
#include "pavex/ui/font.h"

namespace pavex::ui {

class Form;

enum class ControlKind {
  kFrame,
  kPictureBox,
  kImage,
  kLabel,
  kCommandButton,
  kListView,
  kTabStrip
};

struct Rect {
  double left = 0, top = 0, width = 0, height = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

class PAVEX_UI_API Control {
 public:
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  ControlKind kind() const { return kind_; }
  const std::u16string& name() const { return name_; }
  // The element index within its control array, or -1 for a single control.
  int index() const { return index_; }
  Form& form() const { return *form_; }
  // The container: a frame or picture box, or nullptr for the form itself.
  Control* container() const { return container_; }
  // False once its control array element has been unloaded.
  bool loaded() const { return loaded_; }

  double left() const { return rect_.left; }
  double top() const { return rect_.top; }
  double width() const { return rect_.width; }
  double height() const { return rect_.height; }
  const Rect& rect() const { return rect_; }
  void setLeft(double v);
  void setTop(double v);
  void setWidth(double v);
  void setHeight(double v);
  // The Move method: all four at once, one resize.
  void move(const Rect& r);
  // Each setter that changes a value reports it (Platform::controlChanged);
  // setting the value a property already has changes and reports nothing.

  bool visible() const { return visible_; }
  void setVisible(bool v);
  // Visible, loaded, and every container up to the form visible too.
  bool shownOnForm() const;
  bool enabled() const { return enabled_; }
  void setEnabled(bool v);

  const std::u16string& caption() const { return caption_; }
  void setCaption(std::u16string v);
  const Font& font() const { return font_; }
  void setFont(Font v);
  // The control's own Tag text property.
  const std::u16string& tag() const { return tag_; }
  void setTag(std::u16string v);

  // The controls inside this one, when it is a container, in creation order.
  const std::vector<std::shared_ptr<Control>>& children() const { return children_; }

 protected:
  Control(ControlKind kind, Form& form, Control* container, std::u16string name, int index);
  // Copies the design properties (not the contents) of element 0 of a
  // control array into a newly loaded element; handlers included.
  virtual void copyDesignFrom(const Control& other);
  // A new, empty control of the same kind in the same container.
  virtual std::shared_ptr<Control> cloneEmpty(int index) const = 0;
  // Called after the size changed (picture boxes raise Resize), after the
  // change was reported; the last thing a setter does.
  virtual void sizeChanged() {}
  // Called after left or top changed, before the change is reported.
  virtual void positionChanged() {}
  // Called after the caption or the font changed (what measured text
  // depends on), before the change is reported.
  virtual void textChanged() {}
  // Reports the control to the platform (Platform::controlChanged).
  void changed();

 private:
  friend class Form;
  friend class ControlArrayBase;
  ControlKind kind_;
  Form* form_;
  Control* container_;
  std::u16string name_;
  int index_;
  bool loaded_ = true;
  Rect rect_;
  bool visible_ = true;
  bool enabled_ = true;
  std::u16string caption_;
  Font font_;
  std::u16string tag_;
  std::vector<std::shared_ptr<Control>> children_;
};

class PAVEX_UI_API Frame : public Control {
 public:
  Frame(Form& form, Control* container, std::u16string name, int index);

 protected:
  std::shared_ptr<Control> cloneEmpty(int index) const override;
};

enum class BorderStyle { kNone, kFixedSingle, kSizable, kFixedDialog, kFixedToolWindow };

// A container whose Resize event lets its owner lay out what it holds.
class PAVEX_UI_API PictureBox : public Control {
 public:
  PictureBox(Form& form, Control* container, std::u16string name, int index);

  BorderStyle borderStyle() const { return border_; }
  void setBorderStyle(BorderStyle b);
  // The inner size, without the border (the same as the size without one):
  // a kFixedSingle border (or any other than kNone) takes 15 twips a side.
  double scaleWidth() const;
  double scaleHeight() const;

  // Raised after every change of width or height while the form is loaded,
  // and once for every picture box when its form loads (its first layout).
  std::function<void(PictureBox&)> onResize;

 protected:
  std::shared_ptr<Control> cloneEmpty(int index) const override;
  void copyDesignFrom(const Control& other) override;
  void sizeChanged() override;

 private:
  BorderStyle border_ = BorderStyle::kFixedSingle;
};

// A picture (an icon); Refresh repaints it.
class PAVEX_UI_API Image : public Control {
 public:
  Image(Form& form, Control* container, std::u16string name, int index);
  void refresh();
  // How often refresh() was called, for a renderer that counts repaints.
  long refreshCount() const { return refreshes_; }

 protected:
  std::shared_ptr<Control> cloneEmpty(int index) const override;

 private:
  long refreshes_ = 0;
};

// A line of text; with autoSize its size follows its caption in its font:
// the width is the caption's width as the platform measures it, the height
// one line of the font, its point size x 20 twips rounded up to a whole twip
// (the em square of a CJK font such as 宋体, which has no extra leading).
// The left and top stay where they are.
class PAVEX_UI_API Label : public Control {
 public:
  Label(Form& form, Control* container, std::u16string name, int index);
  bool autoSize() const { return autoSize_; }
  // Setting autoSize sizes the label at once; the size then follows every
  // change of caption or font.
  void setAutoSize(bool v);
  // Recomputes the size from the caption when autoSize is set.
  void fitToCaption();

 protected:
  std::shared_ptr<Control> cloneEmpty(int index) const override;
  void copyDesignFrom(const Control& other) override;
  void textChanged() override;

 private:
  bool autoSize_ = false;
};

class PAVEX_UI_API CommandButton : public Control {
 public:
  CommandButton(Form& form, Control* container, std::u16string name, int index);
  // Runs the Click handler, as a press of the button does (a disabled or
  // hidden button is the caller's business: the message queue drops input
  // for those before it gets here).
  void click();
  std::function<void(CommandButton&)> onClick;

 protected:
  std::shared_ptr<Control> cloneEmpty(int index) const override;
  void copyDesignFrom(const Control& other) override;
};

}  // namespace pavex::ui
