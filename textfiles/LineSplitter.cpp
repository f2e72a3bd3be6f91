// Splitting decoded text into a line list.
#include "TextEncoding.h"

#include <cstdint>
#include <cstring>

namespace {

// True when one of the four UTF-16 units in Word is below 0x0E, the range that
// holds CR and LF. Exact for "any unit below": borrows only arise past a unit
// that is itself below the limit.
bool HasUnitBelowCarriageReturnPlusOne(std::uint64_t Word) {
  constexpr std::uint64_t kLimit = 0x000E000E000E000Eull;
  constexpr std::uint64_t kHigh = 0x8000800080008000ull;
  return ((Word - kLimit) & ~Word & kHigh) != 0;
}

}  // namespace

QStringList SplitIntoLines(QStringView Text) {
  QStringList lines;
  const char16_t* p = Text.utf16();
  const qsizetype n = Text.size();
  qsizetype start = 0;
  qsizetype i = 0;
  while (i < n) {
    // Skip four units at a time while none of them can be a line end.
    if (i + 4 <= n) {
      std::uint64_t word;
      std::memcpy(&word, p + i, sizeof word);
      if (!HasUnitBelowCarriageReturnPlusOne(word)) {
        i += 4;
        continue;
      }
    }
    const char16_t c = p[i];
    if (c == u'\n') {
      lines.append(Text.sliced(start, i - start).toString());
      start = i + 1;
    } else if (c == u'\r') {
      lines.append(Text.sliced(start, i - start).toString());
      if (i + 1 < n && p[i + 1] == u'\n') ++i;
      start = i + 1;
    }
    ++i;
  }
  // Text after the last terminator is a line only when it is not empty.
  if (start < n) lines.append(Text.sliced(start).toString());
  return lines;
}
