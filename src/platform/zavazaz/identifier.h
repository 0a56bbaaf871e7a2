// Plain identifiers: the only names of databases, tables and columns that the
// library accepts as arguments of its own (never a path, never SQL).
#pragma once

#include <string_view>

namespace zavazaz {

// True for ASCII letters, digits and underscores, at least one, not starting
// with a digit.
bool isPlainIdentifier(std::string_view name);

// ASCII case-insensitive equality, the way SQL compares names.
bool sameName(std::string_view a, std::string_view b);

}  // namespace zavazaz
