// What the renderer asks of the widget of a control.
#pragma once

#include "pavex/ui/control.h"

class QWidget;

namespace pavex::ui::qt {

class ControlView {
 public:
  virtual ~ControlView() = default;
  virtual QWidget* widget() = 0;
  // Brings what the control shows up to date: its caption, items or tabs.
  // The renderer sets the place, font, enabled state and visibility.
  virtual void showContents(const Control& control) = 0;
};

}  // namespace pavex::ui::qt
