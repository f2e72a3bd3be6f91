#pragma once
// The lowest optimal path of one sub-problem: a backward Myers pass that
// records, for every edit distance e and diagonal, where the suffixes within
// distance e begin, then a forward walk that prefers passing over a left line.

#include "LineAlignment.h"

#include <cstdint>
#include <vector>

// The (D + 1)(D + 2) / 2 entries a walk of edit distance D stores.
inline std::int64_t WalkEntries(std::int64_t D) { return (D + 1) * (D + 2) / 2; }

// Appends the matches of A[0 .. N) against B[0 .. M), offset by AOffset and
// BOffset. Returns false, appending nothing, when more than Budget entries
// would be needed.
bool WalkLowestPath(const std::int32_t* A, std::int32_t N, const std::int32_t* B, std::int32_t M,
                    std::int32_t AOffset, std::int32_t BOffset, std::int64_t Budget, std::vector<TMatch>& Out);
