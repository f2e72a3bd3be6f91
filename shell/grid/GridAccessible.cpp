#include "GridAccessible.h"

#include "DiffGrid.h"
#include "DiffGridModel.h"
#include "GridColumns.h"
#include "Translate.h"
#include "Workspace.h"

#include <QAccessibleTableCellInterface>
#include <QPointer>

#include <algorithm>
#include <utility>

namespace {

constexpr int Columns = TDiffGridModel::ColumnCount;

QString ColumnHeaderText(int Col) {
  switch (Col) {
    case 0: return Translate(QStringLiteral("Row"));
    case 1: return Translate(QStringLiteral("Left"));
    case 2: return Translate(QStringLiteral("Right"));
    default: return {};
  }
}

// A cell's text as it is read out: control characters, which a screen reader
// skips or stops at (a NUL ends the text it is given), by their names.
QString SpokenCellText(const QString& Text) {
  static const char* const Names[] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "TAB", "LF",
                                      "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
                                      "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
  const auto IsNamed = [](QChar C) { return (C.unicode() < 0x20 && C != u'\t') || C.unicode() == 0x7F; };
  if (std::none_of(Text.cbegin(), Text.cend(), IsNamed)) return Text;
  QString Spoken;
  Spoken.reserve(Text.size() + 16);
  for (const QChar C : Text) {
    if (!IsNamed(C)) {
      Spoken += C;
      continue;
    }
    Spoken += u'<';
    Spoken += QLatin1String(C.unicode() == 0x7F ? "DEL" : Names[C.unicode()]);
    Spoken += u'>';
  }
  return Spoken;
}

// One cell, the header row's included (as column headers). It holds the
// grid weakly: Qt keeps interfaces until they are deleted, the grid may go
// first.
class TGridCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
 public:
  TGridCellAccessible(TDiffGrid* Grid, int Col, int GridRow) : FGrid(Grid), FCol(Col), FRow(GridRow) {}

