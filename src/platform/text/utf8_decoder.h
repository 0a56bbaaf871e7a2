// The UTF-8 decoder behind text::fromUtf8, with its forms side by side so
// that a test holds each one against the others.
#pragma once

#include <cstddef>

namespace pavex::text::internal {

// How many code units past the decoded text a decoder may write: the caller
// gives room for one unit per input byte and this many more.
inline constexpr std::size_t kDecodeSlack = 16;

// What a decoder does at a NUL byte: decode it as U+0000, or end the text
// before it.
enum class AtNul { kDecode, kStop };

// Decodes the N bytes at S into OUT, which has room for N + kDecodeSlack
// units, and returns how many units the text takes. Ill-formed input
// becomes U+FFFD as ICU's U8_NEXT reads it: a maximal well-formed start of a
// sequence is one U+FFFD, an overlong form or a surrogate too. A UTF-8 byte
// never makes more than one unit (four bytes make two).
using Decoder = std::size_t (*)(const char* s, std::size_t n, char16_t* out, AtNul atNul);

// One character at a time; runs on any machine.
std::size_t decodeScalar(const char* s, std::size_t n, char16_t* out, AtNul atNul);
// With vector registers (a text of up to 64 bytes at once, a longer one in
// chunks) where the processor has the instructions for it (AVX2 on x86-64,
// asked once at run time); nullptr elsewhere.
Decoder vectorDecoder();
// The fastest of them on this machine.
Decoder bestDecoder();

}  // namespace pavex::text::internal
