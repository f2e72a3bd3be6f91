#include "DiffGrid.h"

#include "DiffGridModel.h"
#include "GridPainting.h"
#include "InlineHighlights.h"
#include "Workspace.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>

namespace {

// The grid's font as designed.
QFont DesignedGridFont() { return QFont(QStringLiteral("Courier New"), 11); }

constexpr int DesignedColWidths[] = {100, 432, 573};

// The item shown by a row without one: no lines, equal.
const TDiffItem PlaceholderItem{};

}  // namespace

TDiffGrid::TDiffGrid(const TWorkspace& Workspace, QWidget* Parent)
    : QAbstractScrollArea(Parent), FWorkspace(Workspace), FModel(new TDiffGridModel(Workspace, this)) {
  setFont(DesignedGridFont());
  FBaseRowHeight = QFontMetrics(font()).height() + 4;
  FDefaultRowHeight = FBaseRowHeight;
  FColWidths.assign(std::begin(DesignedColWidths), std::end(DesignedColWidths));

  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setMouseTracking(true);

  FRowHeights.assign(std::size_t(std::max(RowCount(), 0)), FDefaultRowHeight);
  UpdateAllRowHeights();
}

TDiffGrid::~TDiffGrid() = default;

TDiffGridModel* TDiffGrid::Model() const { return FModel; }

int TDiffGrid::ColCount() const { return int(FColWidths.size()); }

int TDiffGrid::RowCount() const { return FModel->rowCount(); }

int TDiffGrid::ColWidth(int Col) const { return (Col >= 0 && Col < ColCount()) ? FColWidths[std::size_t(Col)] : 0; }

void TDiffGrid::SetColWidth(int Col, int Width) {
  if (Col < 0 || Col >= ColCount()) return;
  FColWidths[std::size_t(Col)] = std::max(0, Width);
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
  grdDiffSelectCell(Col, Row);
  FRow = Row;
  FCol = Col;
  ScrollRowIntoView(Row);
  if (Changed) emit SelectionChanged(FRow, FCol);
}

int TDiffGrid::TopRow() const { return FTopRow; }

void TDiffGrid::SetTopRow(int Row) {
  FTopRow = std::clamp(Row, 1, MaxTopRow());
  UpdateScrollBar();
  viewport()->update();
}

void TDiffGrid::RowsChanged() {
  FModel->RowsChanged();
  const int N = RowCount();
  FRowHeights.assign(std::size_t(std::max(N, 0)), FDefaultRowHeight);
  FCellSizing.clear();  // new rows: every cell is measured afresh
  FRowTopsValid = false;
  const int OldRow = FRow;
  FRow = std::clamp(FRow, 1, std::max(1, N - 1));
  UpdateAllRowHeights();
  if (FRow != OldRow) {
    grdDiffSelectCell(FCol, FRow);
    emit SelectionChanged(FRow, FCol);
  }
}

TDiffGrid::TCellSizing& TDiffGrid::CellSizing(int Col, int Row) {
  return FCellSizing[std::size_t(Row - 1) * std::size_t(ColCount() - 1) + std::size_t(Col - 1)];
}

void TDiffGrid::RefreshCellSizing(int FromRow, int ToRow) {
  const std::size_t Need = std::size_t(std::max(int(FRowHeights.size()) - 1, 0)) * std::size_t(ColCount() - 1);
  // The records hold for one font as the measurement resolves it (a change
  // of screen resolution changes its metrics without changing the font).
  const QFontMetricsF Metrics(font());
  const QSizeF MetricsKey(Metrics.horizontalAdvance(QStringLiteral("Wg x_")), Metrics.height());
  if (FCellSizing.size() != Need || FSizingFont != font() || FSizingMetricsKey != MetricsKey) {
    FCellSizing.assign(Need, {});
    FSizingFont = font();
    FSizingMetricsKey = MetricsKey;
  }
  for (int R = FromRow; R < ToRow; ++R)
    for (int C = 1; C < ColCount(); ++C) {
      QString Text = FModel->CellText(C, R);
      TCellSizing& Cell = CellSizing(C, R);
      if (Cell.Text != Text) Cell = TCellSizing{std::move(Text)};
    }
}

