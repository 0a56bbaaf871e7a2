// Placing outside text into SQL statements.
#pragma once

#include <string>
#include <string_view>

namespace pavex::dbaccess {

// The text with every apostrophe written twice, so that it stays one SQL
// string literal when placed between apostrophes.
std::u16string doubleApostrophes(std::u16string_view text);

// "'" + doubleApostrophes(text) + "'".
std::u16string quoted(std::u16string_view text);

// Whether a table or column name may stand bare in a statement: not empty,
// and made only of letters (of any script), digits, '_', '$' and '#'.
// Anything else could change what the statement does.
bool isPlainIdentifier(std::u16string_view name);

}  // namespace pavex::dbaccess
