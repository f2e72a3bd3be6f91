// Geometry of the grid: column lefts, row tops (prefix sums of the row
// pitches), cell rectangles, hit testing and the vertical scroll bar, which
// counts data rows, and text lines within a row taller than the view.
#include "DiffGrid.h"

#include "LongTextWrap.h"

#include <QFontMetrics>
#include <QScrollBar>

#include <algorithm>
#include <climits>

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

int TDiffGrid::ScrollLinePixels() const { return std::max(1, QFontMetrics(font()).height()); }

int TDiffGrid::VisibleDataHeight() const { return std::max(0, viewport()->height() - DataAreaTop()); }

bool TDiffGrid::HasLongText(int Row) const {
  const std::size_t TextCols = std::size_t(ColCount() - 1);
  const std::size_t First = std::size_t(Row - 1) * TextCols;
  if (First + TextCols > FCellSizing.size()) return false;
  for (std::size_t C = 0; C < TextCols; ++C)
    if (FCellSizing[First + C].Text.size() >= LongTextChars) return true;
  return false;
}

int TDiffGrid::ExtraSteps(int Row) const {
  // Only a row with a long line moves through itself; other rows scroll whole.
  if (Row < 1 || Row >= int(FRowHeights.size()) || !HasLongText(Row)) return 0;
  if (RowPitch(Row) <= VisibleDataHeight()) return 0;
  // Line by line until its last line reaches the view's top, so that its
  // end can be seen together with the rows that follow it.
  const int Line = ScrollLinePixels();
  return (RowPitch(Row) - 1 + Line - 1) / Line;
}

void TDiffGrid::RebuildRowTops() const {
  const std::size_t N = FRowHeights.size();
  FRowTops.resize(N + 1);
  FStepTops.assign(N + 1, 0);
  std::int64_t Y = 0;
  std::int64_t Steps = 0;
  for (std::size_t R = 0; R < N; ++R) {
    FRowTops[R] = Y;
    Y += RowPitch(int(R));
    FStepTops[R] = Steps;
    if (R >= 1) Steps += 1 + ExtraSteps(int(R));
  }
  FRowTops[N] = Y;
  FStepTops[N] = Steps;
  FRowTopsValid = true;
}

std::int64_t TDiffGrid::StepTop(int Row) const {
  if (!FRowTopsValid) RebuildRowTops();
  return FStepTops[std::size_t(std::clamp<int>(Row, 0, int(FStepTops.size()) - 1))];
}

int TDiffGrid::TopOffset() const {
  if (FTopSteps <= 0 || FTopRow < 1 || FTopRow >= int(FRowHeights.size())) return 0;
  const std::int64_t Most = std::max(0, RowPitch(FTopRow) - 1);
  return int(std::min<std::int64_t>(std::int64_t(FTopSteps) * ScrollLinePixels(), Most));
}

std::int64_t TDiffGrid::MaxScrollStep() const {
  const int N = int(FRowHeights.size());
  if (N <= 2 && ExtraSteps(1) == 0) return 0;
  if (!FRowTopsValid) RebuildRowTops();
  // The first position from which everything left fits the view: inside a
  // tall row, the line step that brings its bottom into view.
  const std::int64_t Target = FRowTops[std::size_t(N)] - VisibleDataHeight();
  if (Target <= FRowTops[1]) return 0;
  const auto It = std::upper_bound(FRowTops.begin() + 1, FRowTops.begin() + N, Target);
  const int R = std::clamp(int(It - FRowTops.begin()) - 1, 1, N - 1);
  const std::int64_t Into = Target - FRowTops[std::size_t(R)];
  if (Into == 0) return FStepTops[std::size_t(R)];
  if (const int Extra = ExtraSteps(R); Extra > 0) {
    const int Line = ScrollLinePixels();
    const std::int64_t Steps = (Into + Line - 1) / Line;
    if (Steps <= Extra || R + 1 >= N) return FStepTops[std::size_t(R)] + std::min<std::int64_t>(Steps, Extra);
  }
  return FStepTops[std::size_t(std::min(R + 1, N - 1))];
}

void TDiffGrid::SetScrollStep(std::int64_t Step) {
  const int N = int(FRowHeights.size());
  if (N <= 1) {
    FTopRow = 1;
    FTopSteps = 0;
    return;
  }
  if (!FRowTopsValid) RebuildRowTops();
  Step = std::clamp<std::int64_t>(Step, 0, MaxScrollStep());
  const auto It = std::upper_bound(FStepTops.begin() + 1, FStepTops.begin() + N, Step);
  FTopRow = std::clamp(int(It - FStepTops.begin()) - 1, 1, N - 1);
  FTopSteps = int(std::min<std::int64_t>(Step - FStepTops[std::size_t(FTopRow)], ExtraSteps(FTopRow)));
}

