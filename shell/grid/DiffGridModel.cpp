/*
 * Adapts the workspace's rows to Qt's table model, working from a snapshot of the row count that
 * is taken at construction and renewed only in RowsChanged, so index checks agree between resets.
 */
#include "DiffGridModel.h"

#include "Workspace.h"

TDiffGridModel::TDiffGridModel(const TWorkspace& Workspace, QObject* Parent)
    : QAbstractTableModel(Parent), FWorkspace(Workspace), FRowCount(Workspace.GridRowCount()) {}

// A valid parent is a cell, and a table's cells have no children.
int TDiffGridModel::rowCount(const QModelIndex& Parent) const { return Parent.isValid() ? 0 : FRowCount; }

int TDiffGridModel::columnCount(const QModelIndex& Parent) const { return Parent.isValid() ? 0 : ColumnCount; }

QVariant TDiffGridModel::data(const QModelIndex& Index, int Role) const {
  if (!Index.isValid() || Index.row() >= FRowCount || Index.column() >= ColumnCount) return {};
  if (Role != Qt::DisplayRole) return {};
  return CellText(Index.column(), Index.row());
}

QString TDiffGridModel::CellText(int Col, int Row) const {
  if (Row < 0 || Row >= FRowCount || Col < 0 || Col >= ColumnCount) return {};
  return FWorkspace.GridCellText(Col, Row);
}

void TDiffGridModel::RowsChanged() {
  beginResetModel();
  // Must stay between the begin and end calls, so that listeners to modelReset already find the
  // new count.
  FRowCount = FWorkspace.GridRowCount();
  endResetModel();
}
