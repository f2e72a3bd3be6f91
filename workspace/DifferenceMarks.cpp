// Building the overview marks of a result.
#include "DifferenceMarks.h"

#include <algorithm>

TDifferenceMarks::TDifferenceMarks(const TDiffItems& Items, bool FolderMode) : FRowCount(int(Items.size())) {
  for (int I = 0; I < FRowCount; ++I) {
    const TDiffKind Kind = Items[std::size_t(I)].Kind;
    if (Kind == dkEqual) continue;
    const int Row = I + 1;
    if (!FRuns.empty() && FRuns.back().LastRow == Row - 1 && FRuns.back().Kind == Kind)
      FRuns.back().LastRow = Row;
    else
      FRuns.push_back({Row, Row, Kind});
    if (!FolderMode && !FDifferences.empty() && FDifferences.back().LastRow == Row - 1)
      FDifferences.back().LastRow = Row;
    else
      FDifferences.push_back({Row, Row});
  }
}

int TDifferenceMarks::DifferencesIn(int FirstRow, int LastRow) const {
  if (LastRow < FirstRow) return 0;
  // The first difference that ends at or after FirstRow, and the first that starts after LastRow.
  const auto From = std::lower_bound(FDifferences.begin(), FDifferences.end(), FirstRow,
                                     [](const TSpan& S, int Row) { return S.LastRow < Row; });
  const auto To = std::upper_bound(From, FDifferences.end(), LastRow,
                                   [](int Row, const TSpan& S) { return Row < S.FirstRow; });
  return int(To - From);
}
