#pragma once
// The result grid grdDiff: a custom view on QAbstractScrollArea over
// TDiffGridModel (which reads the workspace), with owner-drawn cells,
// per-row heights and whole-row selection. Column 0 and row 0 are fixed.

#include <QAbstractScrollArea>

class TWorkspace;
class TDiffGridModel;

class TDiffGrid : public QAbstractScrollArea {
  Q_OBJECT
 public:
  TDiffGrid(TWorkspace& Workspace, QWidget* Parent = nullptr);
  ~TDiffGrid() override;

  TDiffGridModel* Model() const;

  int ColCount() const;  // 3
  int RowCount() const;  // the model's row count (header row included)
  int ColWidth(int Col) const;
  void SetColWidth(int Col, int Width);
  int RowHeight(int Row) const;
  void SetRowHeight(int Row, int Height);
  int DefaultRowHeight() const;
  void SetDefaultRowHeight(int Height);

  int Row() const;  // the selected row
  int Col() const;  // the selected column
  void SetSelection(int Row, int Col);
  int TopRow() const;  // the first visible data row
  void SetTopRow(int Row);

  int FBaseRowHeight = 0;
  // Re-reads the rows from the model and sizes them (end of FillGrid).
  void RowsChanged();
  void UpdateRowHeight(int ARow);
  void UpdateAllRowHeights();

 signals:
  void SelectionChanged(int Row, int Col);
  void CellDoubleClicked(int Row, int Col);
  // A header column border was dragged (emitted on the mouse release).
  void ColumnBorderDragged();
};
