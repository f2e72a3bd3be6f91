#pragma once
// Readable test failures for result rows.

#include "DiffEngine.h"
#include "RowModel.h"

#include <ostream>

inline void PrintTo(const TDiffItem& I, std::ostream* Os) {
  static const char* const Kinds[] = {"Equal", "LeftOnly", "RightOnly", "Different"};
  *Os << "{" << I.LeftIndex << ", " << I.RightIndex << ", " << Kinds[int(I.Kind) & 3];
  if (I.Kind == dkDifferent || I.LeftChangeStart != -1 || I.RightChangeStart != -1)
    *Os << ", " << I.LeftChangeStart << "/" << I.LeftChangeLen << ", " << I.RightChangeStart << "/"
        << I.RightChangeLen;
  *Os << "}";
}

inline TDiffItem ItemEq(int L, int R) { return {L, R, dkEqual, -1, 0, -1, 0}; }
inline TDiffItem ItemLeft(int L) { return {L, -1, dkLeftOnly, -1, 0, -1, 0}; }
inline TDiffItem ItemRight(int R) { return {-1, R, dkRightOnly, -1, 0, -1, 0}; }
inline TDiffItem ItemDiff(int L, int R, int LS, int LL, int RS, int RL) { return {L, R, dkDifferent, LS, LL, RS, RL}; }

// The option combination whose bits, lowest first, are the six options in order.
inline TDiffOptions OptionsFromBits(unsigned Bits) {
  TDiffOptions O;
  O.IgnoreCase = Bits & 1;
  O.IgnoreAllWhiteSpace = Bits & 2;
  O.IgnoreWsAmount = Bits & 4;
  O.IgnoreLeadingWhiteSpace = Bits & 8;
  O.IgnoreTrailingWhiteSpace = Bits & 16;
  O.IgnoreBlankLines = Bits & 32;
  return O;
}

inline void PrintTo(const TChangeRange& R, std::ostream* Os) {
  *Os << R.LeftChangeStart << "/" << R.LeftChangeLen << ", " << R.RightChangeStart << "/" << R.RightChangeLen;
}
