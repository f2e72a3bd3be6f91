// Splitting decoded text into a line list.
#include "TextEncoding.h"

#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace {

// True when one of the four UTF-16 units in Word is below 0x0E, the range that
// holds CR and LF. Exact for "any unit below": borrows only arise past a unit
// that is itself below the limit.
bool HasUnitBelowCarriageReturnPlusOne(std::uint64_t Word) {
  constexpr std::uint64_t kLimit = 0x000E000E000E000Eull;
  constexpr std::uint64_t kHigh = 0x8000800080008000ull;
  return ((Word - kLimit) & ~Word & kHigh) != 0;
}

// The first position at or after i (and below n) that may hold CR or LF, or n.
qsizetype SkipToLineEnd(const char16_t* p, qsizetype i, qsizetype n) {
#if defined(__SSE2__) || defined(_M_X64)
  // Eight units at a time: a mask of those equal to LF or CR.
  const __m128i lf = _mm_set1_epi16(u'\n');
  const __m128i cr = _mm_set1_epi16(u'\r');
  for (; i + 8 <= n; i += 8) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(units, lf), _mm_cmpeq_epi16(units, cr)));
    if (mask != 0) {
      int bit = 0;
      while (!((mask >> bit) & 1)) ++bit;
      return i + bit / 2;
    }
  }
#endif
  // Four units at a time while none of them can be a line end.
  for (; i + 4 <= n; i += 4) {
    std::uint64_t word;
    std::memcpy(&word, p + i, sizeof word);
    if (HasUnitBelowCarriageReturnPlusOne(word)) return i;
  }
  return i;
}

// Calls Line(start, length, end) for every line of p[0 .. n), where end is
// the position of its terminator (n for a last line without one). CR LF, a
// lone CR and a lone LF each end a line; text after the last terminator is a
// line only when it is not empty.
template <class TLine>
void ForEachLine(const char16_t* p, qsizetype n, TLine&& Line) {
  qsizetype start = 0;
  qsizetype i = 0;
  while ((i = SkipToLineEnd(p, i, n)) < n) {
    const char16_t c = p[i];
    if (c == u'\n') {
      Line(start, i - start, i);
      start = i + 1;
    } else if (c == u'\r') {
      Line(start, i - start, i);
      if (i + 1 < n && p[i + 1] == u'\n') ++i;
      start = i + 1;
    }
    ++i;
  }
  if (start < n) Line(start, n - start, n);
}

}  // namespace

QStringList SplitIntoLines(QStringView Text) {
  QStringList lines;
  ForEachLine(Text.utf16(), Text.size(),
              [&](qsizetype Start, qsizetype Len, qsizetype) { lines.append(Text.sliced(Start, Len).toString()); });
  return lines;
}

QStringList SplitIntoSharedLines(QString Text) {
  if (Text.isEmpty()) return {};
  char16_t* p = reinterpret_cast<char16_t*>(Text.data());  // detaches: the buffer is ours to write
  const qsizetype n = Text.size();
  qsizetype count = 0;
  qsizetype shared = 0;
  ForEachLine(p, n, [&](qsizetype, qsizetype Len, qsizetype) {
    ++count;
    shared += Len > 0;
  });

  QStringList lines;
  lines.reserve(count);
  // One reference per line that will share the buffer, taken at once before
  // the first is made (nothing below can throw); Text's own is dropped when
  // it goes out of scope.
  auto* header = Text.data_ptr().d_ptr();
  if (shared > 0) header->ref_.fetchAndAddRelaxed(int(shared));
  ForEachLine(p, n, [&](qsizetype Start, qsizetype Len, qsizetype End) {
    // A NUL over the terminator keeps every line NUL-terminated, as a
    // QString of its own would be (the last one ends at Text's own NUL).
    p[End] = u'\0';
    if (Len == 0)
      lines.append(QString(reinterpret_cast<const QChar*>(p + Start), 0));
    else
      lines.append(QString(QString::DataPointer(header, p + Start, Len)));
  });
  return lines;
}
