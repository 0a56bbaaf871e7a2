// The user-interface model on real windows: Qt 6 Widgets.
//
// QtPlatform renders every loaded form of this thread's desktop as a
// top-level QWidget and each of its controls as a child widget at the
// control's place, twips turned into pixels at the screen's logical DPI
// (1440 twips an inch). Captions, fonts, visibility, the enabled state,
// stacking and the contents of list views and tab strips follow the model
// as it changes. The model stays the one source of truth: the widgets never
// change it themselves. A person's mouse and keyboard input on them becomes
// the model's input messages (InputSource::kWindowSystem), posted to the
// thread's queue: a press on a list item (with Ctrl: toggling it), a double
// click on a list, F2 on a list (an attempt to edit the focused item's
// label), a press on a tab, a button's click (mouse, Space, its Alt
// mnemonic) and the close box.
//
// Changes are drawn in batches: the windows are brought up to date when the
// platform processes native events, waits in a modal loop, shows a message
// box or performs queued input, and whenever Qt's own event loop runs next.
//
// Thread: the one thread that made the QApplication; it renders that
// thread's desktop.
#pragma once

#include <chrono>
#include <memory>

#include "pavex/ui/platform.h"
#include "pavex/ui_qt/export.h"

class QWidget;

namespace pavex::ui::qt {

class InputInjector;
class InputSink;
class Renderer;

class PAVEX_UI_QT_API QtPlatform final : public PlatformWrapper {
 public:
  // Renders the forms that are open now and every one loaded later.
  // REQUIRES: a QApplication exists on this thread and outlives the platform.
  QtPlatform();
  // The windows go with the platform; forms still loaded stay in the model.
  ~QtPlatform() override;
  QtPlatform(const QtPlatform&) = delete;
  QtPlatform& operator=(const QtPlatform&) = delete;

  // Brings every window up to date with the model now.
  void updateWindows();
  // The window of a loaded form, the widget of a loaded control of one, after
  // bringing them up to date; nullptr when there is none. Owned by the
  // platform: valid until the form or control unloads.
  QWidget* windowOf(const Form& form);
  QWidget* widgetOf(const Control& control);

  // The time of day, waiting and the measuring of text are the headless
  // platform's: text is measured as 宋体 measures it (East Asian wide
  // characters a full em, the others half), so that tab rows and label sizes
  // are the design's on every backend; the font drawn is chosen to match
  // (fontconfig's monospaced face for the font's language when 宋体 is not
  // installed).
  //
  // The primary screen's size in twips.
  ScreenSize screenSize() override;
  // A QMessageBox with an OK button, modal, over the owner's window.
  void messageBox(Form* owner, std::u16string_view caption, std::u16string_view text) override;
  // Waits for the window system's next events and handles them: the person
  // at the screen answers the modal form.
  void idle(Form& form) override;
  // Input of the window system that no window could take: nothing happens.
  void dropped(const InputMessage&) override {}
  // Handles Qt's pending events, at most once every few milliseconds, so
  // that calling it before every value a search reads costs almost nothing.
  void processNativeEvents() override;
  void formChanged(Form& form) override;
  void controlChanged(Control& control) override;
  // Input of the window system is delivered as it is. Any other queued
  // input (a script's, a test's) is performed as a person's real input on
  // the real widgets: mouse presses and releases, a double click, F2, a close
  // request, sent to the widget that shows the target; the input those
  // events cause is delivered in its place with its id. It is dropped
  // (Platform::dropped of the desktop's platform) when no widget on the
  // screen shows what it is for. kWait is delivered as it is.
  void takeInput(const InputMessage& message) override;

 private:
  HeadlessPlatform headless_;
  std::unique_ptr<InputSink> sink_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<InputInjector> injector_;
  std::chrono::steady_clock::time_point lastRound_;
};

}  // namespace pavex::ui::qt
