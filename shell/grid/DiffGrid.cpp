#include "DiffGrid.h"

#include "DiffGridModel.h"
#include "GridAccessible.h"
#include "GridPainting.h"
#include "LongTextWrap.h"
#include "Workspace.h"

#include <QFontMetrics>
#include <QTimer>

#include <algorithm>

namespace {

// The grid's font as designed.
QFont DesignedGridFont() { return QFont(QStringLiteral("Courier New"), 11); }

constexpr int DesignedColWidths[] = {100, 432, 573};

}  // namespace

TDiffGrid::TDiffGrid(const TWorkspace& Workspace, QWidget* Parent)
    : QAbstractScrollArea(Parent), FWorkspace(Workspace), FModel(new TDiffGridModel(Workspace, this)),
      FAppearance(Workspace) {
  setFont(DesignedGridFont());
  FBaseRowHeight = QFontMetrics(font()).height() + 4;
  FDefaultRowHeight = FBaseRowHeight;
  FColWidths.assign(std::begin(DesignedColWidths), std::end(DesignedColWidths));

  connect(&Workspace.RowsSignal(), &TRowsSignal::RowsChanged, this, &TDiffGrid::RowsChanged);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setMouseTracking(true);

  FAppearance.ComputeLongPairsInBackground(this, [this] { viewport()->update(); });

  FSizingTimer = new QTimer(this);
  FSizingTimer->setSingleShot(true);
  FSizingTimer->setInterval(0);
  connect(FSizingTimer, &QTimer::timeout, this, &TDiffGrid::SizeSomePendingRows);

  FRowHeights.assign(std::size_t(std::max(RowCount(), 0)), FDefaultRowHeight);
  UpdateAllRowHeights();
  InstallGridAccessibility();
}

TDiffGrid::~TDiffGrid() = default;

TDiffGridModel* TDiffGrid::Model() const { return FModel; }

int TDiffGrid::ColCount() const { return int(FColWidths.size()); }

int TDiffGrid::RowCount() const { return FModel->rowCount(); }

int TDiffGrid::ColWidth(int Col) const { return (Col >= 0 && Col < ColCount()) ? FColWidths[std::size_t(Col)] : 0; }

void TDiffGrid::SetColWidth(int Col, int Width) {
  if (Col < 0 || Col >= ColCount()) return;
  FColWidths[std::size_t(Col)] = std::max(0, Width);
  PositionCellEditor();
  viewport()->update();
}

int TDiffGrid::RowHeight(int Row) const {
  return (Row >= 0 && Row < int(FRowHeights.size())) ? FRowHeights[std::size_t(Row)] : FDefaultRowHeight;
}

void TDiffGrid::SetRowHeight(int Row, int Height) {
  if (Row < 0 || Row >= int(FRowHeights.size())) return;
  FRowHeights[std::size_t(Row)] = std::max(0, Height);
  FRowTopsValid = false;
  UpdateScrollBar();
  viewport()->update();
}

int TDiffGrid::DefaultRowHeight() const { return FDefaultRowHeight; }

void TDiffGrid::SetDefaultRowHeight(int Height) {
  // Like the platform's grid: a new default height applies to every row.
  StopRowSizing();
  FDefaultRowHeight = std::max(0, Height);
  std::fill(FRowHeights.begin(), FRowHeights.end(), FDefaultRowHeight);
  FRowTopsValid = false;
  UpdateScrollBar();
  viewport()->update();
}

int TDiffGrid::Row() const { return FRow; }

int TDiffGrid::Col() const { return FCol; }

void TDiffGrid::SetSelection(int Row, int Col) {
  const int N = RowCount();
  Row = std::clamp(Row, 1, std::max(1, N - 1));
  Col = std::clamp(Col, 1, ColCount() - 1);
  const bool Changed = Row != FRow || Col != FCol;
  // The frame is painted around FRow; before the first selection change
  // FLastFramedRow does not name that row yet, so it is repainted here.
  if (Row != FRow && FRow != FLastFramedRow) InvalidateRowFrame(FRow);
  if (Col != FCol) InvalidateRowFrame(Row);  // the current cell's frame moves within the row
  grdDiffSelectCell(Col, Row);
  FRow = Row;
  FCol = Col;
  ScrollRowIntoView(Row);
  if (Changed) emit SelectionChanged(FRow, FCol);
}

void TDiffGrid::ResetMouseState() {
  FLastFramedRow = -1;
  FLastMouseCol = -1;
  FLastMouseRow = -1;
}

int TDiffGrid::TopRow() const { return FTopRow; }

void TDiffGrid::SetTopRow(int Row) {
  FTopRow = std::clamp(Row, 1, MaxTopRow());
  FTopSteps = 0;
  if (RowSizingPending()) SizeRowsInView();
  UpdateScrollBar();
  viewport()->update();
}

void TDiffGrid::RowsChanged() {
  FModel->RowsChanged();
  const int N = RowCount();
  FRowHeights.assign(std::size_t(std::max(N, 0)), FDefaultRowHeight);
  FCellSizing.clear();  // new rows: every cell is measured afresh
  FManualRowHeights.clear();
  FAppearance.Invalidate();
  FKeptLayouts.clear();
  FSegmentedWraps.clear();
  FTopSteps = 0;
  FRowTopsValid = false;
  const int OldRow = FRow;
  FRow = std::clamp(FRow, 1, std::max(1, N - 1));
  UpdateAllRowHeights();
  if (FRow != OldRow) {
    grdDiffSelectCell(FCol, FRow);
    emit SelectionChanged(FRow, FCol);
  }
}

void TDiffGrid::SetDataAreaInset(int Pixels) {
  Pixels = std::max(0, Pixels);
  if (Pixels == FDataAreaInset) return;
  FDataAreaInset = Pixels;
  FRowTopsValid = false;  // the steps of tall rows depend on the view's height
  UpdateScrollBar();
  PositionCellEditor();
  viewport()->update();
}

void TDiffGrid::SetShowHorzLines(bool Show) {
  if (Show == FShowHorzLines) return;
  FShowHorzLines = Show;
  FRowTopsValid = false;
  UpdateScrollBar();
  viewport()->update();
}
