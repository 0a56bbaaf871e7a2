// The platform interface under the user-interface model.
#include "pavex/ui/platform.h"

#include "pavex/ui/desktop.h"

namespace pavex::ui {

Platform::~Platform() = default;

void Platform::takeInput(const InputMessage& message) { (void)Desktop::current().deliver(message); }

}  // namespace pavex::ui
