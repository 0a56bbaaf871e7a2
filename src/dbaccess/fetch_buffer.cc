#include "dbaccess/fetch_buffer.h"

#include <cstring>

#include "dbaccess/library.h"
#include "pavex/text/text.h"

namespace pavex::dbaccess {

FetchBuffer::FetchBuffer() { narrow_[0] = '\0'; }

namespace {

// In UTF-8 a blank is the byte 0x20 and nothing else makes U+0020, so the
// blanks are cut before the value is decoded.
std::string_view withoutBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Whether TEXT holds a surrogate, paired or not: only such a text may change
// on its way through UTF-8 (a lone half becomes U+FFFD).
bool holdsSurrogate(std::u16string_view text) {
  for (const char16_t unit : text) {
    if (unit >= 0xD800 && unit <= 0xDFFF) return true;
  }
  return false;
}

void trimTrailingBlanks(std::u16string* text) {
  std::size_t end = text->size();
  while (end > 0 && (*text)[end - 1] == u' ') --end;
  text->resize(end);
}

}  // namespace

std::int32_t FetchBuffer::fetch(std::int32_t hstmt, std::int32_t column) {
  // Where narrow text is another codeset than UTF-8 the value takes the
  // library's narrow form on its way, as the buffer has always held it.
  if (!text::narrowIsUtf8()) return fetchNarrow(hstmt, column);
  ValueView view;
  const std::int32_t result = Library::getValueView(hstmt, column, &view);
  if (view.wide) {
    takeUtf16(view.utf16);
  } else {
    takeUtf8(view.utf8);
  }
  return result;
}

void FetchBuffer::takeUtf8(std::string_view value) { takeUtf8Value(value, &value_); }

void takeUtf8Value(std::string_view value, std::u16string* out) {
  // What the buffer would hold of it: no more than its bytes, cut at a
  // character boundary, up to a NUL, and then no more than 1024 characters.
  // A value of no more than 1024 bytes needs neither count: it is decoded
  // up to its NUL in one pass, and its blanks (in UTF-8 the byte 0x20 and
  // nothing else makes U+0020) trimmed off its ends.
  if (value.size() <= FetchBuffer::kCharacters) {
    const std::size_t first = value.find_first_not_of(' ');
    text::fromUtf8BeforeNul(
        first == std::string_view::npos ? std::string_view() : value.substr(first), out);
    trimTrailingBlanks(out);
    return;
  }
  if (value.size() > FetchBuffer::kBytes)
    value = value.substr(0, text::utf8FittingLength(value, FetchBuffer::kBytes));
  value = value.substr(0, value.find('\0'));
  if (value.size() > FetchBuffer::kCharacters)
    value = value.substr(0, text::utf8PrefixLength(value, FetchBuffer::kCharacters));
  text::fromUtf8(withoutBlanks(value), out);
}

void FetchBuffer::takeUtf16(std::u16string_view value) {
  // A text of no more than 1024 units without surrogates is no more than
  // 1024 characters of at most three UTF-8 bytes each: it fits the buffer
  // and comes back from UTF-8 as it was. Any other takes the UTF-8 road.
  if (value.size() > kCharacters || holdsSurrogate(value)) {
    text::toUtf8(value, &utf8_);
    return takeUtf8(utf8_);
  }
  value = value.substr(0, value.find(u'\0'));
  const std::size_t first = value.find_first_not_of(u' ');
  if (first == std::u16string_view::npos) {
    value_.clear();
    return;
  }
  value_.assign(value.substr(first, value.find_last_not_of(u' ') - first + 1));
}

std::int32_t FetchBuffer::fetchNarrow(std::int32_t hstmt, std::int32_t column) {
  // Blanks again: the library wrote only the value and its NUL, so only
  // those bytes are blanked; the rest still are.
  std::memset(narrow_, ' ', written_);
  narrow_[kBytes] = '\0';
  const std::int32_t result = Library::getData(hstmt, column, narrow_);
  // Whatever follows the NUL is blanks and falls away in cutAtNull, so only
  // the value is converted back.
  const std::size_t length = ::strnlen(narrow_, kBytes);
  written_ = length < kBytes ? length + 1 : kBytes;
  text::fromNarrow(std::string_view(narrow_, length), &value_);
  if (value_.size() > kCharacters) value_.resize(text::utf16PrefixLength(value_, kCharacters));
  cutAtNull(&value_);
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
