// The fetch buffer through which every value read from the database passes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pavex::dbaccess {

// A buffer of 1024 characters. Each fetch takes the first 1024 characters
// (code points) of what the library writes of a value into blanks enough
// for 1024 characters in any narrow encoding (four bytes each): a value of
// up to 1024 characters comes back whole, whatever its script, and a longer
// one is cut at a character boundary. Where narrow text is UTF-8 the buffer
// is not written: the value is read as the library holds it and cut as the
// buffer would cut it, then decoded once.
class FetchBuffer {
 public:
  static constexpr int kCharacters = 1024;
  static constexpr std::size_t kBytes = 4 * kCharacters;

  FetchBuffer();

  // Fetches column `column` (1-based) of the current row of `hstmt` into the
  // buffer. Returns the library's result (nonzero: a value was written).
  std::int32_t fetch(std::int32_t hstmt, std::int32_t column);

  // The same for the values of a row read one after another, as a search
  // reads millions of them: the codeset of narrow text, which decides how a
  // value is read, is asked once when the row starts (startRow) instead of at
  // every value.
  void startRow();
  std::int32_t fetchOfRow(std::int32_t hstmt, std::int32_t column);

  // CutAtNull of the buffer: the text before its first NUL, less leading and
  // trailing blanks (U+0020 only). Empty for a new buffer.
  const std::u16string& value() const { return value_; }
  // The same text, for a caller that hands it on without a copy (swaps it
  // away): the next fetch writes the value anew whatever the text holds then.
  std::u16string* valueToHandOn() { return &value_; }

 private:
  // The value as the library holds it, cut and trimmed into value_.
  void takeUtf8(std::string_view value);
  void takeUtf16(std::u16string_view value);
  // The read through the buffer, in the library's narrow codeset.
  std::int32_t fetchNarrow(std::int32_t hstmt, std::int32_t column);

  bool rowIsUtf8_ = true;  // narrow text was UTF-8 when the row started
  char narrow_[kBytes + 1];
  // The bytes at the start of narrow_ that the last fetch wrote (its value
  // and NUL): all the others are still blanks.
  std::size_t written_ = kBytes;
  std::u16string value_;
  std::string utf8_;  // of a wide value that takes the UTF-8 road
};

// The text the buffer holds of VALUE, UTF-8 as the library holds it, into
// *out (whose storage it keeps): its first 1024 characters within the
// buffer's bytes, up to a NUL, less leading and trailing blanks.
void takeUtf8Value(std::string_view value, std::u16string* out);
// The same of a UTF-16 value (an ODBC driver's wide text), with *utf8 as
// room for the value's way through UTF-8 where it takes that road.
void takeUtf16Value(std::u16string_view value, std::u16string* out, std::string* utf8);

// CutAtNull: the text before the first NUL (all of it if none), without
// leading and trailing U+0020 blanks.
std::u16string cutAtNull(std::u16string_view buffer);
// The same on *text, in place.
void cutAtNull(std::u16string* text);

}  // namespace pavex::dbaccess
