// The text of a caller's statement as PostgreSQL or MariaDB reads it (its
// literals, quoted names and comments), for the two things that the ODBC
// backend checks or mends in it before it goes to the server.
//
// One statement. The library runs one statement per call on every backend;
// PostgreSQL would run a second one after a ';', so a text with more than
// one statement is refused before it reaches any server.
//
// LIKE patterns. SQL (and SQLite) give LIKE no escape character unless an
// ESCAPE clause names one, so '%x\%' finds the values that contain "x\".
// PostgreSQL and MariaDB make the backslash LIKE's escape by default
// (MariaDB even with NO_BACKSLASH_ESCAPES, and it refuses ESCAPE ''), so
// there the same pattern would find "x%", and a searched text with a
// backslash the wrong rows. So every backslash of each LIKE pattern that is
// one plain string literal with no ESCAPE clause after it is doubled: the
// server reads the pair as one backslash that matches itself. The literal
// stays one literal (a backslash ends none, with standard strings or
// NO_BACKSLASH_ESCAPES in force). Left as written: patterns that are
// expressions or prefixed literals (E'..', N'..', U&'..', _utf8mb4'..'),
// patterns with an ESCAPE clause, other operators (SIMILAR TO, ~~), and
// everything inside comments.
#pragma once

#include <string>
#include <string_view>

namespace zavazaz {

// How a server reads the text of a statement.
enum class SqlDialect {
  kPostgreSql,  // standard_conforming_strings on
  kMariaDb,     // NO_BACKSLASH_ESCAPES and ANSI_QUOTES on
};

// True when SQL holds at most one statement: after its first ';' come only
// blanks, comments and more ';'.
bool holdsOneStatement(std::string_view sql, SqlDialect dialect);

// SQL with the backslashes of its plain literal LIKE patterns doubled, as
// above; SQL itself when it has none.
std::string withPlainBackslashesInLike(std::string_view sql, SqlDialect dialect);

}  // namespace zavazaz
