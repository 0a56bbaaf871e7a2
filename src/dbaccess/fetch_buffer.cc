#include "dbaccess/fetch_buffer.h"

#include <cstring>

#include "dbaccess/library.h"
#include "pavex/text/text.h"

namespace pavex::dbaccess {

FetchBuffer::FetchBuffer() { narrow_[0] = '\0'; }

std::int32_t FetchBuffer::fetch(std::int32_t hstmt, std::int32_t column) {
  std::memset(narrow_, ' ', kCharacters);
  narrow_[kCharacters] = '\0';
  const std::int32_t result = Library::getData(hstmt, column, narrow_);
  // The library writes the value and its NUL; whatever follows the NUL is
  // blanks and falls away in cutAtNull, so only the value is converted back.
  const std::size_t length = ::strnlen(narrow_, kCharacters);
  value_ = cutAtNull(text::fromNarrow(std::string_view(narrow_, length)));
  return result;
}

std::u16string cutAtNull(std::u16string_view buffer) {
  const std::size_t nul = buffer.find(u'\0');
  if (nul != std::u16string_view::npos) buffer = buffer.substr(0, nul);
  const std::size_t first = buffer.find_first_not_of(u' ');
  if (first == std::u16string_view::npos) return {};
  const std::size_t last = buffer.find_last_not_of(u' ');
  return std::u16string(buffer.substr(first, last - first + 1));
}

}  // namespace pavex::dbaccess
