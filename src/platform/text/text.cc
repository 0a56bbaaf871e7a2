#include "pavex/text/text.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <mutex>

namespace pavex::text {

std::u16string fromUtf8(std::string_view utf8) {
  std::u16string out;
  fromUtf8(utf8, &out);
  return out;
}

std::string toUtf8(std::u16string_view utf16) {
  std::string out;
  toUtf8(utf16, &out);
  return out;
}

void toUtf8(std::u16string_view utf16, std::string* out) {
  // A UTF-16 unit never makes more than three bytes (a pair of two makes
  // four), so the output fits in three bytes a unit.
  out->resize(utf16.size() * 3);
  auto* d = reinterpret_cast<uint8_t*>(out->data());
  const char16_t* s = utf16.data();
  const int32_t length = static_cast<int32_t>(utf16.size());
  int32_t i = 0;
  while (i < length) {
    const char16_t unit = s[i];
    if (unit < 0x80) {  // The common cases, kept out of the encoder.
      *d++ = static_cast<uint8_t>(s[i++]);
      continue;
    }
    if (unit >= 0x800 && !U16_IS_SURROGATE(unit)) {
      *d++ = static_cast<uint8_t>(0xE0 | (unit >> 12));
      *d++ = static_cast<uint8_t>(0x80 | ((unit >> 6) & 0x3F));
      *d++ = static_cast<uint8_t>(0x80 | (unit & 0x3F));
      ++i;
      continue;
    }
    UChar32 c;
    U16_NEXT(s, i, length, c);
    if (U_IS_SURROGATE(c)) c = 0xFFFD;  // an unpaired surrogate
    int32_t n = 0;
    UBool error = false;  // cannot be set: four bytes hold any scalar value
    U8_APPEND(d, n, 4, c, error);
    (void)error;
    d += n;
  }
  out->resize(static_cast<size_t>(d - reinterpret_cast<uint8_t*>(out->data())));
}

namespace {

const char* localeCodeset() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset ? codeset : "";
}

bool isUtf8OrAscii(const char* codeset) {
  return strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0 ||
         strcmp(codeset, "ANSI_X3.4-1968") == 0 || strcasecmp(codeset, "ASCII") == 0 ||
         *codeset == '\0';
}

// isUtf8OrAscii of the codeset of the calling thread's locale. A search asks
// before every value it reads, so a codeset found to be UTF-8 or ASCII is
// known afterwards by the address of its text alone: a copy of its locale
// (duplocale shares the locale's data, where the text lives) is held, so
// that no other locale's text can come to stand at that address. Other
// codesets are compared by name each time; their conversions cost more.
std::atomic<const char*> gKnownCodeset{nullptr};  // of gHeldLocale
std::mutex gHeldMutex;
locale_t gHeldLocale = static_cast<locale_t>(0);

void rememberCodeset(const char* codeset) {
  const locale_t copy = duplocale(uselocale(static_cast<locale_t>(0)));
  if (copy == static_cast<locale_t>(0)) return;
  if (nl_langinfo_l(CODESET, copy) != codeset) {  // not this locale's text after all
    freelocale(copy);
    return;
  }
  const std::lock_guard<std::mutex> lock(gHeldMutex);
  gKnownCodeset.store(codeset, std::memory_order_release);
  if (gHeldLocale != static_cast<locale_t>(0)) freelocale(gHeldLocale);
  gHeldLocale = copy;
}

bool localeIsUtf8OrAscii() {
  const char* codeset = localeCodeset();
  if (codeset == gKnownCodeset.load(std::memory_order_acquire)) return true;
  if (!isUtf8OrAscii(codeset)) return false;
  rememberCodeset(codeset);
  return true;
}

// Runs iconv over the whole input; characters the target cannot hold become
// one '?' each.
std::string convert(const char* to, const char* from, std::string_view input) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(input);
  std::string out(input.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(input.data());
  size_t inLeft = input.size();
  char* dst = out.data();
  size_t outLeft = out.size();
  while (inLeft > 0) {
    if (iconv(cd, &in, &inLeft, &dst, &outLeft) != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) {
      const size_t used = static_cast<size_t>(dst - out.data());
      out.resize(out.size() * 2);
      dst = out.data() + used;
      outLeft = out.size() - used;
    } else {  // EILSEQ or EINVAL: skip the character (a byte if not UTF-8), write '?'
      const size_t skipped =
          std::strcmp(from, "UTF-8") == 0 ? utf8PrefixLength(std::string_view(in, inLeft), 1) : 1;
      in += skipped;
      inLeft -= skipped;
      if (outLeft == 0) {
        const size_t used = static_cast<size_t>(dst - out.data());
        out.resize(out.size() * 2);
        dst = out.data() + used;
        outLeft = out.size() - used;
      }
      *dst++ = '?';
      --outLeft;
    }
  }
  out.resize(static_cast<size_t>(dst - out.data()));
  iconv_close(cd);
  return out;
}

}  // namespace

