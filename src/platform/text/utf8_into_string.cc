// The decoder's text written into a string. Where the standard library
// lets a string be written in place (resize_and_overwrite), the decoder
// writes straight into its room: the string a fetch buffer holds is reused
// value after value, so its room is nearly always there already, and
// neither a fill nor a copy is made. Elsewhere a short text is decoded on
// the stack and copied, a long one into a string filled to the room first.
#include <string>

#include "utf8_decoder.h"

namespace pavex::text::internal {

void decodeInto(std::string_view utf8, AtNul atNul, std::u16string* out) {
  static const Decoder decoder = bestDecoder();
#if defined(__cpp_lib_string_resize_and_overwrite)
  out->resize_and_overwrite(utf8.size() + kDecodeSlack, [&](char16_t* units, std::size_t) {
    return decoder(utf8.data(), utf8.size(), units, atNul);
  });
#else
  constexpr std::size_t kShort = 512;
  if (utf8.size() + kDecodeSlack <= kShort) {
    char16_t units[kShort];
    out->assign(units, decoder(utf8.data(), utf8.size(), units, atNul));
    return;
  }
  out->resize(utf8.size() + kDecodeSlack);
  out->resize(decoder(utf8.data(), utf8.size(), out->data(), atNul));
#endif
}

}  // namespace pavex::text::internal
