#pragma once
// The result grid as assistive technology sees it: a table of the data rows
// and the three columns, with the header row as column headers, each cell's
// text as its name and the kind of its row (equal, added, removed, changed)
// as its description. Selection moves, new rows and changed texts (the
// model's dataChanged) are announced. Windows' UI Automation and Linux's
// AT-SPI both reach it through Qt's accessibility.

#include <QAccessibleWidget>
#include <QHash>
#include <QList>
#include <QMetaObject>

class TDiffGrid;

// Makes Qt build TGridAccessible for every TDiffGrid; safe to call often.
void InstallGridAccessibility();

// The grid's own interface. Children are the cells, row by row, the header
// row first: child index = grid row * column count + column.
class TGridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  explicit TGridAccessible(TDiffGrid* Grid);
  ~TGridAccessible() override;

  // QAccessibleInterface
  QString text(QAccessible::Text T) const override;
  int childCount() const override;
  QAccessibleInterface* child(int Index) const override;
  int indexOfChild(const QAccessibleInterface* Child) const override;
  QAccessibleInterface* childAt(int X, int Y) const override;
  QAccessibleInterface* focusChild() const override;
  void* interface_cast(QAccessible::InterfaceType Type) override;

  // QAccessibleTableInterface; rows are the data rows, from 0.
  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QAccessibleInterface* cellAt(int Row, int Column) const override;
  int selectedCellCount() const override;
  QList<QAccessibleInterface*> selectedCells() const override;
  QString columnDescription(int Column) const override;
  QString rowDescription(int Row) const override;
  int selectedColumnCount() const override { return 0; }
  int selectedRowCount() const override;
  int columnCount() const override;
  int rowCount() const override;
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override;
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int Row) const override;
  bool selectRow(int Row) override;
  bool selectColumn(int) override { return false; }
  bool unselectRow(int) override { return false; }  // one row is always selected
  bool unselectColumn(int) override { return false; }
  void modelChange(QAccessibleTableModelChangeEvent* Event) override;

 private:
  TDiffGrid* Grid() const;
  // The interface of cell (Col, GridRow), made on first use and kept until
  // the rows change.
  QAccessibleInterface* Cell(int Col, int GridRow) const;
  void ForgetCells();
  void SelectionMoved(int GridRow, int Col);
  void RowsReset();
  // Texts changed in place (an edited line).
  void CellsChanged(const QModelIndex& TopLeft, const QModelIndex& BottomRight);

  mutable QHash<int, QAccessible::Id> FCells;  // child index -> registered cell
  QList<QMetaObject::Connection> FConnections;
};

// The text of the kind of a grid row's item ("Equal", "Added", "Removed",
// "Changed"), translated; empty for the header and a row without item.
QString GridRowKindText(const TDiffGrid& Grid, int GridRow);
// A cell's description: its row's kind, and in folder mode whether it holds the newer file.
QString GridCellKindText(const TDiffGrid& Grid, int Col, int GridRow);