  bool isValid() const override { return FGrid && FRow < FGrid->RowCount() && FCol < FGrid->ColCount(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return Table() ? Table()->window() : nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override { return Table(); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }

  QString text(QAccessible::Text T) const override {
    if (!isValid()) return {};
    switch (T) {
      case QAccessible::Name:
        return FRow == 0 ? ColumnHeaderText(FCol) : SpokenCellText(FGrid->Model()->CellText(FCol, FRow));
      case QAccessible::Description: return GridCellKindText(*FGrid, FCol, FRow);
      default: return {};
    }
  }
  void setText(QAccessible::Text, const QString&) override {}

  QRect rect() const override {
    if (!isValid()) return {};
    const QRect R = FGrid->CellRect(FCol, FRow);
    if (R.isEmpty()) return {};
    return QRect(FGrid->viewport()->mapToGlobal(R.topLeft()), R.size());
  }

  QAccessible::Role role() const override { return FRow == 0 ? QAccessible::ColumnHeader : QAccessible::Cell; }

  QAccessible::State state() const override {
    QAccessible::State S;
    if (!isValid()) {
      S.invalid = true;
      return S;
    }
    if (FGrid->CellRect(FCol, FRow).isEmpty()) {
      S.invisible = true;
      S.offscreen = true;
    }
    if (FRow == 0) return S;
    S.selectable = true;
    S.focusable = true;
    S.selected = isSelected();
    S.focused = S.selected && FCol == FGrid->Col() && FGrid->hasFocus();
    return S;
  }

  void* interface_cast(QAccessible::InterfaceType Type) override {
    return Type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
  }

  // QAccessibleTableCellInterface
  bool isSelected() const override { return isValid() && FRow >= 1 && FRow == FGrid->Row(); }
  QList<QAccessibleInterface*> columnHeaderCells() const override {
    QAccessibleInterface* T = Table();
    if (FRow == 0 || !T) return {};
    return {T->child(FCol)};  // the header row's cells are the first children
  }
  // The row number names the row.
  QList<QAccessibleInterface*> rowHeaderCells() const override {
    QAccessibleInterface* T = Table();
    if (FRow == 0 || FCol == GridNumberColumn || !T) return {};
    return {T->child(FRow * Columns)};
  }
  int columnIndex() const override { return FCol; }
  int rowIndex() const override { return FRow - 1; }  // -1 for a column header
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override { return Table(); }

 private:
  QAccessibleInterface* Table() const { return FGrid ? QAccessible::queryAccessibleInterface(FGrid) : nullptr; }

  QPointer<TDiffGrid> FGrid;
  int FCol;
  int FRow;
};

QAccessibleInterface* GridAccessibleFactory(const QString& ClassName, QObject* Object) {
  if (ClassName != QLatin1String(TDiffGrid::staticMetaObject.className())) return nullptr;
  auto* Grid = qobject_cast<TDiffGrid*>(Object);
  return Grid ? new TGridAccessible(Grid) : nullptr;
}

}  // namespace

void InstallGridAccessibility() {
  static const bool Installed = [] {
    QAccessible::installFactory(GridAccessibleFactory);
    return true;
  }();
  (void)Installed;
}

QString GridRowKindText(const TDiffGrid& Grid, int GridRow) {
  const TDiffItem* Item = Grid.Workspace().ItemForRow(GridRow);
  if (!Item) return {};
  const bool Folders = Grid.Workspace().FolderMode();
  switch (Item->Kind) {
    case dkEqual: return Translate(QStringLiteral("Equal"));
    // Said by side, not as added or removed: which file is the older one is the user's to know.
    case dkLeftOnly:
      return Translate(Folders ? QStringLiteral("Only in the left folder") : QStringLiteral("Only in the left file"));
    case dkRightOnly:
      return Translate(Folders ? QStringLiteral("Only in the right folder") : QStringLiteral("Only in the right file"));
    case dkDifferent: return Translate(QStringLiteral("Changed"));
  }
  return {};
}

QString GridCellKindText(const TDiffGrid& Grid, int Col, int GridRow) {
  const QString Kind = GridRowKindText(Grid, GridRow);
  const TWorkspace& Workspace = Grid.Workspace();
  const TFolderNewer Newer = Workspace.FolderMode() ? Workspace.FolderNewerSide(GridRow) : TFolderNewer::None;
  const int Pane = GridPaneOfColumn(Col);
  if (Kind.isEmpty() || Pane < 0) return Kind;
  // The side the cell stands on, and the "new" badge, read out as words.
  QString Text = Kind + QStringLiteral(", ") +
                 Translate(Pane == GridLeftPane ? QStringLiteral("left side") : QStringLiteral("right side"));
  if (Pane == NewerPane(Newer))
    Text += QStringLiteral(", ") + Translate(QStringLiteral("newer file"));
  return Text;
}

TGridAccessible::TGridAccessible(TDiffGrid* Grid) : QAccessibleWidget(Grid, QAccessible::Table) {
  FConnections << QObject::connect(Grid, &TDiffGrid::SelectionChanged, Grid,
                                   [this](int Row, int Col) { SelectionMoved(Row, Col); });
  FConnections << QObject::connect(Grid->Model(), &QAbstractItemModel::modelReset, Grid, [this] { RowsReset(); });
  FConnections << QObject::connect(
      Grid->Model(), &QAbstractItemModel::dataChanged, Grid,
      [this](const QModelIndex& TopLeft, const QModelIndex& BottomRight) { CellsChanged(TopLeft, BottomRight); });
}

TGridAccessible::~TGridAccessible() {
  for (const QMetaObject::Connection& C : FConnections) QObject::disconnect(C);
  ForgetCells();
}

TDiffGrid* TGridAccessible::Grid() const { return static_cast<TDiffGrid*>(widget()); }

QString TGridAccessible::text(QAccessible::Text T) const {
  QString Text = QAccessibleWidget::text(T);
  if (T == QAccessible::Name && Text.isEmpty()) Text = Translate(QStringLiteral("Comparison result"));
  return Text;
}

int TGridAccessible::childCount() const { return Grid()->RowCount() * Columns; }

QAccessibleInterface* TGridAccessible::child(int Index) const {
  if (Index < 0 || Index >= childCount()) return nullptr;
  return Cell(Index % Columns, Index / Columns);
}

int TGridAccessible::indexOfChild(const QAccessibleInterface* Child) const {
  if (!Child) return -1;
  const QAccessible::Id Id = QAccessible::uniqueId(const_cast<QAccessibleInterface*>(Child));
  for (auto It = FCells.cbegin(); It != FCells.cend(); ++It)
    if (It.value() == Id) return It.key();
  return -1;
}

QAccessibleInterface* TGridAccessible::childAt(int X, int Y) const {
  const QPoint P = Grid()->viewport()->mapFromGlobal(QPoint(X, Y));
  int Col = -1;
  int Row = -1;
  Grid()->MouseToCell(P, Col, Row);
  return (Col >= 0 && Row >= 0) ? Cell(Col, Row) : nullptr;
}

QAccessibleInterface* TGridAccessible::focusChild() const {
  return Grid()->hasFocus() ? Cell(Grid()->Col(), Grid()->Row()) : nullptr;
}

void* TGridAccessible::interface_cast(QAccessible::InterfaceType Type) {
  if (Type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
  return QAccessibleWidget::interface_cast(Type);
}

QAccessibleInterface* TGridAccessible::cellAt(int Row, int Column) const {
  if (Row < 0 || Row >= rowCount() || Column < 0 || Column >= Columns) return nullptr;
  return Cell(Column, Row + 1);
}

int TGridAccessible::selectedCellCount() const { return Columns; }

QList<QAccessibleInterface*> TGridAccessible::selectedCells() const {
  QList<QAccessibleInterface*> Cells;
  for (int Col = 0; Col < Columns; ++Col) Cells << Cell(Col, Grid()->Row());
  return Cells;
}

QString TGridAccessible::columnDescription(int Column) const { return ColumnHeaderText(Column); }

QString TGridAccessible::rowDescription(int Row) const { return GridRowKindText(*Grid(), Row + 1); }

int TGridAccessible::selectedRowCount() const { return 1; }

int TGridAccessible::columnCount() const { return Columns; }

int TGridAccessible::rowCount() const { return Grid()->RowCount() - 1; }

QList<int> TGridAccessible::selectedRows() const { return {Grid()->Row() - 1}; }

bool TGridAccessible::isRowSelected(int Row) const { return Row == Grid()->Row() - 1; }

bool TGridAccessible::selectRow(int Row) {
  if (Row < 0 || Row >= rowCount()) return false;
  Grid()->SetSelection(Row + 1, Grid()->Col());
  return true;
}

void TGridAccessible::modelChange(QAccessibleTableModelChangeEvent* Event) {
  // Changed texts keep their cells; any other change renumbers them.
  if (Event->modelChangeType() != QAccessibleTableModelChangeEvent::DataChanged) ForgetCells();
}

QAccessibleInterface* TGridAccessible::Cell(int Col, int GridRow) const {
  const int Index = GridRow * Columns + Col;
  if (const auto It = FCells.constFind(Index); It != FCells.cend())
    if (QAccessibleInterface* Known = QAccessible::accessibleInterface(*It)) return Known;
  auto* Cell = new TGridCellAccessible(Grid(), Col, GridRow);
  FCells.insert(Index, QAccessible::registerAccessibleInterface(Cell));
  return Cell;
}

void TGridAccessible::ForgetCells() {
  const QHash<int, QAccessible::Id> Cells = std::exchange(FCells, {});
  for (const QAccessible::Id Id : Cells) QAccessible::deleteAccessibleInterface(Id);
}

void TGridAccessible::SelectionMoved(int GridRow, int Col) {
  const int Index = GridRow * Columns + Col;
  QAccessibleEvent Selection(Grid(), QAccessible::Selection);
  Selection.setChild(Index);
  QAccessible::updateAccessibility(&Selection);
  if (Grid()->hasFocus()) {
    QAccessibleEvent Focus(Grid(), QAccessible::Focus);
    Focus.setChild(Index);
    QAccessible::updateAccessibility(&Focus);
  }
}

void TGridAccessible::RowsReset() {
  ForgetCells();
  QAccessibleTableModelChangeEvent Event(Grid(), QAccessibleTableModelChangeEvent::ModelReset);
  QAccessible::updateAccessibility(&Event);
}

void TGridAccessible::CellsChanged(const QModelIndex& TopLeft, const QModelIndex& BottomRight) {
  if (!TopLeft.isValid() || !BottomRight.isValid()) return;
  QAccessibleTableModelChangeEvent Event(Grid(), QAccessibleTableModelChangeEvent::DataChanged);
  Event.setFirstRow(TopLeft.row() - 1);
  Event.setLastRow(BottomRight.row() - 1);
  Event.setFirstColumn(TopLeft.column());
  Event.setLastColumn(BottomRight.column());
  QAccessible::updateAccessibility(&Event);
  // The cells of one edited row also say that their names changed.
  if (TopLeft.row() != BottomRight.row()) return;
  for (int Col = TopLeft.column(); Col <= BottomRight.column(); ++Col) {
    QAccessibleEvent Name(Grid(), QAccessible::NameChanged);
    Name.setChild(TopLeft.row() * Columns + Col);
    QAccessible::updateAccessibility(&Name);
  }
}