namespace {

// The height of one cell's text at Width (0 when it is empty), taken from
// the record when neither text nor width changed since it was measured, or
// from its one-line bound when that settles it; measured otherwise. Always
// the value Measure.Height would give.
template <typename TCell>
int CellTextHeight(TCell& Cell, int Width, const TWrappedTextMeasure& Measure) {
  if (Cell.Text.isEmpty()) return 0;
  if (Cell.Height >= 0 && Cell.Width == Width) return Cell.Height;
  if (Cell.OneLineFrom < 0) {
    Cell.OneLineFrom = Measure.OneLineFrom(Cell.Text, false);
  } else if (!Cell.ExactOneLineFrom && Width < Cell.OneLineFrom && Cell.Height == Measure.LineHeight()) {
    // Measured once before and one line there: its real advance may show
    // that it still is, without a layout.
    Cell.OneLineFrom = Measure.OneLineFrom(Cell.Text, true);
    Cell.ExactOneLineFrom = true;
  }
  const int H = Width >= Cell.OneLineFrom ? Measure.LineHeight() : Measure.Height(Cell.Text, Width);
  Cell.Width = Width;
  Cell.Height = H;
  return H;
}

}  // namespace

void TDiffGrid::MeasureRows(int From, int To, const TWrappedTextMeasure& Measure, bool EveryCell) {
  // A row's height from its text cells. Unless EveryCell, a text that
  // another cell of the row repeats in a column no wider is skipped: word
  // wrapping never needs more lines in a wider box, so that cell decides
  // (an equal row measures its line once, in the narrower column).
  const int TextCols = ColCount() - 1;
  int Widths[8];
  Q_ASSERT(TextCols <= 8);
  for (int C = 1; C <= TextCols; ++C) Widths[C - 1] = FColWidths[std::size_t(C)] - 4;
  for (int R = From; R < To; ++R) {
    TCellSizing* Cells = &FCellSizing[std::size_t(R - 1) * std::size_t(TextCols)];
    int H = FBaseRowHeight;
    for (int C = 0; C < TextCols; ++C) {
      if (Cells[C].Text.isEmpty()) continue;
      bool Covered = false;
      for (int D = 0; D < TextCols && !Covered && !EveryCell; ++D)
        Covered = D != C && (Widths[D] < Widths[C] || (Widths[D] == Widths[C] && D < C)) && Cells[D].Text == Cells[C].Text;
      if (!Covered) H = std::max(H, CellTextHeight(Cells[C], Widths[C], Measure) + 4);
    }
    FRowHeights[std::size_t(R)] = H;
  }
}

void TDiffGrid::UpdateRowHeight(int ARow) {
  if (ARow < 1 || ARow >= int(FRowHeights.size())) return;
  // Every text cell measured on its own (one row: no shortcuts needed).
  RefreshCellSizing(ARow, ARow + 1);
  MeasureRows(ARow, ARow + 1, TWrappedTextMeasure(font()), true);
  FRowTopsValid = false;
  UpdateScrollBar();
  viewport()->update();
}

void TDiffGrid::UpdateAllRowHeights() {
  const int N = int(FRowHeights.size());
  if (N >= 1) {
    FRowHeights[0] = HeaderRowHeight(FBaseRowHeight);
    RefreshCellSizing(1, N);
    if (N - 1 < FParallelSizingRows)
      MeasureRows(1, N, TWrappedTextMeasure(font()), false);
    else
      MeasureRowsInParallel();
  }
  FRowTopsValid = false;
  UpdateScrollBar();
  viewport()->update();
}

