// The platform interface under the user-interface model.
#include "pavex/ui/platform.h"

namespace pavex::ui {

Platform::~Platform() = default;

}  // namespace pavex::ui
