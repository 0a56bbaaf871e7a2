// Text as the component handles it: UTF-16 inside, narrow text at the edges.
//
// The component keeps every string as UTF-16 (std::u16string). The
// database-access library takes NUL-terminated narrow text: UTF-8, or the
// process's locale codeset where that is another one (a GB18030 locale, say).
// These functions are pure, thread-safe and never throw.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pavex::text {

// UTF-8 <-> UTF-16. Ill-formed input is replaced by U+FFFD, never dropped.
std::u16string fromUtf8(std::string_view utf8);
std::string toUtf8(std::u16string_view utf16);
// The same into *out, whose text it replaces: its storage is kept, so that a
// caller converting value after value allocates nothing once it is large
// enough.
void fromUtf8(std::string_view utf8, std::u16string* out);
void toUtf8(std::u16string_view utf16, std::string* out);
// fromUtf8 of the text before the first NUL byte of UTF8 (all of it if none):
// one pass where a search and a decoding would be two.
void fromUtf8BeforeNul(std::string_view utf8, std::u16string* out);

// The narrow text of the database-access library. It is UTF-8 unless the
// current locale's codeset is another one other than plain ASCII (the "C"
// locale), in which case it is that codeset, converted with iconv; a
// character the codeset cannot hold becomes '?'.
std::string toNarrow(std::u16string_view utf16);
std::u16string fromNarrow(std::string_view narrow);
// The same into *out, keeping its storage (see fromUtf8).
void fromNarrow(std::string_view narrow, std::u16string* out);
// True when narrow text is UTF-8, so that no conversion through iconv runs.
bool narrowIsUtf8();

// The length, in bytes or code units, of the first COUNT characters (code
// points) of the text: all of it when it holds no more. A character is never
// split: a UTF-8 sequence stays whole, and so does a surrogate pair.
std::size_t utf8PrefixLength(std::string_view utf8, std::size_t count);
std::size_t utf16PrefixLength(std::u16string_view utf16, std::size_t count);
// The length of the longest start of UTF8 that holds at most LIMIT bytes and
// ends at a character boundary. A byte that does not begin a well-formed
// sequence counts as a character of one byte.
std::size_t utf8FittingLength(std::string_view utf8, std::size_t limit);

// The length of the start of UTF16 before its first U+0000 or surrogate
// (paired or not): all of it when it holds neither.
std::size_t utf16SpanWithoutNulOrSurrogate(std::u16string_view utf16);

// Upper case by the simple (one to one) Unicode case mapping, the same in
// every locale. The result has the same length in UTF-16 code units whenever
// the mapping stays within one plane, which it does for every assigned letter.
std::u16string toUpper(std::u16string_view utf16);

// The nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4,
// -2.5 -> -2).
std::int64_t roundHalfEven(double value);

}  // namespace pavex::text
