#pragma once
// The display rows of a comparison, built from the engine's hunks: within a
// hunk the changed lines are paired by position into changed rows, then the
// surplus of either side follows; with blank lines ignored, a hunk of blank
// lines only shows as equal rows. The grid shows these rows.

#include "DiffTypes.h"

#include <QStringList>

#include <cstdint>
#include <vector>

enum TDiffKind : std::int32_t {
  dkEqual = 0,      // equal under the options (or made equal by the blank-line rule)
  dkLeftOnly = 1,   // a left line with no partner on the right
  dkRightOnly = 2,  // a right line with no partner on the left
  dkDifferent = 3,  // an unmatched left line paired with an unmatched right line
};

// One row of the result. Change ranges are in UTF-16 code units on the raw lines.
struct TDiffItem {
  std::int32_t LeftIndex = -1;
  std::int32_t RightIndex = -1;
  TDiffKind Kind = dkEqual;
  std::int32_t LeftChangeStart = -1;
  std::int32_t LeftChangeLen = 0;
  std::int32_t RightChangeStart = -1;
  std::int32_t RightChangeLen = 0;

  friend bool operator==(const TDiffItem&, const TDiffItem&) = default;
};

// The result rows in display order; grid row r shows item r - 1.
using TDiffItems = std::vector<TDiffItem>;

// The rows of Left and Right compared into Hunks under Options.
TDiffItems BuildDiffItems(const QStringList& Left, const QStringList& Right, const TDiffHunks& Hunks,
                          const TDiffOptions& Options);

// The engine's hunks of Left and Right made into rows.
TDiffItems ComputeDiff(const QStringList& Left, const QStringList& Right, const TDiffOptions& Options);