bool TDiffGrid::ScrollThroughTopRow(int Lines) {
  if (ExtraSteps(FTopRow) == 0 || Lines == 0) return false;
  // Only as far as the row's end coming into view.
  const int Line = ScrollLinePixels();
  const int EndInView = (RowPitch(FTopRow) - VisibleDataHeight() + Line - 1) / Line;
  const int Steps = std::clamp(FTopSteps + Lines, 0, std::max(EndInView, FTopSteps));
  const std::int64_t Step = std::min(StepTop(FTopRow) + Steps, MaxScrollStep());
  if (Step == StepTop(FTopRow) + FTopSteps) return false;
  SetScrollStep(Step);
  UpdateScrollBar();
  viewport()->update();
  return true;
}

std::int64_t TDiffGrid::RowTop(int Row) const {
  if (!FRowTopsValid) RebuildRowTops();
  return FRowTops[std::size_t(std::clamp<int>(Row, 0, int(FRowTops.size()) - 1))];
}

int TDiffGrid::DataAreaTop() const { return FRowHeights.empty() ? 0 : RowPitch(0) + FDataAreaInset; }

int TDiffGrid::MaxTopRow() const {
  const int N = int(FRowHeights.size());
  if (N <= 2) return 1;
  if (!FRowTopsValid) RebuildRowTops();
  // The row that holds the last scroll position.
  const std::int64_t Step = MaxScrollStep();
  const auto It = std::upper_bound(FStepTops.begin() + 1, FStepTops.begin() + N, Step);
  return std::clamp(int(It - FStepTops.begin()) - 1, 1, N - 1);
}

int TDiffGrid::VisibleRowCount() const {
  const int N = int(FRowHeights.size());
  if (N <= 1) return 1;
  if (!FRowTopsValid) RebuildRowTops();
  const std::int64_t Visible = std::max(0, viewport()->height() - DataAreaTop());
  const std::int64_t Target = FRowTops[std::size_t(FTopRow)] + TopOffset() + Visible;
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
  const std::int64_t Y = DataAreaTop() + RowTop(Row) - RowTop(FTopRow) - TopOffset();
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
  const std::int64_t Y = Pos.y() - DataAreaTop() + FRowTops[std::size_t(FTopRow)] + TopOffset();
  const auto It = std::upper_bound(FRowTops.begin(), FRowTops.end(), Y);
  const int R = int(It - FRowTops.begin()) - 1;
  if (R >= FTopRow && R < N) Row = R;
}

namespace {

// A page of the scroll bar: the rows in view, or the lines in view inside a tall row.
int PageStep(int VisibleRows, bool InTallRow, int VisibleHeight, int Line) {
  return InTallRow ? std::max(1, VisibleHeight / Line - 1) : VisibleRows;
}

}  // namespace

void TDiffGrid::UpdateScrollBar() {
  FSettingScrollBar = true;
  const int N = int(FRowHeights.size());
  FTopRow = std::clamp(FTopRow, 1, std::max(1, N - 1));
  const std::int64_t MaxStep = std::min<std::int64_t>(MaxScrollStep(), INT_MAX);
  SetScrollStep(std::min(StepTop(FTopRow) + std::min(FTopSteps, ExtraSteps(FTopRow)), MaxStep));
  QScrollBar* Bar = verticalScrollBar();
  Bar->setRange(0, int(MaxStep));
  Bar->setSingleStep(1);
  Bar->setPageStep(PageStep(VisibleRowCount(), ExtraSteps(FTopRow) > 0, VisibleDataHeight(), ScrollLinePixels()));
  Bar->setValue(int(StepTop(FTopRow) + FTopSteps));
  FSettingScrollBar = false;
}

void TDiffGrid::scrollContentsBy(int, int) {
  if (FSettingScrollBar) return;
  SetScrollStep(verticalScrollBar()->value());
  if (RowSizingPending()) SizeRowsInView();
  verticalScrollBar()->setPageStep(
      PageStep(VisibleRowCount(), ExtraSteps(FTopRow) > 0, VisibleDataHeight(), ScrollLinePixels()));
  viewport()->update();
}

void TDiffGrid::resizeEvent(QResizeEvent* Event) {
  QAbstractScrollArea::resizeEvent(Event);
  FRowTopsValid = false;  // the steps of tall rows depend on the view's height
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
  if (Row == FTopRow) return;  // in view, a tall row at the line it was scrolled to
  if (!FRowTopsValid) RebuildRowTops();
  const std::int64_t Visible = VisibleDataHeight();
  const std::int64_t Bottom = FRowTops[std::size_t(Row) + 1];
  if (Bottom - FRowTops[std::size_t(FTopRow)] - TopOffset() <= Visible) return;
  // The smallest top row that still shows the whole row (or the row itself).
  const auto It = std::lower_bound(FRowTops.begin() + FTopRow, FRowTops.begin() + Row, Bottom - Visible);
  SetTopRow(std::min(int(It - FRowTops.begin()), Row));
}
