// The state of an instance as JSON text, for a host that looks inside (the
// scripted host's `inspect` command): "instance", "frmSet", "results" or
// "frmState". Positions and sizes are in twips.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "component/vorn_search.h"

namespace pavex::component {

// UTF-8 JSON text, or nothing for an unknown `what`.
std::optional<std::string> inspect(const TeskCLS_VornSearch& instance, std::string_view what);

}  // namespace pavex::component
