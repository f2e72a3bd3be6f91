#pragma once
// The matches of one particular longest common subsequence of two symbol
// arrays: the one the classic count table gives when it is walked back from
// its end, taking a match whenever the two symbols are equal and otherwise
// skipping a symbol of A unless that would lose a match. Found in linear
// memory with bit-parallel LCS rows, 64 cells per machine word: one pass
// down keeps a row every few rows of A, and the table between two kept rows
// is recomputed (split again when it is still too large) just before the
// walk crosses it, so the walk reads exactly the counts the full table holds.

#include <cstdint>
#include <vector>

// Words of bit rows (rows x words) below which one strip of the table is
// kept whole and walked.
inline constexpr std::int64_t DefaultWalkStripWords = std::int64_t(1) << 15;

// A and B hold symbols 0 .. SymbolCount - 1. MatchedA and MatchedB get one
// flag per symbol. StripWords is a parameter so tests can force small strips
// and deep splits.
void MarkCommonSymbols(const std::vector<std::int32_t>& A, const std::vector<std::int32_t>& B,
                       std::int32_t SymbolCount, std::vector<bool>& MatchedA, std::vector<bool>& MatchedB,
                       std::int64_t StripWords = DefaultWalkStripWords);