void TDiffGrid::MeasureRowsInParallel() {
  // Large results are measured on the shared thread pool while this thread
  // waits. The workers get their own font objects (built from the font's
  // description), and each touches only the records and heights of its own
  // block of rows; the texts were taken from the model on this thread.
  const int N = int(FRowHeights.size());
  const QString FontDescription = font().toString();
  constexpr int BlockRows = 2048;
  std::vector<int> BlockStarts;
  for (int R = 1; R < N; R += BlockRows) BlockStarts.push_back(R);
  QtConcurrent::blockingMap(BlockStarts, [&](int From) {
    QFont Font;
    Font.fromString(FontDescription);
    MeasureRows(From, std::min(N, From + BlockRows), TWrappedTextMeasure(Font), false);
  });
}

void TDiffGrid::SetShowHorzLines(bool Show) {
  if (Show == FShowHorzLines) return;
  FShowHorzLines = Show;
  FRowTopsValid = false;
  UpdateScrollBar();
  viewport()->update();
}

// ---- geometry ----

int TDiffGrid::RowPitch(int Row) const {
  const bool Line = Row == 0 || FShowHorzLines;
  return FRowHeights[std::size_t(Row)] + (Line ? GridLineWidth : 0);
}

int TDiffGrid::ColLeft(int Col) const {
  int X = 0;
  for (int C = 0; C < Col && C < ColCount(); ++C) {
    const int W = FColWidths[std::size_t(C)];
    if (W > 0) X += W + GridLineWidth;
  }
  return X;
}

void TDiffGrid::RebuildRowTops() const {
  const std::size_t N = FRowHeights.size();
  FRowTops.resize(N + 1);
  std::int64_t Y = 0;
  for (std::size_t R = 0; R < N; ++R) {
    FRowTops[R] = Y;
    Y += RowPitch(int(R));
  }
  FRowTops[N] = Y;
  FRowTopsValid = true;
}

std::int64_t TDiffGrid::RowTop(int Row) const {
  if (!FRowTopsValid) RebuildRowTops();
  return FRowTops[std::size_t(std::clamp<int>(Row, 0, int(FRowTops.size()) - 1))];
}

int TDiffGrid::DataAreaTop() const { return FRowHeights.empty() ? 0 : RowPitch(0); }

int TDiffGrid::MaxTopRow() const {
  const int N = int(FRowHeights.size());
  if (N <= 2) return 1;
  if (!FRowTopsValid) RebuildRowTops();
  const std::int64_t Visible = std::max(0, viewport()->height() - DataAreaTop());
  // The smallest top row from which every remaining row fits.
  const std::int64_t Target = FRowTops[std::size_t(N)] - Visible;
  const auto It = std::lower_bound(FRowTops.begin() + 1, FRowTops.begin() + N, Target);
  return std::clamp(int(It - FRowTops.begin()), 1, N - 1);
}

int TDiffGrid::VisibleRowCount() const {
  const int N = int(FRowHeights.size());
  if (N <= 1) return 1;
  if (!FRowTopsValid) RebuildRowTops();
  const std::int64_t Visible = std::max(0, viewport()->height() - DataAreaTop());
  const std::int64_t Target = FRowTops[std::size_t(FTopRow)] + Visible;
  // Rows whose bottom (line included) lies within the visible band.
  const auto It = std::upper_bound(FRowTops.begin() + FTopRow, FRowTops.end(), Target);
  const int LastEnd = int(It - FRowTops.begin()) - 1;  // FRowTops[LastEnd] <= Target
  return std::clamp(LastEnd - FTopRow, 1, N - FTopRow);
}

QRect TDiffGrid::CellRect(int Col, int Row) const {
  if (Col < 0 || Col >= ColCount() || Row < 0 || Row >= int(FRowHeights.size())) return {};
  const int X = ColLeft(Col);
  const int W = FColWidths[std::size_t(Col)];
  if (Row == 0) return QRect(X, 0, W, FRowHeights[0]);
  if (Row < FTopRow) return {};
  const std::int64_t Y = DataAreaTop() + RowTop(Row) - RowTop(FTopRow);
  if (Y >= viewport()->height()) return {};
  return QRect(X, int(Y), W, FRowHeights[std::size_t(Row)]);
}