bool narrowIsUtf8() { return localeIsUtf8OrAscii(); }

std::string toNarrow(std::u16string_view utf16) {
  std::string utf8 = toUtf8(utf16);
  if (localeIsUtf8OrAscii()) return utf8;
  return convert(localeCodeset(), "UTF-8", utf8);
}

void fromNarrow(std::string_view narrow, std::u16string* out) {
  if (localeIsUtf8OrAscii()) return fromUtf8(narrow, out);
  fromUtf8(convert("UTF-8", localeCodeset(), narrow), out);
}

std::u16string fromNarrow(std::string_view narrow) {
  std::u16string out;
  fromNarrow(narrow, &out);
  return out;
}

std::u16string toUpper(std::u16string_view utf16) {
  std::u16string out;
  out.reserve(utf16.size());
  const char16_t* s = utf16.data();
  const int32_t length = static_cast<int32_t>(utf16.size());
  int32_t i = 0;
  while (i < length) {
    UChar32 c;
    U16_NEXT(s, i, length, c);
    const UChar32 upper = (c >= 'a' && c <= 'z') ? c - 32 : (c < 0x80 ? c : u_toupper(c));
    if (upper <= 0xFFFF) {
      out.push_back(static_cast<char16_t>(upper));
    } else {
      out.push_back(static_cast<char16_t>(U16_LEAD(upper)));
      out.push_back(static_cast<char16_t>(U16_TRAIL(upper)));
    }
  }
  return out;
}

std::size_t utf8PrefixLength(std::string_view utf8, std::size_t count) {
  // A character starts at every byte that is not a continuation byte.
  std::size_t started = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) continue;
    if (started == count) return i;
    ++started;
  }
  return utf8.size();
}

std::size_t utf16PrefixLength(std::u16string_view utf16, std::size_t count) {
  // A character starts at every unit that is not the low half of a pair.
  std::size_t started = 0;
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    if (U16_IS_TRAIL(utf16[i]) && i > 0 && U16_IS_LEAD(utf16[i - 1])) continue;
    if (started == count) return i;
    ++started;
  }
  return utf16.size();
}

namespace {

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the UTF-8 character at the start of TEXT (not empty), 1 for
// a byte that does not begin a well-formed sequence.
std::size_t utf8CharacterLength(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 1;
  if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
  } else if (lead >= 0xE0) {
    length = lead <= 0xEF ? 3 : 1;
  } else if (lead >= 0xC2) {
    length = 2;
  }
  if (length > text.size()) return 1;
  for (std::size_t i = 1; i < length; ++i) {
    if (!isContinuation(static_cast<unsigned char>(text[i]))) return 1;
  }
  return length;
}

}  // namespace

std::size_t utf8FittingLength(std::string_view utf8, std::size_t limit) {
  if (utf8.size() <= limit) return utf8.size();
  std::size_t end = 0;
  while (end < utf8.size()) {
    const std::size_t length = utf8CharacterLength(utf8.substr(end));
    if (end + length > limit) break;
    end += length;
  }
  return end;
}

std::int64_t roundHalfEven(double value) {
  // nearbyint rounds in the current rounding mode, which is to-nearest-even
  // unless someone changed it; rint/nearbyint both honour it.
  return static_cast<std::int64_t>(std::nearbyint(value));
}

}  // namespace pavex::text
