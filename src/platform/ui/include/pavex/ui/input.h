// Input messages: what a person does, queued for the user-interface thread.
#pragma once

#include <cstdint>
#include <string>

namespace pavex::ui {

enum class InputAction {
  kClick,        // a button, or the tab at `position` of a tab strip
  kItemClick,    // the item at `position` of a list view
  kDoubleClick,  // a list view
  kEditLabel,    // an attempt to edit the label of item `position`
  kClose,        // the close box of the form
  kWait,         // `seconds` pass (the clock moves on when it is taken)
};

enum class KeyModifier { kNone, kControl };

// Who queued a message: a program on a person's behalf (a script, a test),
// or a window backend that turned the window system's own input into it.
enum class InputSource { kPosted, kWindowSystem };

struct InputMessage {
  InputAction action = InputAction::kClick;
  // The form by name ("frmSet"); the most recently shown visible one of
  // that name takes the message.
  std::u16string form;
  // The control by name; empty for kClose and kWait.
  std::u16string control;
  // The element of a control array; -1 for a single control, or for the
  // element of the array shown now (the visible one).
  int controlIndex = -1;
  int position = 0;
  KeyModifier modifier = KeyModifier::kNone;
  double seconds = 0;
  // The poster's own number for the message (it comes back when dropped).
  std::uint64_t id = 0;
  // The window by its handle (Form::hwnd), for a backend whose person
  // clicked one window of several of the same name; 0: by name as above.
  // When set, the form must also bear `form`'s name.
  std::int32_t hwnd = 0;
  InputSource source = InputSource::kPosted;

  friend bool operator==(const InputMessage&, const InputMessage&) = default;
};

}  // namespace pavex::ui
