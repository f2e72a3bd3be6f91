#include "CommonSymbolWalk.h"

#include <algorithm>
#include <bit>

namespace {

// The most pieces one pass down splits a walk into; their top rows are kept
// until each piece is walked.
constexpr std::int64_t MaxPieces = 64;

using TBits = std::vector<std::uint64_t>;

std::size_t WordsFor(std::int32_t Columns) { return (std::size_t(Columns) + 63) / 64; }

// A row of the count table as bits: bit p is 1 when row[p + 1] = row[p], so
// row[j] is the number of zero bits among the first j. Row 0 is all ones.
class TCommonSymbolWalk {
 public:
  TCommonSymbolWalk(const std::vector<std::int32_t>& A, const std::vector<std::int32_t>& B, std::int32_t SymbolCount,
                    std::vector<bool>& MatchedA, std::vector<bool>& MatchedB, std::int64_t StripWords)
      : FA(A),
        FB(B),
        FMatchedA(MatchedA),
        FMatchedB(MatchedB),
        FStripWords(StripWords),
        FWords(WordsFor(std::int32_t(B.size()))),
        FStart(std::size_t(SymbolCount) + 1, 0),
        FPositions(B.size()),
        FMaskOf(std::size_t(SymbolCount), -1),
        FScratch(FWords, 0) {
    for (std::int32_t S : B) ++FStart[std::size_t(S) + 1];
    for (std::size_t S = 1; S < FStart.size(); ++S) FStart[S] += FStart[S - 1];
    std::vector<std::int32_t> Fill(FStart.begin(), FStart.end() - 1);
    for (std::size_t J = 0; J < B.size(); ++J) FPositions[std::size_t(Fill[std::size_t(B[J])]++)] = std::int32_t(J);
    // A symbol with at least one occurrence per word keeps a mask over all
    // of B, so its rows cost no mask building; at most 64 symbols qualify,
    // so the masks take at most as many words as B has symbols.
    auto Frequent = [&](std::int32_t S) {
      return std::size_t(FStart[std::size_t(S) + 1] - FStart[std::size_t(S)]) >= FWords;
    };
    std::int32_t MaskCount = 0;
    for (std::int32_t S = 0; S < SymbolCount; ++S)
      if (Frequent(S)) FMaskOf[std::size_t(S)] = MaskCount++;
    FMasks.assign(std::size_t(MaskCount) * FWords, 0);
    for (std::int32_t S = 0; S < SymbolCount; ++S) {
      if (!Frequent(S)) continue;
      std::uint64_t* Mask = FMasks.data() + std::size_t(FMaskOf[std::size_t(S)]) * FWords;
      for (const std::int32_t* P = Begin(S); P != End(S); ++P) Mask[*P / 64] |= std::uint64_t(1) << (*P % 64);
    }
  }

  // Walks back from (Bottom, Columns) until the walk reaches row Top or
  // column 0, marking the matches on the way. TopRow is row Top over at
  // least the first Columns columns. Returns the column at which the walk
  // reached row Top, 0 when it reached column 0.
  std::int32_t Walk(std::int32_t Top, std::int32_t Bottom, std::int32_t Columns, const TBits& TopRow) {
    const std::int64_t Words = std::int64_t(WordsFor(Columns));
    const std::int64_t Rows = Bottom - Top;
    const std::int64_t StripRows = std::max<std::int64_t>(1, FStripWords / Words - 1);
    if (Rows <= StripRows) return WalkStrip(Top, Bottom, Columns, TopRow);
    // One pass down keeps the top row of each piece; the pieces are then
    // walked from the bottom one up, each from the column where the walk
    // left the piece below.
    const std::int64_t Pieces = std::min(MaxPieces, (Rows + StripRows - 1) / StripRows);
    auto PieceTop = [&](std::int64_t P) { return Top + std::int32_t(Rows * P / Pieces); };
    std::vector<TBits> PieceRows(std::size_t(Pieces - 1));
    TBits Row(TopRow.begin(), TopRow.begin() + std::ptrdiff_t(Words));
    for (std::int64_t P = 1; P < Pieces; ++P) {
      for (std::int32_t I = PieceTop(P - 1); I < PieceTop(P); ++I)
        Advance(FA[std::size_t(I)], Row.data(), std::size_t(Words), Columns);
      PieceRows[std::size_t(P - 1)] = Row;
    }
    Row = {};
    std::int32_t Column = Columns;
    for (std::int64_t P = Pieces - 1; P >= 0 && Column > 0; --P) {
      Column = Walk(PieceTop(P), PieceTop(P + 1), Column, P == 0 ? TopRow : PieceRows[std::size_t(P - 1)]);
      if (P > 0) PieceRows[std::size_t(P - 1)] = {};
    }
    return Column;
  }

 private:
  const std::int32_t* Begin(std::int32_t S) const { return FPositions.data() + FStart[std::size_t(S)]; }
  const std::int32_t* End(std::int32_t S) const { return FPositions.data() + FStart[std::size_t(S) + 1]; }

