#pragma once
// The alignment of two symbol arrays: the matched line pairs of Hirschberg's
// recursion, found faster. Those matches are the lowest optimal path through
// the LCS table: from the first lines on, a left line is passed over whenever
// the rest can still reach the longest common length; otherwise the two
// lines are matched when equal; otherwise the right line is passed over.

#include "DiffTypes.h"

#include <cstdint>
#include <vector>

struct TMatch {
  std::int32_t L;  // left index
  std::int32_t R;  // right index
  friend bool operator==(const TMatch&, const TMatch&) = default;
};

// Stored entries the lowest-path walk may use for the two lengths (at
// present the same for all).
std::int64_t DefaultWalkBudget(std::int64_t LeftCount, std::int64_t RightCount);

// How a Hirschberg step finds its split: by the cheaper method for the
// sub-problem, or always by one of them (tests force each).
enum class TSplitMethod { Cheaper, BitRows, MiddleRow };

// The matches in ascending order of L (and of R). Budget caps the entries of
// one walk; a problem that needs more is split by one Hirschberg step first.
// A and B are used up: the lines that can match are gathered in place.
std::vector<TMatch> AlignLines(std::vector<std::int32_t> A, std::vector<std::int32_t> B,
                               std::int32_t SymbolCount, std::int64_t Budget,
                               TSplitMethod Method = TSplitMethod::Cheaper);

// The unmatched stretches between the matches (ascending) of a left list of
// LeftCount lines and a right list of RightCount lines.
TDiffHunks HunksFromMatches(const std::vector<TMatch>& Matches, std::int32_t LeftCount, std::int32_t RightCount);
