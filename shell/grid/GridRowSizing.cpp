// Row sizing: the height of each data row from the wrapped text of its
// cells. What was measured is kept per cell, so a change of width measures
// again only what it can change; large results go to the thread pool, and
// beyond the rows in view they are sized in slices from the event loop.
#include "DiffGrid.h"

#include "DiffGridModel.h"
#include "GridPainting.h"
#include "LongTextWrap.h"
#include "PoolWork.h"

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <climits>

TDiffGrid::TCellSizing& TDiffGrid::CellSizing(int Col, int Row) {
  return FCellSizing[std::size_t(Row - 1) * std::size_t(ColCount() - 1) + std::size_t(Col - 1)];
}

void TDiffGrid::PrepareCellSizing() {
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
}

void TDiffGrid::TakeCellTexts(int FromRow, int ToRow) {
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
  // (an equal row measures its line once, in the narrower column). A very
  // long text is measured in every column: its segmented wrap counts its
  // lines from what each column has laid out, not by a rule of widths.
  const int TextCols = ColCount() - 1;
  int Widths[8];
  Q_ASSERT(TextCols <= 8);
  for (int C = 1; C <= TextCols; ++C) Widths[C - 1] = FColWidths[std::size_t(C)] - 4;
  const bool OnOwnThread = QThread::currentThread() == thread();
  for (int R = From; R < To; ++R) {
    TCellSizing* Cells = &FCellSizing[std::size_t(R - 1) * std::size_t(TextCols)];
    int H = FBaseRowHeight;
    for (int C = 0; C < TextCols; ++C) {
      if (Cells[C].Text.isEmpty()) continue;
      bool Covered = false;
      const bool Segmented = Cells[C].Text.size() >= SegmentedTextChars;
      for (int D = 0; D < TextCols && !Covered && !EveryCell && !Segmented; ++D)
        Covered = D != C && (Widths[D] < Widths[C] || (Widths[D] == Widths[C] && D < C)) && Cells[D].Text == Cells[C].Text;
      if (Covered) continue;
      if (Segmented && OnOwnThread && !(Cells[C].Height >= 0 && Cells[C].Width == Widths[C])) {
        // On this thread the wrap that painting will use counts the lines.
        Cells[C].Width = Widths[C];
        Cells[C].Height = int(std::min<qint64>(SegmentedWrap(C + 1, R, Cells[C].Text, Widths[C]).Height(), INT_MAX / 4));
      }
      H = std::max(H, CellTextHeight(Cells[C], Widths[C], Measure) + 4);
    }
    if (!FManualRowHeights.empty())
      if (const auto Manual = FManualRowHeights.find(R); Manual != FManualRowHeights.end()) H = Manual->second;
    FRowHeights[std::size_t(R)] = H;
  }
}

void TDiffGrid::UpdateRowHeight(int ARow) {
  if (ARow < 1 || ARow >= int(FRowHeights.size())) return;
  FManualRowHeights.erase(ARow);
  // Every text cell measured on its own (one row: no shortcuts needed).
  PrepareCellSizing();
  TakeCellTexts(ARow, ARow + 1);
  MeasureRows(ARow, ARow + 1, TWrappedTextMeasure(font()), true);
  FRowTopsValid = false;
  UpdateScrollBar();
  viewport()->update();
}

void TDiffGrid::UpdateAllRowHeights() {
  const int N = int(FRowHeights.size());
  if (N >= 1) {
    FRowHeights[0] = HeaderRowHeight(FBaseRowHeight);
    PrepareCellSizing();
    if (N - 1 >= FDeferredSizingRows) {
      // Rows keep their old heights until their turn comes; a sizing already
      // under way starts again from the first row at the new widths.
      SizeRowsInView();
      FSizingNext = 1;
      FSizingTimer->start();
    } else {
      StopRowSizing();
      MeasureRange(1, N);
    }
  }
  FRowTopsValid = false;
  UpdateScrollBar();
  viewport()->update();
}

void TDiffGrid::MeasureRange(int From, int To) {
  TakeCellTexts(From, To);
  if (To - From < FParallelSizingRows)
    MeasureRows(From, To, TWrappedTextMeasure(font()), false);
  else
    MeasureRowsInParallel(From, To);
}

