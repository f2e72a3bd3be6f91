// Geometry of the grid: column lefts, row tops (prefix sums of the row
// pitches), cell rectangles, hit testing and the vertical scroll bar, which
// counts data rows.
#include "DiffGrid.h"

#include <QScrollBar>

#include <algorithm>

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
  if (RowSizingPending()) SizeRowsInView();
  verticalScrollBar()->setPageStep(VisibleRowCount());
  viewport()->update();
}

void TDiffGrid::resizeEvent(QResizeEvent* Event) {
  QAbstractScrollArea::resizeEvent(Event);
  if (RowSizingPending()) SizeRowsInView();
  UpdateScrollBar();
  PositionCellEditor();
}

void TDiffGrid::ScrollRowIntoView(int Row) {
  if (Row < 1 || Row >= int(FRowHeights.size())) return;
  if (RowSizingPending()) SizeRowsEndingAt(Row);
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
