#include "tab_rows_room.h"

#include <algorithm>

#include "pavex/ui/tab_strip.h"

namespace pavex::ui::qt {
namespace {

// A control whose bottom is at most this far above its container's bottom
// reaches down to it (what is left is a border or a margin).
constexpr double kReach = 120;

double Bottom(const Control& control) { return control.top() + control.height(); }

// The height of the rows of STRIP beyond its first.
double ExtraRowsHeight(const Control& control) {
  if (control.kind() != ControlKind::kTabStrip || !control.loaded()) return 0;
  const auto& strip = static_cast<const TabStrip&>(control);
  return std::max(0, strip.rowCount() - 1) * TabStrip::kRowHeight;
}

// CONTROL stands on the form beside STRIP: in its page, reaching down to
// the page's bottom.
bool FillsPageDown(const Control& control, const Control& strip) {
  const double pageTop = strip.top() + TabStrip::kFirstRowOffset;
  return control.left() >= strip.left() &&
         control.left() + control.width() <= strip.left() + strip.width() &&
         control.top() >= pageTop && Bottom(control) <= Bottom(strip) &&
         Bottom(control) >= Bottom(strip) - kReach;
}

}  // namespace

RowsRoom RowsRoomOf(const Control& control) {
  RowsRoom room;
  if (const Control* container = control.container()) {
    const RowsRoom held = RowsRoomOf(*container);
    if (held.grow > 0 && Bottom(control) >= container->height() - kReach) room.grow = held.grow;
    return room;
  }
  for (const auto& other : control.form().controls()) {
    if (other->container() != nullptr) continue;
    const double extra = ExtraRowsHeight(*other);
    if (extra <= 0) continue;
    if (other.get() == &control || FillsPageDown(control, *other)) {
      room.grow += extra;
    } else if (control.top() >= Bottom(*other)) {
      room.shift += extra;
    }
  }
  return room;
}

double FormRowsRoom(const Form& form) {
  double room = 0;
  for (const auto& control : form.controls()) {
    if (control->container() == nullptr) room += ExtraRowsHeight(*control);
  }
  return room;
}

}  // namespace pavex::ui::qt
