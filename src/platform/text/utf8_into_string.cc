// UTF-8 decoded into a string (fromUtf8, fromUtf8BeforeNul). Where the
// standard library lets a string be written in place (resize_and_overwrite)
// the decoder writes straight into its room: the string a fetch buffer holds
// is reused value after value, so its room is nearly always there already,
// and neither a fill nor a copy is made. Elsewhere a short text is decoded
// on the stack and copied, a long one into a string filled to the room
// first.
#include <atomic>
#include <string>

#include "pavex/text/text.h"
#include "utf8_decoder.h"

namespace pavex::text {
namespace {

using internal::AtNul;
using internal::Decoder;

// The best decoder, asked for on the first call; a plain load afterwards.
std::size_t decodeFirst(const char* s, std::size_t n, char16_t* out, AtNul atNul);
std::atomic<Decoder> gDecoder{decodeFirst};

std::size_t decodeFirst(const char* s, std::size_t n, char16_t* out, AtNul atNul) {
  const Decoder best = internal::bestDecoder();
  gDecoder.store(best, std::memory_order_relaxed);
  return best(s, n, out, atNul);
}

// One for each caller, each inlined into it.
template <AtNul kAtNul>
void decodeInto(std::string_view utf8, std::u16string* out) {
  const Decoder decoder = gDecoder.load(std::memory_order_relaxed);
#if defined(__cpp_lib_string_resize_and_overwrite)
  out->resize_and_overwrite(utf8.size() + internal::kDecodeSlack,
                            [&](char16_t* units, std::size_t) {
                              return decoder(utf8.data(), utf8.size(), units, kAtNul);
                            });
#else
  constexpr std::size_t kShort = 512;
  if (utf8.size() + internal::kDecodeSlack <= kShort) {
    char16_t units[kShort];
    out->assign(units, decoder(utf8.data(), utf8.size(), units, kAtNul));
    return;
  }
  out->resize(utf8.size() + internal::kDecodeSlack);
  out->resize(decoder(utf8.data(), utf8.size(), out->data(), kAtNul));
#endif
}

}  // namespace

void fromUtf8(std::string_view utf8, std::u16string* out) { decodeInto<AtNul::kDecode>(utf8, out); }

void fromUtf8BeforeNul(std::string_view utf8, std::u16string* out) {
  decodeInto<AtNul::kStop>(utf8, out);
}

}  // namespace pavex::text
