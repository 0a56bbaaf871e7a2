// The fetch buffer through which every value read from the database passes.
#pragma once

#include <cstdint>
#include <string>

namespace pavex::dbaccess {

// A buffer of 1024 characters. Each fetch hands the library 1024 bytes of
// blanks to write the value into (so a value is cut to what fits, at a
// character boundary, by the library) and takes back what it wrote.
class FetchBuffer {
 public:
  static constexpr int kCharacters = 1024;

  FetchBuffer();

  // Fetches column `column` (1-based) of the current row of `hstmt` into the
  // buffer. Returns the library's result (nonzero: a value was written).
  std::int32_t fetch(std::int32_t hstmt, std::int32_t column);

  // CutAtNull of the buffer: the text before its first NUL, less leading and
  // trailing blanks (U+0020 only). Empty for a new buffer.
  const std::u16string& value() const { return value_; }

 private:
  char narrow_[kCharacters + 1];
  // The bytes at the start of narrow_ that the last fetch wrote (its value
  // and NUL): all the others are still blanks.
  std::size_t written_ = kCharacters;
  std::u16string value_;
};

// CutAtNull: the text before the first NUL (all of it if none), without
// leading and trailing U+0020 blanks.
std::u16string cutAtNull(std::u16string_view buffer);
// The same on *text, in place.
void cutAtNull(std::u16string* text);

}  // namespace pavex::dbaccess
