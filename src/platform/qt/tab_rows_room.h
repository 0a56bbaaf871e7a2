// The room that the rows of a tab strip take on the window.
//
// The model lays a form out at its design size, so a tab strip whose tabs
// need more rows than one leaves the controls in its page less height. On the
// window the form grows by those rows instead, keeping its arrangement: the
// strip grows by the height of its rows beyond the first, and so does every
// control in its page that reaches down to the page's bottom (and, within
// such a control, every control that reaches down to its bottom); what
// stands below the strip moves down by that height.
#pragma once

#include "pavex/ui/control.h"
#include "pavex/ui/form.h"

namespace pavex::ui::qt {

// In twips: how far a control moves down and how much taller it is drawn.
struct RowsRoom {
  double shift = 0;
  double grow = 0;
};

RowsRoom RowsRoomOf(const Control& control);

// How much taller the window of FORM is than its client area, in twips.
double FormRowsRoom(const Form& form);

}  // namespace pavex::ui::qt
