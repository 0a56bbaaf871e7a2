#include "dbaccess/fetch_buffer.h"

#include <cstring>

#include "dbaccess/library.h"
#include "pavex/text/text.h"

namespace pavex::dbaccess {

FetchBuffer::FetchBuffer() { narrow_[0] = '\0'; }

std::int32_t FetchBuffer::fetch(std::int32_t hstmt, std::int32_t column) {
  // Blanks again: the library wrote only the value and its NUL, so only
  // those bytes are blanked; the rest still are.
  std::memset(narrow_, ' ', written_);
  narrow_[kBytes] = '\0';
  const std::int32_t result = Library::getData(hstmt, column, narrow_);
  // Whatever follows the NUL is blanks and falls away in cutAtNull, so only
  // the value is converted back.
  const std::size_t length = ::strnlen(narrow_, kBytes);
  written_ = length < kBytes ? length + 1 : kBytes;
  std::string_view narrow(narrow_, length);
  if (text::narrowIsUtf8()) {
    // No more bytes than characters: no more than 1024 characters either.
    if (length > kCharacters)
      narrow = narrow.substr(0, text::utf8PrefixLength(narrow, kCharacters));
    // In UTF-8 a blank is the byte 0x20 and nothing else makes U+0020, so the
    // blanks are cut before the value is decoded, and the text holds no NUL.
    const std::size_t first = narrow.find_first_not_of(' ');
    narrow = first == std::string_view::npos
                 ? std::string_view()
                 : narrow.substr(first, narrow.find_last_not_of(' ') - first + 1);
    text::fromUtf8(narrow, &value_);
  } else {
    text::fromNarrow(narrow, &value_);
    if (value_.size() > kCharacters) value_.resize(text::utf16PrefixLength(value_, kCharacters));
    cutAtNull(&value_);
  }
  return result;
}

void cutAtNull(std::u16string* text) {
  const std::size_t nul = text->find(u'\0');
  if (nul != std::u16string::npos) text->resize(nul);
  const std::size_t last = text->find_last_not_of(u' ');
  if (last == std::u16string::npos) {
    text->clear();
    return;
  }
  text->resize(last + 1);
  text->erase(0, text->find_first_not_of(u' '));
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