void TDiffGrid::MouseToCell(const QPoint& Pos, int& Col, int& Row) const {
  Col = -1;
  Row = -1;
  int X = 0;
  for (int C = 0; C < ColCount(); ++C) {
    const int W = FColWidths[std::size_t(C)];
    if (W <= 0) continue;
    // The grid line right of a cell belongs to that cell.
    if (Pos.x() >= X && Pos.x() < X + W + GridLineWidth) {
      Col = C;
      break;
    }
    X += W + GridLineWidth;
  }
  const int N = int(FRowHeights.size());
  if (Pos.y() < 0 || N == 0) return;
  if (Pos.y() < DataAreaTop()) {
    Row = 0;
    return;
  }
  if (!FRowTopsValid) RebuildRowTops();
  const std::int64_t Y = Pos.y() - DataAreaTop() + FRowTops[std::size_t(FTopRow)];
  const auto It = std::upper_bound(FRowTops.begin(), FRowTops.end(), Y);
  const int R = int(It - FRowTops.begin()) - 1;
  if (R >= FTopRow && R < N) Row = R;
}

void TDiffGrid::UpdateScrollBar() {
  FSettingScrollBar = true;
  const int MaxTop = MaxTopRow();
  FTopRow = std::clamp(FTopRow, 1, MaxTop);
  QScrollBar* Bar = verticalScrollBar();
  Bar->setRange(0, MaxTop - 1);
  Bar->setSingleStep(1);
  Bar->setPageStep(VisibleRowCount());
  Bar->setValue(FTopRow - 1);
  FSettingScrollBar = false;
}

void TDiffGrid::scrollContentsBy(int, int) {
  if (FSettingScrollBar) return;
  FTopRow = std::clamp(verticalScrollBar()->value() + 1, 1, MaxTopRow());
  verticalScrollBar()->setPageStep(VisibleRowCount());
  viewport()->update();
}

void TDiffGrid::resizeEvent(QResizeEvent* Event) {
  QAbstractScrollArea::resizeEvent(Event);
  UpdateScrollBar();
}

void TDiffGrid::ScrollRowIntoView(int Row) {
  if (Row < 1 || Row >= int(FRowHeights.size())) return;
  if (Row < FTopRow) {
    SetTopRow(Row);
    return;
  }
  if (!FRowTopsValid) RebuildRowTops();
  const std::int64_t Visible = std::max(0, viewport()->height() - DataAreaTop());
  const std::int64_t Bottom = FRowTops[std::size_t(Row) + 1];
  if (Bottom - FRowTops[std::size_t(FTopRow)] <= Visible) return;
  // The smallest top row that still shows the whole row (or the row itself).
  const auto It = std::lower_bound(FRowTops.begin() + FTopRow, FRowTops.begin() + Row, Bottom - Visible);
  SetTopRow(std::min(int(It - FRowTops.begin()), Row));
}

void TDiffGrid::MoveSelection(int Row) { SetSelection(Row, FCol); }

// ---- painting ----

