#pragma once
// The differences of a result as marks for an overview of the whole
// comparison: runs of rows of one kind, and the differences a user steps
// through (blocks of consecutive differing rows in text mode, single rows in
// folder mode). Built once per result, so drawing and counting stay cheap on
// a million rows.

#include "RowModel.h"

#include <vector>

struct TDifferenceMark {
  int FirstRow = 1;  // grid rows: row r shows item r - 1
  int LastRow = 1;
  TDiffKind Kind = dkDifferent;
};

class TDifferenceMarks {
 public:
  TDifferenceMarks() = default;
  TDifferenceMarks(const TDiffItems& Items, bool FolderMode);

  // Runs of consecutive differing rows of one kind, in row order.
  const std::vector<TDifferenceMark>& Runs() const { return FRuns; }
  // Number of data rows of the result.
  int RowCount() const { return FRowCount; }
  // Number of differences.
  int DifferenceCount() const { return int(FDifferences.size()); }
  // Differences with at least one row in [FirstRow, LastRow].
  int DifferencesIn(int FirstRow, int LastRow) const;

 private:
  struct TSpan {
    int FirstRow;
    int LastRow;
  };
  std::vector<TDifferenceMark> FRuns;
  std::vector<TSpan> FDifferences;  // in row order, not overlapping
  int FRowCount = 0;
};
