#pragma once
// The LCS rows of one Hirschberg step, 64 cells per machine word
// (Allison-Dix / Hyyro bit-vector recurrence).

#include <cstdint>
#include <vector>

// Positions of every symbol in the right array, ascending, for building the
// match mask of one left line restricted to a right range.
class TOccurrenceIndex {
 public:
  TOccurrenceIndex(const std::vector<std::int32_t>& B, std::int32_t SymbolCount);
  const std::int32_t* Begin(std::int32_t Symbol) const { return FPositions.data() + FStart[std::size_t(Symbol)]; }
  const std::int32_t* End(std::int32_t Symbol) const { return FPositions.data() + FStart[std::size_t(Symbol) + 1]; }

 private:
  std::vector<std::int32_t> FStart;
  std::vector<std::int32_t> FPositions;
};

// Row[k] = LCS(A[ALo .. AHi), B[BLo .. BLo + k)) for k = 0 .. BHi - BLo.
void ForwardLcsRowBits(const std::vector<std::int32_t>& A, std::int32_t ALo, std::int32_t AHi,
                       const TOccurrenceIndex& Occurrences, std::int32_t BLo, std::int32_t BHi,
                       std::vector<std::int32_t>& Row);

// Row[k] = LCS(A[ALo .. AHi), B[BHi - k .. BHi)) for k = 0 .. BHi - BLo.
void BackwardLcsRowBits(const std::vector<std::int32_t>& A, std::int32_t ALo, std::int32_t AHi,
                        const TOccurrenceIndex& Occurrences, std::int32_t BLo, std::int32_t BHi,
                        std::vector<std::int32_t>& Row);