void TDiffGrid::paintEvent(QPaintEvent* Event) {
  QPainter Canvas(viewport());
  const QPalette& Pal = palette();
  const QRect Dirty = Event->rect();
  Canvas.fillRect(Dirty, Pal.color(QPalette::Base));
  Canvas.setFont(font());

  const int N = int(FRowHeights.size());
  if (N == 0) return;
  const int ViewHeight = viewport()->height();
  const QColor LineColour = Pal.color(QPalette::Mid);
  const int TotalWidth = ColLeft(ColCount());

  auto PaintRow = [&](int R, int Y) {
    const int H = FRowHeights[std::size_t(R)];
    int X = 0;
    for (int C = 0; C < ColCount(); ++C) {
      const int W = FColWidths[std::size_t(C)];
      if (W <= 0) continue;
      const QRect Cell(X, Y, W, H);
      if (Cell.intersects(Dirty)) {
        Canvas.setClipRect(Cell);
        grdDiffDrawCell(Canvas, C, R, Cell);
        Canvas.setClipping(false);
      }
      X += W;
      Canvas.fillRect(QRect(X, Y, GridLineWidth, RowPitch(R)), LineColour);  // vertical line
      X += GridLineWidth;
    }
    if (R == 0 || FShowHorzLines) Canvas.fillRect(QRect(0, Y + H, TotalWidth, GridLineWidth), LineColour);
  };

  int Y = DataAreaTop();
  for (int R = FTopRow; R < N && Y < ViewHeight; ++R) {
    if (Y + RowPitch(R) > Dirty.top()) PaintRow(R, Y);
    Y += RowPitch(R);
  }
  PaintRow(0, 0);  // the header band stays on top
}

void TDiffGrid::grdDiffDrawCell(QPainter& Canvas, int ACol, int ARow, const QRect& Rect) {
  const QPalette& Pal = palette();
  const QColor WindowText = ToQColor(clWindowText, Pal);
  const QString Text = FModel->CellText(ACol, ARow);

  if (ARow == 0) {
    Canvas.fillRect(Rect, ToQColor(clBtnFace, Pal));
    QFont Bold = font();
    Bold.setBold(true);
    Canvas.setFont(Bold);
    Canvas.setPen(WindowText);
    Canvas.drawText(Rect.adjusted(2, 2, -2, -2), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, Text);
    Canvas.setFont(font());
    return;
  }

  const TDiffItem* Found = FWorkspace.ItemForRow(ARow);
  const TDiffItem& Item = Found ? *Found : PlaceholderItem;
  TColor Back = clWindow;
  switch (Item.Kind) {
    case dkLeftOnly:
      Back = FWorkspace.ColorAddedLines();
      break;
    case dkRightOnly:
      Back = FWorkspace.ColorRemovedLines();
      break;
    case dkDifferent:
      Back = FWorkspace.ColorChangedLines();
      break;
    case dkEqual:
      break;
  }
  const QColor Background = ToQColor(Back, Pal);
  const QColor HighlightBack = ToQColor(FWorkspace.ColorDifferentTextInLine(), Pal);
  Canvas.fillRect(Rect, Background);

  const bool TextColumn = ACol == 1 || ACol == 2;
  if (!FWorkspace.FolderMode() && Item.Kind == dkDifferent && TextColumn && !Text.isEmpty()) {
    // Text is this side's line; the highlights come from it and its partner.
    THighlightRanges Ranges;
    const bool LinesExist = Item.LeftIndex >= 0 && Item.RightIndex >= 0 &&
                            Item.LeftIndex < FWorkspace.LeftLines().size() &&
                            Item.RightIndex < FWorkspace.RightLines().size();
    if (LinesExist) {
      const QString& Partner =
          ACol == 1 ? FWorkspace.RightLines()[Item.RightIndex] : FWorkspace.LeftLines()[Item.LeftIndex];
      Ranges = ComputeInlineHighlights(Text, Partner, FWorkspace.DiffOptions().IgnoreCase);
    }
    DrawHighlightedText(Canvas, Rect, Text, Ranges, WindowText, Background, WindowText, HighlightBack,
                        viewport()->height());
  } else {
    const bool Badge = FWorkspace.FolderMode() && TextColumn && HasNewBadge(Text);
    DrawPlainCell(Canvas, Rect, Badge ? Text.chopped(NewBadgeSuffixLength) : Text, WindowText, Badge, HighlightBack,
                  ToQColor(clBlack, Pal));
  }

  if (ARow == FRow) DrawRowFrame(Canvas, ACol, ARow, Rect);
}

