#pragma once
// One Hirschberg step found from edit distances instead of full LCS rows: a
// forward and a backward Myers pass, each keeping only its current level,
// give for the columns of the middle row their distances from the start and
// to the end of the sub-problem, as far as an optimal path can use them.
// Cheap when the sub-problem's edit distance D is small against its size:
// about (N + M) + D^2 / 4 steps instead of N * M / 64 words.

#include <cstdint>
#include <optional>

// The split of A[0 .. N) against B[0 .. M) at the middle row N / 2.
struct TRowSplit {
  std::int32_t K;          // smallest column on the middle row crossed by an optimal path
  std::int32_t TopLcs;     // LCS(A[0 .. N / 2), B[0 .. K))
  std::int32_t BottomLcs;  // LCS(A[N / 2 .. N), B[K .. M))
};

// N >= 2 and M >= 1. Returns nothing when the passes would take more than
// WorkLimit steps (a step is one diagonal of a level or one matched line of a
// snake).
std::optional<TRowSplit> MiddleRowSplit(const std::int32_t* A, std::int32_t N, const std::int32_t* B,
                                        std::int32_t M, std::int64_t WorkLimit);

// A lower estimate of the steps the two passes take for edit distance D
// (N + M - 2 LCS).
std::int64_t MiddleRowSplitWork(std::int64_t D, std::int64_t N, std::int64_t M);
