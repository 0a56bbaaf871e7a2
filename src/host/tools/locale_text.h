// Text between `pavex search` and the user's terminal: what the user typed
// comes in the codeset of the locale, and everything written for a person to
// read, on standard output and standard error alike, goes out in it. Inside,
// text is UTF-8. Where the codeset is UTF-8 (or plain ASCII) nothing is
// converted.
#pragma once

#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

namespace pavex::host {

// NARROW, in the codeset of the locale, as UTF-8.
std::string FromLocale(std::string_view narrow);

// UTF8 in the codeset of the locale; a character the codeset cannot hold
// becomes '?'.
std::string ToLocale(std::string_view utf8);

// A stream that takes UTF-8 and writes it to another stream in the codeset of
// the locale, a line at a time (and whatever is flushed). For one thread at a
// time, as any stream.
class LocaleTextStream final : public std::ostream {
 public:
  // Writes to TO, which must outlive this stream.
  explicit LocaleTextStream(std::ostream& to);
  ~LocaleTextStream() override;

 private:
  class Buffer final : public std::streambuf {
   public:
    explicit Buffer(std::ostream& to) : to_(to) {}
    // Writes out what is pending.
    void writeOut();

   protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize size) override;
    int sync() override;

   private:
    std::ostream& to_;
    std::string pending_;  // UTF-8 not written yet
  };

  Buffer buffer_;
};

}  // namespace pavex::host
