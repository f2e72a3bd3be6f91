// Difference navigation: blocks of differing rows in text mode, single
// differing rows in folder mode; the target row is selected and scrolled to
// the middle of the rows in view.
#include "Workspace.h"

#include <algorithm>

namespace {

constexpr int FixedRows = 1;

bool IsDifference(const TDiffItems& Items, int Index) { return Items[std::size_t(Index)].Kind != dkEqual; }

}  // namespace

void TWorkspace::GetDifferenceBlock(int Index, int& First, int& Last) const {
  const int Count = int(FDiffItems.size());
  First = Last = -1;
  if (Index < 0 || Index >= Count || !IsDifference(FDiffItems, Index)) return;
  First = Last = Index;
  while (First > 0 && IsDifference(FDiffItems, First - 1)) --First;
  while (Last < Count - 1 && IsDifference(FDiffItems, Last + 1)) ++Last;
}

int TWorkspace::FindFollowingDifferenceRow(int Row) const {
  const int Count = int(FDiffItems.size());
  if (Count == 0) return -1;
  if (FolderMode()) {
    for (int R = std::max(Row + 1, 1); R <= Count; ++R)
      if (IsDifference(FDiffItems, R - 1)) return R;
    return -1;
  }
  int I = Row - 1;
  if (I >= 0 && I < Count && IsDifference(FDiffItems, I)) {
    int First = -1;
    GetDifferenceBlock(I, First, I);  // the rest of the current block is skipped
  }
  for (int J = std::max(I + 1, 0); J < Count; ++J)
    if (IsDifference(FDiffItems, J)) return J + 1;
  return -1;
}

int TWorkspace::FindPrecedingDifferenceRow(int Row) const {
  const int Count = int(FDiffItems.size());
  if (Count == 0) return -1;
  if (FolderMode()) {
    for (int R = std::min(Row - 1, Count); R >= 1; --R)
      if (IsDifference(FDiffItems, R - 1)) return R;
    return -1;
  }
  int I = Row - 1;
  if (I >= 0 && I < Count && IsDifference(FDiffItems, I)) {
    int Last = -1;
    GetDifferenceBlock(I, I, Last);  // the start of the current block
  }
  for (int J = std::min(I - 1, Count - 1); J >= 0; --J) {
    if (!IsDifference(FDiffItems, J)) continue;
    while (J > 0 && IsDifference(FDiffItems, J - 1)) --J;
    return J + 1;  // the first row of that block
  }
  return -1;
}

void TWorkspace::GoToRow(int Row) {
  const int RowCount = GridRowCount();
  Row = std::min(std::max(Row, FixedRows), RowCount - 1);
  FView.SetGridSelection(Row, FView.GridSelectedCol());
  const int Visible = std::max(FView.GridVisibleRowCount(), 1);
  const int Top = std::max(Row - Visible / 2, FixedRows);
  const int MaxTop = std::max(RowCount - Visible, FixedRows);
  FView.SetGridTopRow(std::min(Top, MaxTop));
}

void TWorkspace::GoToPreviousDifference() {
  CommitEditAndFinishRecompute();
  GoToStopOrBeep(FindPrecedingDifferenceRow(FView.GridSelectedRow()));
}

void TWorkspace::GoToNextDifference() {
  CommitEditAndFinishRecompute();
  GoToStopOrBeep(FindFollowingDifferenceRow(FView.GridSelectedRow()));
}

void TWorkspace::GoToStopOrBeep(int Target) {
  if (Target <= 0)
    FView.Beep();
  else
    GoToRow(Target);
}

void TWorkspace::GoToFirstDifference() {
  CommitEditAndFinishRecompute();
  const auto Found = std::find_if(FDiffItems.begin(), FDiffItems.end(),
                                  [](const TDiffItem& Item) { return Item.Kind != dkEqual; });
  if (Found != FDiffItems.end()) GoToRow(int(Found - FDiffItems.begin()) + 1);
}

void TWorkspace::GoToLastDifference() {
  CommitEditAndFinishRecompute();
  const auto Found = std::find_if(FDiffItems.rbegin(), FDiffItems.rend(),
                                  [](const TDiffItem& Item) { return Item.Kind != dkEqual; });
  if (Found != FDiffItems.rend()) GoToRow(int(FDiffItems.rend() - Found));
}