void TDiffGrid::MeasureRowsInParallel(int From, int To) {
  // Large ranges are measured in blocks on this thread and on free threads
  // of the shared pool. The workers get their own font objects (built from the font's
  // description), and each touches only the records and heights of its own
  // block of rows; the texts were taken from the model on this thread.
  const QString FontDescription = font().toString();
  const int Threads = std::max(1, QThreadPool::globalInstance()->maxThreadCount());
  const int BlockRows = std::clamp((To - From) / Threads + 1, 256, 2048);
  std::vector<int> BlockStarts;
  for (int R = From; R < To; R += BlockRows) BlockStarts.push_back(R);
  ForEachOnPool(BlockStarts.size(), [&](std::size_t B) {
    QFont Font;
    Font.fromString(FontDescription);
    const int Start = BlockStarts[B];
    MeasureRows(Start, std::min(To, Start + BlockRows), TWrappedTextMeasure(Font), false);
  });
}

void TDiffGrid::SizeRowsInView() {
  const int N = int(FRowHeights.size());
  if (N <= 1) return;
  const TWrappedTextMeasure Measure(font());
  const int Band = 2 * std::max(1, viewport()->height());
  auto SizeRow = [&](int R) {
    TakeCellTexts(R, R + 1);
    MeasureRows(R, R + 1, Measure, false);
    return RowPitch(R);
  };
  int Y = 0;
  for (int R = std::clamp(FTopRow, 1, N - 1); R < N && Y < Band; ++R) Y += SizeRow(R);
  Y = 0;
  for (int R = N - 1; R >= 1 && Y < Band; --R) Y += SizeRow(R);
  FRowTopsValid = false;
}

void TDiffGrid::SizeRowsEndingAt(int Row) {
  const int N = int(FRowHeights.size());
  if (Row < 1 || Row >= N) return;
  const TWrappedTextMeasure Measure(font());
  const int View = std::max(1, viewport()->height());
  int Y = 0;
  for (int R = Row; R >= 1 && Y < View; --R) {
    TakeCellTexts(R, R + 1);
    MeasureRows(R, R + 1, Measure, false);
    Y += RowPitch(R);
  }
  FRowTopsValid = false;
}

void TDiffGrid::SizeSomePendingRows() {
  // One slice of a deferred sizing: blocks of rows for a few milliseconds,
  // then back to the event loop. Each block is as large as the speed of the
  // last one says fits in half of that time.
  constexpr double SliceMs = 6.0;
  const int N = int(FRowHeights.size());
  if (FSizingNext <= 0) return;
  QElapsedTimer Clock;
  Clock.start();
  PrepareCellSizing();
  while (FSizingNext < N) {
    const int To = std::min(N, FSizingNext + FSizingBlockRows);
    const qint64 Start = Clock.nsecsElapsed();
    // A result large enough for the pool sends it any block of 1,024 rows
    // or more, although a slice is short.
    TakeCellTexts(FSizingNext, To);
    if (N - 1 >= FParallelSizingRows && To - FSizingNext >= 1024)
      MeasureRowsInParallel(FSizingNext, To);
    else
      MeasureRows(FSizingNext, To, TWrappedTextMeasure(font()), false);
    const double BlockMs = double(Clock.nsecsElapsed() - Start) / 1e6;
    const double RowsPerMs = double(To - FSizingNext) / std::max(BlockMs, 0.01);
    FSizingBlockRows = int(std::clamp(RowsPerMs * SliceMs * 0.5, 64.0, 65536.0));
    FSizingNext = To;
    if (double(Clock.nsecsElapsed()) / 1e6 >= SliceMs) break;
  }
  FRowTopsValid = false;
  if (FSizingNext < N) {
    FSizingTimer->start();
    return;
  }
  FSizingNext = 0;
  UpdateScrollBar();
  viewport()->update();
  emit RowSizingFinished();
}

void TDiffGrid::FinishRowSizing() {
  if (FSizingNext <= 0) return;
  FSizingTimer->stop();
  PrepareCellSizing();
  MeasureRange(FSizingNext, int(FRowHeights.size()));
  FSizingNext = 0;
  FRowTopsValid = false;
  UpdateScrollBar();
  viewport()->update();
  emit RowSizingFinished();
}

void TDiffGrid::StopRowSizing() {
  FSizingNext = 0;
  FSizingTimer->stop();
}