void TDiffGrid::DrawRowFrame(QPainter& Canvas, int ACol, int ARow, const QRect& Rect) {
  if (ARow <= 0 || ARow >= RowCount() || ARow != FRow) return;
  // Edges in the platform's convention: right and bottom exclusive, the
  // rectangle shrunk by 1, the far lines one pixel inside.
  const int L = Rect.left() + 1;
  const int T = Rect.top() + 1;
  const int Rr = Rect.left() + Rect.width() - 2;
  const int B = Rect.top() + Rect.height() - 2;
  int FirstShown = 0;
  while (FirstShown < ColCount() - 1 && FColWidths[std::size_t(FirstShown)] <= 0) ++FirstShown;

  const QPen OldPen = Canvas.pen();
  const QBrush OldBrush = Canvas.brush();
  Canvas.setBrush(Qt::NoBrush);
  Canvas.setPen(QPen(ToQColor(clWindowText, palette()), 2));
  Canvas.drawLine(L, T, Rr, T);
  Canvas.drawLine(L, B, Rr, B);
  // With column 0 hidden the left edge goes to the first shown column, so
  // the frame stays closed.
  if (ACol == FirstShown) Canvas.drawLine(L, T, L, B);
  if (ACol == ColCount() - 1) Canvas.drawLine(Rr, T, Rr, B);
  Canvas.setPen(OldPen);
  Canvas.setBrush(OldBrush);
}

void TDiffGrid::InvalidateRowFrame(int ARow) {
  if (ARow < 0 || ARow >= int(FRowHeights.size())) return;
  const QRect First = CellRect(0, ARow);
  if (First.isNull()) return;  // scrolled out of view
  const QRect Last = CellRect(ColCount() - 1, ARow);
  viewport()->update(QRect(QPoint(First.left(), First.top()), QPoint(Last.right(), Last.bottom())));
}

void TDiffGrid::grdDiffSelectCell(int, int ARow) {
  if (ARow == FLastFramedRow) return;
  InvalidateRowFrame(FLastFramedRow);
  InvalidateRowFrame(ARow);
  FLastFramedRow = ARow;
}

// ---- mouse and keyboard ----

bool TDiffGrid::OnColumnBorder(int X, int Y, int& Col) const {
  int Row = -1;
  MouseToCell(QPoint(X, Y), Col, Row);
  if (Row != 0 || Col < 0 || Col >= ColCount() - 1) return false;
  const int RightEdge = ColLeft(Col) + FColWidths[std::size_t(Col)];  // exclusive
  return RightEdge - X <= ColumnBorderGrip && X - RightEdge <= ColumnBorderGrip;
}

void TDiffGrid::grdDiffMouseDown(Qt::MouseButton Button, int X, int Y) {
  FInColResize = false;
  if (Button != Qt::LeftButton) return;
  MouseToCell(QPoint(X, Y), FLastMouseCol, FLastMouseRow);
  int BorderCol = -1;
  FInColResize = OnColumnBorder(X, Y, BorderCol);
}

void TDiffGrid::grdDiffMouseUp(Qt::MouseButton Button) {
  if (Button == Qt::LeftButton && FInColResize) UpdateAllRowHeights();
  FInColResize = false;
}

void TDiffGrid::mousePressEvent(QMouseEvent* Event) {
  const QPoint P = Event->position().toPoint();
  grdDiffMouseDown(Event->button(), P.x(), P.y());
  if (Event->button() != Qt::LeftButton) return;
  if (FInColResize) {
    FDragCol = FLastMouseCol;
    return;
  }
  if (FLastMouseRow >= 1 && FLastMouseCol >= 0) MoveSelection(FLastMouseRow);
}