  // Turns V (Words words) from the row above symbol S of A into its row,
  // over the first Columns columns; bits from Columns on are left undefined.
  void Advance(std::int32_t S, std::uint64_t* V, std::size_t Words, std::int32_t Columns) {
    const std::int32_t* Lo = Begin(S);
    const std::int32_t* Hi = End(S);
    if (Lo == Hi || *Lo >= Columns) return;  // no equal symbol: the row is unchanged
    const std::uint64_t* Mask = FScratch.data();
    const std::int32_t* Set = Lo;
    if (FMaskOf[std::size_t(S)] >= 0) {
      Mask = FMasks.data() + std::size_t(FMaskOf[std::size_t(S)]) * FWords;
    } else {
      for (; Set != Hi && *Set < Columns; ++Set) FScratch[std::size_t(*Set) / 64] |= std::uint64_t(1) << (*Set % 64);
    }
    std::uint64_t Carry = 0;
    for (std::size_t W = 0; W < Words; ++W) {
      const std::uint64_t Old = V[W];
      const std::uint64_t U = Old & Mask[W];
      const std::uint64_t Sum1 = Old + U;
      const std::uint64_t Sum = Sum1 + Carry;
      Carry = (Sum1 < Old) | (Sum < Sum1);
      V[W] = Sum | (Old & ~Mask[W]);
    }
    for (const std::int32_t* P = Lo; P != Set; ++P) FScratch[std::size_t(*P) / 64] = 0;
  }

  // Keeps rows Top .. Bottom whole, with the count of zero bits before each
  // word, and walks them.
  std::int32_t WalkStrip(std::int32_t Top, std::int32_t Bottom, std::int32_t Columns, const TBits& TopRow) {
    const std::size_t Words = WordsFor(Columns);
    const std::size_t Rows = std::size_t(Bottom - Top) + 1;
    FStrip.resize(Rows * Words);
    FZeros.resize(Rows * (Words + 1));
    std::copy(TopRow.begin(), TopRow.begin() + std::ptrdiff_t(Words), FStrip.begin());
    for (std::size_t R = 0; R < Rows; ++R) {
      std::uint64_t* V = FStrip.data() + R * Words;
      if (R > 0) {
        std::copy(V - Words, V, V);
        Advance(FA[std::size_t(Top) + R - 1], V, Words, Columns);
      }
      std::int32_t* Zeros = FZeros.data() + R * (Words + 1);
      Zeros[0] = 0;
      for (std::size_t W = 0; W < Words; ++W) Zeros[W + 1] = Zeros[W] + std::popcount(~V[W]);
    }
    // The table's count at row I (Top <= I <= Bottom), column J <= Columns.
    auto Count = [&](std::int32_t I, std::int32_t J) {
      const std::size_t R = std::size_t(I - Top);
      const std::size_t W = std::size_t(J) / 64;
      std::int32_t Value = FZeros[R * (Words + 1) + W];
      if (const int Bit = J % 64)
        Value += std::popcount(~FStrip[R * Words + W] & ((std::uint64_t(1) << Bit) - 1));
      return Value;
    };
    std::int32_t I = Bottom;
    std::int32_t J = Columns;
    while (I > Top && J > 0) {
      if (FA[std::size_t(I) - 1] == FB[std::size_t(J) - 1]) {
        FMatchedA[std::size_t(I) - 1] = true;
        FMatchedB[std::size_t(J) - 1] = true;
        --I;
        --J;
      } else if (Count(I - 1, J) >= Count(I, J - 1)) {
        --I;
      } else {
        --J;
      }
    }
    return J;
  }

  const std::vector<std::int32_t>& FA;
  const std::vector<std::int32_t>& FB;
  std::vector<bool>& FMatchedA;
  std::vector<bool>& FMatchedB;
  std::int64_t FStripWords;
  std::size_t FWords;                   // words of a row over all of B
  std::vector<std::int32_t> FStart;     // per symbol, its first entry in FPositions
  std::vector<std::int32_t> FPositions;  // positions in B of each symbol, ascending
  std::vector<std::int32_t> FMaskOf;    // per symbol, its mask in FMasks or -1
  TBits FMasks;
  TBits FScratch;  // the mask of a symbol without its own, all zero between rows
  TBits FStrip;
  std::vector<std::int32_t> FZeros;
};

}  // namespace

void MarkCommonSymbols(const std::vector<std::int32_t>& A, const std::vector<std::int32_t>& B,
                       std::int32_t SymbolCount, std::vector<bool>& MatchedA, std::vector<bool>& MatchedB,
                       std::int64_t StripWords) {
  MatchedA.assign(A.size(), false);
  MatchedB.assign(B.size(), false);
  if (A.empty() || B.empty()) return;
  const TBits FirstRow(WordsFor(std::int32_t(B.size())), ~std::uint64_t(0));
  TCommonSymbolWalk(A, B, SymbolCount, MatchedA, MatchedB, StripWords)
      .Walk(0, std::int32_t(A.size()), std::int32_t(B.size()), FirstRow);
}
