// What the implementations of the control kinds share: raising an event so
// that its handler may do anything, and making a control array element.
#pragma once

#include <memory>
#include <utility>

#include "pavex/ui/control.h"

namespace pavex::ui::internal {

// Runs `handler` if it is set. The handler runs from a copy, so that it may
// replace or clear itself, or release the control that holds it, while it
// runs; the caller must not touch the control after this returns unless it
// holds a reference of its own.
template <class Handler, class... Args>
void raise(const Handler& handler, Args&&... args) {
  if (!handler) return;
  Handler copy = handler;
  copy(std::forward<Args>(args)...);
}

// A new, empty control of the same kind as `design`, in its form and
// container, as element `index` of its array.
template <class T>
std::shared_ptr<Control> makeElement(const T& design, int index) {
  return std::make_shared<T>(design.form(), design.container(), design.name(), index);
}

}  // namespace pavex::ui::internal
