// SetWindowPos and ShowWindow over the forms of the current thread.
#include <algorithm>
#include <memory>

#include "pavex/ui/desktop.h"

namespace pavex::ui {
namespace {

// The form of a handle, held so that it survives the handlers of a show.
std::shared_ptr<Form> formOf(std::int32_t hwnd) {
  Form* form = Desktop::current().formByHandle(hwnd);
  return form != nullptr ? form->shared_from_this() : nullptr;
}

}  // namespace

// Returns 0 for a handle without a form, otherwise 1, whatever the show or hide comes to. Position
// and size are set before the form is shown, so it appears in its new place. When both are
// flagged, showing wins over hiding.
std::int32_t SetWindowPos(std::int32_t hwnd, std::int32_t insertAfter, int x, int y, int cx, int cy,
                          std::uint32_t flags) {
  const std::shared_ptr<Form> form = formOf(hwnd);
  if (!form) return 0;
  if (insertAfter == HWND_TOPMOST) form->setTopmost(true);
  if (insertAfter == HWND_NOTOPMOST) form->setTopmost(false);
  if ((flags & SWP_NOMOVE) == 0) {
    form->setLeft(x);
    form->setTop(y);
  }
  if ((flags & SWP_NOSIZE) == 0) {
    const BorderStyle border = form->borderStyle();
    // cx and cy are outer sizes: with a border width of 90, a cx of 1090 gives a client width of
    // 1000. A size smaller than the border becomes 0 instead of negative.
    form->setClientSize(std::max(0.0, cx - Form::borderWidth(border)),
                        std::max(0.0, cy - Form::borderHeight(border)));
  }
  if ((flags & SWP_SHOWWINDOW) != 0) {
    (void)form->show(ShowMode::kModeless);
  } else if ((flags & SWP_HIDEWINDOW) != 0) {
    form->hide();
  }
  return 1;
}

std::int32_t ShowWindow(std::int32_t hwnd, std::int32_t command) {
  const std::shared_ptr<Form> form = formOf(hwnd);
  if (!form) return 0;
  // Taken before the command runs, since the result tells the earlier state.
  const bool wasVisible = form->visible();
  if (command == SW_HIDE) {
    form->hide();
  } else {
    (void)form->show(ShowMode::kModeless);
  }
  return wasVisible ? 1 : 0;
}

}  // namespace pavex::ui
