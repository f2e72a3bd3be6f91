// Showing only some kinds of a folder result's rows, with the selection kept
// across a change.
#include "Workspace.h"

#include <algorithm>

void TWorkspace::ShowFolderPlace(int Row, int RowsAbove, int Col) {
  FView.SetStatusText(FFolder.StatusLine());
  FView.SetGridTopRow(std::max(1, Row - RowsAbove));
  FView.SetGridSelection(Row, Col);
}

void TWorkspace::SetFolderRowsShown(const TFolderRowsShown& Shown) {
  if (Shown == FFolder.RowsShown()) return;
  if (!FolderMode() || IsCommandRunning()) {
    // Kept for the next folder result (or the one a pair goes back to).
    FFolder.SetRowsShown(Shown);
    return;
  }
  const int Row = FView.GridSelectedRow();
  const int Item = FFolder.ItemOfRow(Row);
  const int Above = Row - FView.GridTopRow();
  const int Col = std::max(1, FView.GridSelectedCol());
  // The same result with other rows: nothing to undo, nothing new to watch.
  ReplaceContents(TReplacement::BackgroundResult, [&] {
    FFolder.SetRowsShown(Shown);
    FilterFolderRows();
  });
  ShowFolderPlace(FFolder.RowOfItem(Item), Above, Col);
}
