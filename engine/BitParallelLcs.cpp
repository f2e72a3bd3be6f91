#include "BitParallelLcs.h"

#include <algorithm>
#include <unordered_map>

#if defined(__x86_64__) || defined(_M_X64)
#include <immintrin.h>
#endif

TOccurrenceIndex::TOccurrenceIndex(const std::vector<std::int32_t>& B, std::int32_t SymbolCount)
    : FStart(std::size_t(SymbolCount) + 1, 0), FPositions(B.size()) {
  for (std::int32_t S : B) ++FStart[std::size_t(S) + 1];
  for (std::size_t S = 1; S < FStart.size(); ++S) FStart[S] += FStart[S - 1];
  std::vector<std::int32_t> Fill(FStart.begin(), FStart.end() - 1);
  for (std::size_t J = 0; J < B.size(); ++J) FPositions[std::size_t(Fill[std::size_t(B[J])]++)] = std::int32_t(J);
}

namespace {

// V = (V + (V & M)) | (V & ~M), the carry running upwards, where M has bits
// only in the words First .. Last. Words below First do not change. Above
// Last only a carry changes a word, and words from FullFrom on are all ones,
// which a carry passes through unchanged: the update stops there. FullFrom
// is kept up to date.
inline void AddRow(std::uint64_t* V, const std::uint64_t* M, std::size_t First, std::size_t Last,
                   std::size_t& FullFrom) {
  std::size_t W = First;
#if defined(__x86_64__) || defined(_M_X64)
  unsigned char Carry = 0;
  for (; W <= Last; ++W) {
    const std::uint64_t Old = V[W];
    unsigned long long Sum;
    Carry = _addcarry_u64(Carry, Old, Old & M[W], &Sum);
    V[W] = Sum | (Old & ~M[W]);
  }
#else
  std::uint64_t Carry = 0;
  for (; W <= Last; ++W) {
    const std::uint64_t Old = V[W];
    const std::uint64_t U = Old & M[W];
    const std::uint64_t Sum1 = Old + U;
    const std::uint64_t Sum = Sum1 + Carry;
    Carry = (Sum1 < Old) | (Sum < Sum1);
    V[W] = Sum | (Old & ~M[W]);
  }
#endif
  for (; Carry && W < FullFrom; ++W) {
    const std::uint64_t Old = V[W];
    const std::uint64_t Sum = Old + 1;
    Carry = Sum == 0;
    V[W] = Sum | Old;
  }
  for (std::size_t K = W; K-- > std::max(First, FullFrom);)
    if (V[K] != ~std::uint64_t(0)) {
      FullFrom = K + 1;
      break;
    }
}

// Bit p of V is 1 when row[p + 1] = row[p]; the row value at k is the number
// of zero bits among the first k. Rows run over A[ALo .. AHi), from the last
// line down when Reverse is set, which also maps right position p to bit
// BHi - 1 - p.
template <bool Reverse>
void LcsRowBits(const std::vector<std::int32_t>& A, std::int32_t ALo, std::int32_t AHi,
                const TOccurrenceIndex& Occurrences, std::int32_t BLo, std::int32_t BHi,
                std::vector<std::int32_t>& Row) {
  const std::size_t Width = std::size_t(BHi - BLo);
  const std::size_t Words = (Width + 63) / 64;
  auto BitOf = [&](std::int32_t P) { return Reverse ? std::size_t(BHi - 1 - P) : std::size_t(P - BLo); };
  std::vector<std::uint64_t> V(Words, ~std::uint64_t(0));
  std::size_t FullFrom = 0;  // words from here on are all ones
  std::vector<std::uint64_t> Scratch(Words, 0);
  // A symbol with at least Words occurrences in the range keeps its mask for
  // the whole row pass instead of rebuilding it per line; at most 64 symbols
  // qualify, so these masks take at most 64 * Words words.
  std::unordered_map<std::int32_t, std::vector<std::uint64_t>> Frequent;
  for (std::int32_t Step = 0; Step < AHi - ALo; ++Step) {
    const std::int32_t Symbol = A[std::size_t(Reverse ? AHi - 1 - Step : ALo + Step)];
    const std::int32_t* Lo = std::lower_bound(Occurrences.Begin(Symbol), Occurrences.End(Symbol), BLo);
    const std::int32_t* Hi = std::lower_bound(Lo, Occurrences.End(Symbol), BHi);
    if (Lo == Hi) continue;  // no equal right line: the row is unchanged
    const bool Cached = std::size_t(Hi - Lo) >= Words;
    std::vector<std::uint64_t>* Mask = &Scratch;
    bool Build = true;
    if (Cached) {
      auto [It, Added] = Frequent.try_emplace(Symbol, Words, 0);
      Mask = &It->second;
      Build = Added;
    }
    if (Build)
      for (const std::int32_t* P = Lo; P != Hi; ++P) (*Mask)[BitOf(*P) / 64] |= std::uint64_t(1) << (BitOf(*P) % 64);
    // The occurrences ascend, so their bits ascend, or descend when reversed.
    const std::size_t FirstBit = BitOf(Reverse ? *(Hi - 1) : *Lo);
    const std::size_t LastBit = BitOf(Reverse ? *Lo : *(Hi - 1));
    AddRow(V.data(), Mask->data(), FirstBit / 64, LastBit / 64, FullFrom);
    if (!Cached)
      for (const std::int32_t* P = Lo; P != Hi; ++P) Scratch[BitOf(*P) / 64] = 0;
  }
  Row.assign(Width + 1, 0);
  std::int32_t Count = 0;
  for (std::size_t P = 0; P < Width; ++P) {
    Count += std::int32_t(((V[P / 64] >> (P % 64)) & 1) == 0);
    Row[P + 1] = Count;
  }
}

}  // namespace

void ForwardLcsRowBits(const std::vector<std::int32_t>& A, std::int32_t ALo, std::int32_t AHi,
                       const TOccurrenceIndex& Occurrences, std::int32_t BLo, std::int32_t BHi,
                       std::vector<std::int32_t>& Row) {
  LcsRowBits<false>(A, ALo, AHi, Occurrences, BLo, BHi, Row);
}

void BackwardLcsRowBits(const std::vector<std::int32_t>& A, std::int32_t ALo, std::int32_t AHi,
                        const TOccurrenceIndex& Occurrences, std::int32_t BLo, std::int32_t BHi,
                        std::vector<std::int32_t>& Row) {
  LcsRowBits<true>(A, ALo, AHi, Occurrences, BLo, BHi, Row);
}
