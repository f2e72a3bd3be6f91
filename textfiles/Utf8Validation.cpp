// The two UTF-8 tests: the shape test used for detection and the strict
// well-formedness check used before decoding.
#include "TextEncoding.h"
#include "Utf8Validation.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// True when the eight bytes at p are all below 0x80.
bool IsAsciiWord(const unsigned char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return (word & kHighBits) == 0;
}

// Offset of the first byte at or after From that is 0x80 or above, or Count
// when there is none. ASCII runs go eight bytes at a time.
qsizetype SkipAscii(const unsigned char* p, qsizetype From, qsizetype Count) {
  while (From + 8 <= Count && IsAsciiWord(p + From)) From += 8;
  while (From < Count && p[From] < 0x80) ++From;
  return From;
}

}  // namespace

bool IsValidUtf8(const char* Bytes, qsizetype Count) {
  const auto* p = reinterpret_cast<const unsigned char*>(Bytes);
  bool result = false;
  qsizetype i = 0;
  while ((i = SkipAscii(p, i, Count)) < Count) {
    const unsigned char b = p[i];
    qsizetype k;
    if ((b & 0xE0) == 0xC0)
      k = 1;
    else if ((b & 0xF0) == 0xE0)
      k = 2;
    else if ((b & 0xF8) == 0xF0)
      k = 3;
    else
      return false;
    if (i + k >= Count) return false;
    for (qsizetype j = 1; j <= k; ++j)
      if (!IsContinuation(p[i + j])) return false;
    result = true;
    i += k + 1;
  }
  return result;
}

bool IsAscii(const char* Bytes, qsizetype Count) {
  return SkipAscii(reinterpret_cast<const unsigned char*>(Bytes), 0, Count) == Count;
}

qsizetype FindInvalidUtf8(const char* Bytes, qsizetype Count) {
  const auto* p = reinterpret_cast<const unsigned char*>(Bytes);
  qsizetype i = 0;
  while ((i = SkipAscii(p, i, Count)) < Count) {
    const unsigned char b = p[i];
    // Lead byte: the length of the sequence and the allowed range of its
    // second byte, which rules out overlongs, surrogates and > U+10FFFF.
    qsizetype len;
    unsigned char lo = 0x80, hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
      len = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      len = 3;
      if (b == 0xE0) lo = 0xA0;
      if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      len = 4;
      if (b == 0xF0) lo = 0x90;
      if (b == 0xF4) hi = 0x8F;
    } else {
      return i;
    }
    if (Count - i < len) return i;
    if (p[i + 1] < lo || p[i + 1] > hi) return i;
    for (qsizetype j = 2; j < len; ++j)
      if (!IsContinuation(p[i + j])) return i;
    i += len;
  }
  return -1;
}
