// LIKE patterns in which a backslash is an ordinary character, on servers
// whose LIKE makes it an escape.
//
// SQL (and SQLite) give LIKE no escape character unless an ESCAPE clause
// names one, so '%x\%' finds the values that contain "x\". PostgreSQL and
// MariaDB make the backslash LIKE's escape by default (MariaDB even with
// NO_BACKSLASH_ESCAPES, and it refuses ESCAPE ''), so there the same
// pattern finds "x%" instead, and a searched text with a backslash finds
// the wrong rows. For a statement sent to such a server, the library
// doubles every backslash of each LIKE pattern that is one plain string
// literal with no ESCAPE clause after it: the server reads the pair as one
// backslash that matches itself. The literal stays one literal (a backslash
// ends none, with standard strings or NO_BACKSLASH_ESCAPES in force).
//
// Left as written: patterns that are expressions or prefixed literals (E'..',
// N'..', U&'..', _utf8mb4'..'), patterns with an ESCAPE clause, other
// operators (SIMILAR TO, ~~), and everything inside comments.
#pragma once

#include <string>
#include <string_view>

namespace zavazaz {

// How a server reads the text of a statement: its comments, literals and
// quoted names.
enum class SqlDialect {
  kPostgreSql,  // standard_conforming_strings on
  kMariaDb,     // NO_BACKSLASH_ESCAPES and ANSI_QUOTES on
};

// SQL with the backslashes of its plain literal LIKE patterns doubled, as
// above; SQL itself when it has none.
std::string withPlainBackslashesInLike(std::string_view sql, SqlDialect dialect);

}  // namespace zavazaz
