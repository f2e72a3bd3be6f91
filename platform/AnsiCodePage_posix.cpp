// Portable ANSI code page: Windows-1252.
//
// All 256 byte values decode. The five bytes Windows-1252 leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) decode to the C1 control with the same value,
// as Windows does, so encoding decoded text writes the same bytes back.
#include "AnsiCodePage.h"

#include <array>

namespace platform {

namespace {

// Code points of the bytes 0x80-0x9F; every other byte maps to itself.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

constexpr char kDefaultChar = '?';

constexpr std::array<char16_t, 256> MakeDecodeTable() {
  std::array<char16_t, 256> table{};
  for (int b = 0; b < 256; ++b) table[b] = (b & 0xE0) == 0x80 ? kHighControls[b - 0x80] : char16_t(b);
  return table;
}

constexpr std::array<char16_t, 256> kDecodeTable = MakeDecodeTable();

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The byte for a character outside 0x00-0x7F and 0xA0-0xFF, or the default.
char EncodeSpecial(char16_t c) {
  for (std::size_t i = 0; i < kHighControls.size(); ++i)
    if (kHighControls[i] == c) return char(0x80 + i);
  return kDefaultChar;
}

}  // namespace

std::u16string AnsiDecode(std::string_view Bytes) {
  std::u16string out(Bytes.size(), u'\0');
  char16_t* dst = out.data();
  for (unsigned char c : Bytes) *dst++ = kDecodeTable[c];
  return out;
}

std::string AnsiEncode(std::u16string_view Text) {
  std::string out;
  out.reserve(Text.size());
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const char16_t c = Text[i];
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      out.push_back(char(c));
    } else {
      // A surrogate pair is one character and becomes one default character.
      if (IsHighSurrogate(c) && i + 1 < Text.size() && IsLowSurrogate(Text[i + 1])) ++i;
      out.push_back(EncodeSpecial(c));
    }
  }
  return out;
}

}  // namespace platform
