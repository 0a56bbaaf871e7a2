#include "dbaccess/fetch_buffer.h"

#include <cstring>

#include "dbaccess/library.h"
#include "pavex/text/text.h"

namespace pavex::dbaccess {

FetchBuffer::FetchBuffer() { narrow_[0] = '\0'; }

namespace {

// TEXT less leading and trailing blanks (U+0020 only). In UTF-8 a blank is
// the byte 0x20 and nothing else makes U+0020, so the blanks of a UTF-8
// value are cut before it is decoded.
template <typename Char>
std::basic_string_view<Char> withoutBlanks(std::basic_string_view<Char> text) {
  const std::size_t first = text.find_first_not_of(Char(' '));
  if (first == std::basic_string_view<Char>::npos) return {};
  return text.substr(first, text.find_last_not_of(Char(' ')) - first + 1);
}

void trimTrailingBlanks(std::u16string* text) {
  std::size_t end = text->size();
  while (end > 0 && (*text)[end - 1] == u' ') --end;
  text->resize(end);
}

}  // namespace

std::int32_t FetchBuffer::fetch(std::int32_t hstmt, std::int32_t column) {
  startRow();
  return fetchOfRow(hstmt, column);
}

void FetchBuffer::startRow() { rowIsUtf8_ = text::narrowIsUtf8(); }

std::int32_t FetchBuffer::fetchOfRow(std::int32_t hstmt, std::int32_t column) {
  // Where narrow text is another codeset than UTF-8 the value takes the
  // library's narrow form on its way, as the buffer has always held it.
  if (!rowIsUtf8_) return fetchNarrow(hstmt, column);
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

void FetchBuffer::takeUtf16(std::u16string_view value) { takeUtf16Value(value, &value_, &utf8_); }

void takeUtf16Value(std::u16string_view value, std::u16string* out, std::string* utf8) {
  // A text whose units before its NUL are no more than 1024 and no
  // surrogate is no more than 1024 characters of at most three UTF-8 bytes
  // each: it fits the buffer and would come back from UTF-8 as it was. Any
  // other takes the UTF-8 road (where a lone surrogate becomes U+FFFD).
  const std::size_t span =
      text::utf16SpanWithoutNulOrSurrogate(value.substr(0, FetchBuffer::kCharacters + 1));
  if (span > FetchBuffer::kCharacters || (span < value.size() && value[span] != u'\0')) {
    text::toUtf8(value, utf8);
    return takeUtf8Value(*utf8, out);
  }
  out->assign(withoutBlanks(value.substr(0, span)));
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
  return std::u16string(withoutBlanks(buffer.substr(0, buffer.find(u'\0'))));
}

}  // namespace pavex::dbaccess
