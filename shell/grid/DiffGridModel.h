#pragma once
// The result rows as a table model: the number column and one column per
// pane over the workspace's row model. Texts are read from the workspace
// when asked for, never copied.

#include "GridColumns.h"

#include <QAbstractTableModel>

class TWorkspace;

class TDiffGridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit TDiffGridModel(const TWorkspace& Workspace, QObject* Parent = nullptr);

  int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;

  // The text of one cell, straight from the workspace.
  QString CellText(int Col, int Row) const;
  const TWorkspace& Workspace() const { return FWorkspace; }

  // The workspace's rows were rebuilt: takes the new row count and resets.
  void RowsChanged();

  static constexpr int ColumnCount = GridColumnCount;

 private:
  const TWorkspace& FWorkspace;
  int FRowCount = 0;  // fixed between resets, as views expect
};
