#pragma once
// Turns both line lists into arrays of integers: two lines get the same
// number exactly when their comparison keys are equal.

#include "DiffTypes.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <vector>

struct TInternedLines {
  std::vector<std::int32_t> Left;   // symbol of each left line
  std::vector<std::int32_t> Right;  // symbol of each right line
  std::int32_t SymbolCount = 0;     // symbols are 0 .. SymbolCount - 1
};

// Normalises and interns the two sides, on two threads when the lists are large.
TInternedLines InternLines(const QStringList& Left, const QStringList& Right, const TDiffOptions& Options);

// The same for Count lists (at most MaxInternedLists) in one numbering: the
// symbols of Lists[K] go to *Symbols[K].
inline constexpr std::size_t MaxInternedLists = 3;
void InternLineLists(const QStringList* const* Lists, std::vector<std::int32_t>* const* Symbols, std::size_t Count,
                     const TDiffOptions& Options, std::int32_t& SymbolCount);
