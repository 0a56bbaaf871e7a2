// The narrow text of the library's callers, and the UTF-8 of the backends.
//
// Narrow text is UTF-8, or the locale's codeset where that is another one
// (see pavex::text::narrowIsUtf8). Where it is UTF-8 nothing is converted.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zavazaz {

std::string utf8FromNarrow(std::string_view narrow);
std::string narrowFromUtf8(std::string_view utf8);

// The length of the longest start of the narrow TEXT that holds at most
// LIMIT bytes and ends at a character boundary. A byte that does not begin a
// well-formed character counts as one character.
size_t fittingLength(std::string_view text, size_t limit);

}  // namespace zavazaz
