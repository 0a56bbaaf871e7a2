// The statement with which the search finds one system's matching records.
//
// The statement selects every chosen field of the system in the order of its
// chosen list (column i of the result is the i-th chosen field) and keeps a
// record when one searchable chosen field contains every word of the phrase.
// Words are the pieces of the phrase between single blanks (U+0020 only; a
// tab or an ideographic space stays inside a word); empty pieces are skipped.
// A field whose key ends in "00" is selected but takes no part in the match.
//
// Names go into the statement bare, exactly as the list holds them: the
// caller makes sure they are plain identifiers. Neither function touches the
// database or raises events.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "pavex/base/status.h"
#include "pavex/ui/list_view.h"

namespace pavex::search {

// Whether a chosen field takes part in the match: its key does not end in
// "00" (a key shorter than two characters always does).
bool isSearchableKey(std::u16string_view key);

// Writes into *sql the SELECT over the items of `chosenList` (their Keys),
// from the table named by the list's Tag, for `phrase` taken as it is up to
// its first NUL (the rest is not part of the phrase).
// Fails with ErrorCode::kInvalidArgument, leaving *sql untouched, when a
// searchable field meets no non-empty word (an empty or all-blank phrase) or
// when no item is searchable (none at all, or every key ends in "00").
[[nodiscard]] Status BuildSearchSql(const std::u16string& phrase, const ui::ListView& chosenList,
                                    std::int32_t dbsKind, std::u16string* sql);

// The pattern test for one non-empty word, "Like '%word%'": apostrophes are
// doubled under every kind; under any kind but 2, "[", "_", "^" and "%" get a
// "^" in front and " Escape '^'" follows when one of them occurred.
std::u16string BuildLikeClause(std::u16string_view word, std::int32_t dbsKind);

}  // namespace pavex::search
