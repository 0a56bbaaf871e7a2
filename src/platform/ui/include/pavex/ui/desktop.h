// The desktop of one user-interface thread: its open windows, its message
// queue and its platform. Every form and control belongs to the thread that
// created it; Desktop::current() is that thread's desktop.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>
#include <vector>

#include "pavex/ui/export.h"
#include "pavex/ui/form.h"
#include "pavex/ui/input.h"
#include "pavex/ui/platform.h"

namespace pavex::ui {

class PAVEX_UI_API Desktop {
 public:
  static Desktop& current();

  // The platform; a HeadlessPlatform until set. Not owned; it must outlive
  // its use (set nullptr to go back to the headless one).
  Platform& platform() const { return *platform_; }
  void setPlatform(Platform* platform);

  // The message queue.
  void post(InputMessage message);
  std::size_t pendingCount() const { return queue_.size(); }
  // Processes every message queued at this moment (after letting the
  // platform deliver its native events); messages posted meanwhile wait for
  // the next call. Safe to call from inside a handler. A search calls it
  // before every value: with the queue empty on a platform without native
  // events it returns at once.
  void processPendingMessages() {
    if (queue_.empty() && !nativeEvents_) return;
    processQueue();
  }
  // Takes one message and hands it to the platform (Platform::takeInput,
  // which delivers it); false when the queue is empty.
  bool dispatchOne();

  // Delivers a message at once, without queueing it, as described below.
  // Returns whether a window took it; when none did, Platform::dropped ran.
  bool deliver(const InputMessage& message);
  //
  // A message is delivered thus. kWait: the platform waits (Platform::wait).
  // Otherwise the target is the loaded, visible form of the message's name
  // that was shown last (or the one of its hwnd, when set); while a modal
  // loop runs only the innermost modal form takes input (a modal dialog
  // disables the thread's other windows).
  // kClose presses its close box (Form::requestClose). Else the control:
  // by name and index, or for a control array and index -1 the element
  // shown on the form (the lowest index if several); it must be shown on the
  // form and enabled, its containers too. kClick clicks a tab strip's tab at
  // `position` or presses a button; kItemClick clicks a list view's item at
  // `position` (kControl: toggling it); kDoubleClick double-clicks a list
  // view; kEditLabel tries to edit the label of item `position`. Input that
  // nothing can take (no such window or control, hidden, disabled, no such
  // position, a control of another kind) goes to Platform::dropped and has
  // no other effect.

  // The form and control that would take `message` now by the rules above:
  // no form when no window would, no control for kClose or when no control
  // would (kWait has neither). The control is shared, so it stays a valid
  // object while a caller acts on it. Whether the control can perform the
  // action (a tab or item at `position`, say) is not checked here.
  struct InputTarget {
    Form* form = nullptr;
    std::shared_ptr<Control> control;
  };
  InputTarget inputTarget(const InputMessage& message) const;

  // The system timer: seconds since midnight.
  float timer() { return platform_->timeOfDay(); }
  ScreenSize screen() { return platform_->screenSize(); }
  void messageBox(Form* owner, std::u16string_view caption, std::u16string_view text) {
    platform_->messageBox(owner, caption, text);
  }

  // Loaded forms, oldest first.
  std::vector<std::shared_ptr<Form>> openForms() const;
  Form* formByHandle(std::int32_t hwnd) const;
  // The innermost form shown modally that is still loaded and visible (its
  // loop ends as soon as the handler that hid it returns), or nullptr.
  Form* modalForm() const;

 private:
  friend class Form;
  Desktop();
  void formLoaded(std::shared_ptr<Form> form);
  void formUnloaded(Form& form);
  void formShown(Form& form);
  void pushModal(Form& form);
  void popModal(Form& form);
  // The form that takes input addressed to the message's window, or nullptr.
  Form* inputForm(const InputMessage& message) const;
  void processQueue();

  Platform* platform_;
  // False while the platform is the headless one, which has no native
  // events to deliver.
  bool nativeEvents_ = false;
  std::deque<InputMessage> queue_;
  std::vector<std::shared_ptr<Form>> forms_;
  std::vector<Form*> modalStack_;
  std::int32_t nextHandle_ = 1;
  std::uint64_t showCounter_ = 0;
  std::uint64_t taken_ = 0;  // messages taken from the queue so far
};

// The window functions the progress window is placed with.
inline constexpr std::int32_t HWND_TOPMOST = -1;
inline constexpr std::int32_t HWND_NOTOPMOST = -2;
inline constexpr std::uint32_t SWP_NOSIZE = 0x0001;
inline constexpr std::uint32_t SWP_NOMOVE = 0x0002;
inline constexpr std::uint32_t SWP_NOACTIVATE = 0x0010;
inline constexpr std::uint32_t SWP_SHOWWINDOW = 0x0040;
inline constexpr std::uint32_t SWP_HIDEWINDOW = 0x0080;
inline constexpr std::int32_t SW_HIDE = 0;
inline constexpr std::int32_t SW_SHOW = 5;

// Places a window in the z-order (HWND_TOPMOST / HWND_NOTOPMOST; any other
// value leaves topmost as it is), moves it to x, y and gives it the outer
// size cx, cy unless SWP_NOMOVE / SWP_NOSIZE say not to (all in twips here),
// and shows it modelessly (SWP_SHOWWINDOW) or hides it (SWP_HIDEWINDOW).
// Returns 1, or 0 for an unknown handle.
PAVEX_UI_API std::int32_t SetWindowPos(std::int32_t hwnd, std::int32_t insertAfter, int x, int y,
                                       int cx, int cy, std::uint32_t flags);
// SW_HIDE hides a window; SW_SHOW (and any other command) shows it
// modelessly. Returns whether it was visible before, or 0 for an unknown
// handle.
PAVEX_UI_API std::int32_t ShowWindow(std::int32_t hwnd, std::int32_t command);

}  // namespace pavex::ui
