/*
 * Converts text between UTF-8 and the locale's codeset. The stream's buffer gathers output in
 * pending_ through overflow() and xsputn(). A newline, a flush or the destructor sends it through
 * writeOut(), which converts the gathered text in one piece.
 */
#include "host/tools/locale_text.h"

#include <cstring>

#include "pavex/text/text.h"

namespace pavex::host {

std::string FromLocale(std::string_view narrow) {
  return text::narrowIsUtf8() ? std::string(narrow) : text::toUtf8(text::fromNarrow(narrow));
}

std::string ToLocale(std::string_view utf8) {
  return text::narrowIsUtf8() ? std::string(utf8) : text::toNarrow(text::fromUtf8(utf8));
}

LocaleTextStream::LocaleTextStream(std::ostream& to) : std::ostream(&buffer_), buffer_(to) {}

LocaleTextStream::~LocaleTextStream() { buffer_.writeOut(); }

void LocaleTextStream::Buffer::writeOut() {
  if (pending_.empty()) return;
  to_ << ToLocale(pending_);
  to_.flush();
  pending_.clear();
}

LocaleTextStream::Buffer::int_type LocaleTextStream::Buffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  pending_.push_back(traits_type::to_char_type(c));
  if (c == '\n') writeOut();
  return c;
}

std::streamsize LocaleTextStream::Buffer::xsputn(const char* text, std::streamsize size) {
  pending_.append(text, static_cast<size_t>(size));
  // One newline anywhere sends all that is pending: "a\nb" goes out whole, with b not held for its
  // own newline.
  if (std::memchr(text, '\n', static_cast<size_t>(size)) != nullptr) writeOut();
  return size;
}

int LocaleTextStream::Buffer::sync() {
  writeOut();
  return 0;
}

}  // namespace pavex::host