void TDiffGrid::mouseMoveEvent(QMouseEvent* Event) {
  const QPoint P = Event->position().toPoint();
  if (FDragCol >= 0 && (Event->buttons() & Qt::LeftButton)) {
    SetColWidth(FDragCol, P.x() - ColLeft(FDragCol));
    return;
  }
  if (Event->buttons() & Qt::LeftButton) {
    // Dragging with the button held moves the selected row along.
    int Col = -1, Row = -1;
    MouseToCell(P, Col, Row);
    if (Row >= 1) MoveSelection(Row);
    return;
  }
  int Col = -1;
  if (OnColumnBorder(P.x(), P.y(), Col))
    viewport()->setCursor(Qt::SplitHCursor);
  else
    viewport()->unsetCursor();
}

void TDiffGrid::mouseReleaseEvent(QMouseEvent* Event) {
  const bool Resized = Event->button() == Qt::LeftButton && FInColResize;
  grdDiffMouseUp(Event->button());
  if (Event->button() == Qt::LeftButton) FDragCol = -1;
  if (Resized) emit ColumnBorderDragged();
}

void TDiffGrid::mouseDoubleClickEvent(QMouseEvent* Event) {
  // The second press of a double click is a press like any other.
  mousePressEvent(Event);
  if (Event->button() == Qt::LeftButton && !FInColResize && FLastMouseRow >= 0 && FLastMouseCol >= 0)
    emit CellDoubleClicked(FLastMouseRow, FLastMouseCol);
}

void TDiffGrid::keyPressEvent(QKeyEvent* Event) {
  const int LastRow = std::max(1, RowCount() - 1);
  const bool Ctrl = Event->modifiers() & Qt::ControlModifier;
  switch (Event->key()) {
    case Qt::Key_Up:
      MoveSelection(FRow - 1);
      break;
    case Qt::Key_Down:
      MoveSelection(FRow + 1);
      break;
    case Qt::Key_PageDown: {
      const int Page = VisibleRowCount();
      SetTopRow(FTopRow + Page);
      MoveSelection(std::min(LastRow, FRow + Page));
      break;
    }
    case Qt::Key_PageUp: {
      const int Page = VisibleRowCount();
      SetTopRow(FTopRow - Page);
      MoveSelection(std::max(1, FRow - Page));
      break;
    }
    case Qt::Key_Home:
      if (!Ctrl) {
        QAbstractScrollArea::keyPressEvent(Event);
        return;
      }
      MoveSelection(1);
      break;
    case Qt::Key_End:
      if (!Ctrl) {
        QAbstractScrollArea::keyPressEvent(Event);
        return;
      }
      MoveSelection(LastRow);
      break;
    default:
      QAbstractScrollArea::keyPressEvent(Event);
      return;
  }
  Event->accept();
}

void TDiffGrid::wheelEvent(QWheelEvent* Event) {
  // Each notch moves the selected row by one, as the platform's grid does.
  // Small steps (touchpads, high-resolution wheels) add up to notches; an
  // event with only a pixel distance moves a row per base row height.
  const int Angle = Event->angleDelta().y();
  int Steps = 0;
  if (Angle != 0) {
    if ((Angle > 0) != (FWheelRemainder > 0)) FWheelRemainder = 0;  // turned round
    FWheelRemainder += Angle;
    Steps = FWheelRemainder / QWheelEvent::DefaultDeltasPerStep;
    FWheelRemainder -= Steps * QWheelEvent::DefaultDeltasPerStep;
    FWheelPixelRemainder = 0;
  } else if (const int Pixels = Event->pixelDelta().y(); Pixels != 0) {
    if ((Pixels > 0) != (FWheelPixelRemainder > 0)) FWheelPixelRemainder = 0;
    FWheelPixelRemainder += Pixels;
    const int PerRow = std::max(1, FBaseRowHeight);
    Steps = FWheelPixelRemainder / PerRow;
    FWheelPixelRemainder -= Steps * PerRow;
  }
  if (Steps != 0) MoveSelection(FRow - Steps);
  Event->accept();
}
