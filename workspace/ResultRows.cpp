// The grid's row model over FDiffItems: row 0 is the header band, row r >= 1
// shows item r - 1, and there are never fewer than 2 rows. The grid reads the
// cells on demand, so these are called for every painted cell and stay cheap.
#include "Workspace.h"

namespace {

QString LineAt(const QStringList& Lines, std::int32_t Index) {
  return Index >= 0 && Index < Lines.size() ? Lines.at(Index) : QString();
}

}  // namespace

void TWorkspace::FillGrid() {
  FView.GridRowsChanged();
  emit FRowsSignal->RowsChanged();
}

int TWorkspace::GridRowCount() const {
  const auto Items = FDiffItems.size();
  return Items > 0 || FolderMode() ? int(Items) + 1 : 2;
}

const TDiffItem* TWorkspace::ItemForRow(int Row) const {
  if (Row < 1 || std::size_t(Row) > FDiffItems.size()) return nullptr;
  return &FDiffItems[std::size_t(Row) - 1];
}

QString TWorkspace::GridCellText(int Col, int Row) const {
  const TDiffItem* Item = ItemForRow(Row);
  if (!Item) return {};  // header band, blank row, or outside the rows
  switch (Col) {
    case 0:
      return QString::number(Row);
    case 1:
      // In folder mode the indexes refer to that comparison's file lists, never to the line lists.
      return FolderMode() ? LineAt(FFolder.ShownLeftCells(), Row - 1) : LineAt(FSides[TPane::Left].Lines, Item->LeftIndex);
    case 2:
      return FolderMode() ? LineAt(FFolder.ShownRightCells(), Row - 1)
                          : LineAt(FSides[TPane::Right].Lines, Item->RightIndex);
    default:
      return {};
  }
}
