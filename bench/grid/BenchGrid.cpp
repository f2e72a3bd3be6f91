// Times the result grid on a large result: FillGrid with the sizing of every
// row, and the repaint after scrolling one page. The peer is QTableView with
// word wrap and resizeRowsToContents on the same model, measured in the same
// run (on a slice of the rows, since it is far slower; per-row costs compare).
//
//   QT_QPA_PLATFORM=offscreen build/bin/bench_grid [rows] [viewport height] [long line length] [find rows]
//   QT_QPA_PLATFORM=offscreen build/bin/bench_grid --long-pair [MB ...]
// The second form times only a pair of very long single lines without
// blanks (20 and 200 MB by default) in the main window (BenchLongPair.cpp).

#include "BenchLongPair.h"
#include "DiffGrid.h"
#include "FindText.h"
#include "WorkspaceTestAccess.h"
#include "DiffGridModel.h"
#include "GridPainting.h"
#include "GridTestSupport.h"
#include "Workspace.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTableView>
#include <QThreadPool>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <vector>

namespace {

const char* const Words[] = {"int",    "value",  "return", "const",  "auto",    "Result", "Count", "if",
                             "for",    "while",  "Items",  "size",   "QString", "Index",  "Text",  "Width",
                             "Height", "update", "Row",    "Column", "std",     "vector", "push",  "back"};
const char* const Puncts[] = {" ", " = ", "(", ")", ", ", "; ", "->", "::", " + ", " < ", "[", "]", " { ", " }"};

// A source-like line: indentation, then words and punctuation (about 30
// characters on average, so some wrap in the designed columns), and 3 in 100
// lines of several hundred characters.
QString SourceLine(QRandomGenerator& Rng) {
  QString Line(int(Rng.bounded(5)) * 2, u' ');
  const int Pieces = Rng.bounded(100) < 3 ? 60 + int(Rng.bounded(60)) : 1 + int(Rng.bounded(8));
  for (int K = 0; K < Pieces; ++K) {
    Line += QLatin1String(Words[Rng.bounded(int(std::size(Words)))]);
    Line += QLatin1String(Puncts[Rng.bounded(int(std::size(Puncts)))]);
  }
  return Line;
}

// A changed partner: one word swapped.
QString Changed(const QString& Line, QRandomGenerator& Rng) {
  QString Other = Line;
  const int At = Other.indexOf(u' ', int(Rng.bounded(std::max<int>(1, int(Other.size())))));
  Other.insert(At < 0 ? int(Other.size()) : At, QStringLiteral(" changed"));
  return Other;
}

void BuildResult(TWorkspace& W, int Rows) {
  QRandomGenerator Rng(20261220);
  SideLines(W, TPane::Left).clear();
  SideLines(W, TPane::Right).clear();
  Mutable(W).FDiffItems.clear();
  Mutable(W).FDiffItems.reserve(std::size_t(Rows));
  for (int R = 0; R < Rows; ++R) {
    const int Pick = int(Rng.bounded(100));
    const QString Line = SourceLine(Rng);
    TDiffItem Item;
    if (Pick < 65) {
      Item.Kind = dkEqual;
    } else if (Pick < 85) {
      Item.Kind = dkDifferent;
    } else if (Pick < 93) {
      Item.Kind = dkLeftOnly;
    } else {
      Item.Kind = dkRightOnly;
    }
    if (Item.Kind != dkRightOnly) {
      Item.LeftIndex = std::int32_t(SideLines(W, TPane::Left).size());
      SideLines(W, TPane::Left).append(Line);
    }
    if (Item.Kind != dkLeftOnly) {
      Item.RightIndex = std::int32_t(SideLines(W, TPane::Right).size());
      SideLines(W, TPane::Right).append(Item.Kind == dkDifferent ? Changed(Line, Rng) : Line);
    }
    Mutable(W).FDiffItems.push_back(Item);
  }
}

double Median(std::vector<double> V) {
  std::sort(V.begin(), V.end());
  return V.empty() ? 0 : V[V.size() / 2];
}

double Ms(const QElapsedTimer& T) { return double(T.nsecsElapsed()) / 1e6; }


// Writes Lines to Path, LF after each line, UTF-8.
void WriteLines(const QString& Path, const QStringList& Lines) {
  QFile File(Path);
  if (!File.open(QIODevice::WriteOnly)) return;
  QByteArray Bytes;
  for (const QString& Line : Lines) {
    Bytes += Line.toUtf8();
    Bytes += '\n';
  }
  File.write(Bytes);
}

// The whole user path on real files: two source-like files of Rows lines,
// the right one with EditPercent % of its lines changed, inserted or
// removed, compared by CompareTextFiles (read, decode, align, fill, size).
double TimeCompareFiles(TWorkspace& Workspace, TDiffGrid& Grid, int Rows, int EditPercent, int& ResultRows) {
  QRandomGenerator Rng(7);
  QStringList Left;
  Left.reserve(Rows);
  for (int R = 0; R < Rows; ++R) Left.append(SourceLine(Rng));
  QStringList Right;
  Right.reserve(Rows + Rows / 50);
  for (const QString& Line : Left) {
    const int Pick = int(Rng.bounded(100 * 3));
    if (Pick >= 3 * EditPercent) {
      Right.append(Line);
    } else if (Pick % 3 == 0) {
      Right.append(Changed(Line, Rng));
    } else if (Pick % 3 == 1) {
      Right.append(SourceLine(Rng));
      Right.append(Line);
    }  // else: the line is removed on the right
  }
  QTemporaryDir Dir;
  const QString LeftPath = Dir.filePath(QStringLiteral("left.txt"));
  const QString RightPath = Dir.filePath(QStringLiteral("right.txt"));
  WriteLines(LeftPath, Left);
  WriteLines(RightPath, Right);
  std::vector<double> Times;
  for (int Run = 0; Run < 3; ++Run) {
    QElapsedTimer T;
    T.start();
    Workspace.CompareTextFiles(LeftPath, RightPath);
    Grid.FinishRowSizing();
    Times.push_back(Ms(T));
  }
  ResultRows = int(Mutable(Workspace).FDiffItems.size());
  return Median(Times);
}

// Find on a large result: the time from the search's start until its first
// occurrence and the count arrive on this thread (the session runs it on the
// pool), for a frequent text, a rare one near the end and one that is not
// there. Peer: the same search as a plain loop over GridCellText on this
// thread (first occurrence, then a second loop for the count).
void BenchFind(TWorkspace& Workspace, int Rows) {
  BuildResult(Workspace, Rows);
  SideLines(Workspace, TPane::Right).last() = QStringLiteral("the only zyzzyva");
  TFindSession Session(Workspace);
  TFindResult Got;
  bool Arrived = false;
  Session.OnResult = [&](const TFindResult& Result) {
    Got = Result;
    Arrived = true;
  };
  std::printf("Find on %d rows (%d threads):\n", Rows, QThreadPool::globalInstance()->maxThreadCount());
  for (const char* Text : {"height", "zyzzyva", "not-there"}) {
    const TFindQuery Query{QString::fromLatin1(Text), false, true, true};
    std::vector<double> Times;
    for (int Run = 0; Run < 5; ++Run) {
      Arrived = false;
      // The first run after a change of the rows copies the cells too.
      if (Run == 0) Session.RowsChanged();
      QElapsedTimer T;
      T.start();
      Session.Search(Query, 1);
      for (int Guard = 0; !Arrived && Guard < 1000000; ++Guard) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
      Times.push_back(Ms(T));
    }
    // The pass over the rows alone, called on this thread.
    std::vector<double> PassTimes;
    const TFindCells Cells(Workspace);
    for (int Run = 0; Run < 5; ++Run) {
      QElapsedTimer T;
      T.start();
      FindAndCount(Cells, Query, {1, 1, 0, 0}, true, true);
      PassTimes.push_back(Ms(T));
    }
    // The peer: one loop for the first occurrence, one for the count.
    QElapsedTimer TPeer;
    TPeer.start();
    int FirstRow = 0;
    long long Count = 0;
    const int GridRows = Workspace.GridRowCount();
    for (int Row = 1; Row < GridRows && FirstRow == 0; ++Row)
      for (int Col = 1; Col <= 2; ++Col)
        if (Workspace.GridCellText(Col, Row).contains(Query.Text, Qt::CaseInsensitive)) FirstRow = Row;
    for (int Row = 1; Row < GridRows; ++Row)
      for (int Col = 1; Col <= 2; ++Col) Count += Workspace.GridCellText(Col, Row).count(Query.Text, Qt::CaseInsensitive);
    const double Peer = Ms(TPeer);
    const double Median5 = Median(Times);
    std::printf("  \"%s\": first occurrence (row %d) and count (%lld) on this thread after median %.1f ms, max %.1f ms "
                "over 5 runs (the first, with the copy of the cells, %.1f ms; the pass over the rows alone %.1f ms); peer loop on "
                "this thread %.1f ms (x%.1f)%s\n",
                Text, Got.Match.Row, (long long)Got.Total, Median5, *std::max_element(Times.begin(), Times.end()),
                Times.front(), Median(PassTimes), Peer, Peer / Median5,
                Got.Total == Count && (Got.Match.Row == FirstRow) ? "" : "  MISMATCH");
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication App(argc, argv);
  if (argc > 1 && QByteArray(argv[1]) == "--long-pair") {
    std::vector<int> Megabytes;
    for (int K = 2; K < argc; ++K) Megabytes.push_back(std::max(1, atoi(argv[K])));
    if (Megabytes.empty()) Megabytes = {20, 200};
    BenchLongPair(Megabytes);
    return 0;
  }
  const int Rows = argc > 1 ? std::max(10, atoi(argv[1])) : 200000;
  const int Height = argc > 2 ? std::max(100, atoi(argv[2])) : 560;

  TQuietView View;
  TWorkspace Workspace(View);
  BuildResult(Workspace, Rows);
  int Wrapping = 0, ChangedRows = 0;
  for (const TDiffItem& I : Workspace.DiffItems()) ChangedRows += I.Kind == dkDifferent;

  TDiffGrid Grid(Workspace);
  View.Grid = &Grid;
  Grid.resize(1138, Height);
  Grid.show();
  const int Base = Grid.BaseRowHeight();

  // 1. FillGrid: row count, model reset and the sizing of every row.
  std::vector<double> FillTimes;
  for (int Run = 0; Run < 5; ++Run) {
    QElapsedTimer T;
    T.start();
    Workspace.FillGrid();
    Grid.FinishRowSizing();
    FillTimes.push_back(Ms(T));
  }
  for (int R = 1; R < Grid.RowCount(); ++R) Wrapping += Grid.RowHeight(R) > Base;
  const double Fill = Median(FillTimes);
  // The grid's measurement of every row done in one loop on this thread
  // (what a single-core machine would see), checked against the pool's heights.
  const int Threads = QThreadPool::globalInstance()->maxThreadCount();
  std::vector<int> PoolHeights;
  for (int R = 0; R < Grid.RowCount(); ++R) PoolHeights.push_back(Grid.RowHeight(R));
  Grid.SetParallelSizingRows(INT_MAX);
  std::vector<double> SingleTimes;
  for (int Run = 0; Run < 3; ++Run) {
    QElapsedTimer T;
    T.start();
    Workspace.FillGrid();
    Grid.FinishRowSizing();
    SingleTimes.push_back(Ms(T));
  }
  Grid.SetParallelSizingRows(4096);
  long long Differ = 0;
  for (int R = 0; R < Grid.RowCount(); ++R) Differ += PoolHeights[std::size_t(R)] != Grid.RowHeight(R);
  const double Single = Median(SingleTimes);

  // The same rows measured without the shortcuts: the wrapped layout for every cell.
  const QFontMetrics Metrics(Grid.font());
  const int Slice = std::min(Rows, 20000);
  QElapsedTimer TFull;
  TFull.start();
  long long Sink = 0;
  for (int R = 1; R <= Slice; ++R)
    for (int C = 1; C <= 2; ++C) {
      const QString Text = Workspace.GridCellText(C, R);
      Sink += WrappedTextHeight(Metrics, Text, Grid.ColWidth(C) - 4);
    }
  const double FullPerRow = Ms(TFull) / Slice;

  // 3. Resize steps while a window edge is dragged: column 1 changes by a few
  // pixels, the rows are sized again; then the column-fitting timer changes
  // column 2 and they are sized again. The peer is the same sizing from
  // scratch (a refill of the rows, which drops what earlier sizing knew).
  struct TResizeFigures {
    double Step = 0;  // median ms per re-sizing
    long long Differ = 0;
  };
  auto ResizeSteps = [&](bool FromScratch, int Threshold) {
    Grid.SetParallelSizingRows(Threshold);
    Grid.SetColWidth(1, 432);
    Grid.SetColWidth(2, 573);
    Grid.RowsChanged();
    Grid.FinishRowSizing();
    std::vector<double> Times;
    for (int K = 1; K <= 6; ++K) {
      for (int Col = 1; Col <= 2; ++Col) {
        Grid.SetColWidth(Col, (Col == 1 ? 432 : 573) - 3 * K);
        QElapsedTimer T;
        T.start();
        if (FromScratch)
          Grid.RowsChanged();
        else
          Grid.UpdateAllRowHeights();
        Grid.FinishRowSizing();
        Times.push_back(Ms(T));
      }
    }
    TResizeFigures Figures;
    Figures.Step = Median(Times);
    std::vector<int> Heights;
    for (int R = 0; R < Grid.RowCount(); ++R) Heights.push_back(Grid.RowHeight(R));
    Grid.RowsChanged();
    Grid.FinishRowSizing();
    for (int R = 0; R < Grid.RowCount(); ++R) Figures.Differ += Heights[std::size_t(R)] != Grid.RowHeight(R);
    return Figures;
  };
  const TResizeFigures ResizePool = ResizeSteps(false, 4096);
  const TResizeFigures ResizePoolScratch = ResizeSteps(true, 4096);
  const TResizeFigures ResizeSingle = ResizeSteps(false, INT_MAX);
  const TResizeFigures ResizeSingleScratch = ResizeSteps(true, INT_MAX);
  Grid.SetParallelSizingRows(4096);

  // 3b. The same drag as the window does it: each step sizes the rows in view
  // and returns to the event loop; the rest follows in slices. Measured: the
  // time back to the event loop, the longest slice, and the time until every
  // row is sized after the last step, whose heights are checked against a full sizing.
  Grid.SetColWidth(1, 432);
  Grid.SetColWidth(2, 573);
  Grid.RowsChanged();
  Grid.FinishRowSizing();
  Grid.SetTopRow(Rows / 2);
  const int TopBefore = Grid.TopRow();
  std::vector<double> StepTimes, SliceTimes;
  double SettleTime = 0;
  for (int K = 1; K <= 12; ++K) {
    Grid.SetColWidth(1 + K % 2, Grid.ColWidth(1 + K % 2) - 3);
    QElapsedTimer T;
    T.start();
    Grid.UpdateAllRowHeights();
    StepTimes.push_back(Ms(T));
    // Half the steps come before the previous one has settled, as in a drag.
    if (K % 2 == 1) continue;
    QElapsedTimer TSettle;
    TSettle.start();
    for (int Guard = 0; Grid.RowSizingPending() && Guard < 100000; ++Guard) {
      QElapsedTimer TSlice;
      TSlice.start();
      QApplication::processEvents();
      SliceTimes.push_back(Ms(TSlice));
    }
    SettleTime = Ms(TSettle);
  }
  long long DeferredDiffer = 0;
  {
    std::vector<int> Heights;
    for (int R = 0; R < Grid.RowCount(); ++R) Heights.push_back(Grid.RowHeight(R));
    Grid.SetDeferredSizingRows(INT_MAX);
    Grid.RowsChanged();
    for (int R = 0; R < Grid.RowCount(); ++R) DeferredDiffer += Heights[std::size_t(R)] != Grid.RowHeight(R);
    Grid.SetDeferredSizingRows(4096);
  }
  const int TopAfter = Grid.TopRow();
  Grid.SetColWidth(1, 432);
  Grid.SetColWidth(2, 573);
  Grid.RowsChanged();
  Grid.FinishRowSizing();

  // 2. One page scroll: move TopRow by a page and paint the viewport.
  QImage Image(Grid.viewport()->size(), QImage::Format_RGB32);
  std::vector<double> PaintTimes;
  Grid.SetTopRow(1);
  for (int K = 0; K < 300; ++K) {
    Grid.SetTopRow(Grid.TopRow() + Grid.VisibleRowCount());
    if (Grid.TopRow() >= Grid.RowCount() - Grid.VisibleRowCount()) Grid.SetTopRow(1 + K);
    QElapsedTimer T;
    T.start();
    Grid.viewport()->render(&Image);
    PaintTimes.push_back(Ms(T));
  }
  const double Paint = Median(PaintTimes);
  const double PaintMax = *std::max_element(PaintTimes.begin(), PaintTimes.end());

  // Peer: QTableView over the same model, word wrap, rows sized to contents.
  const int PeerRows = std::min(Rows, 20000);
  BuildResult(Workspace, PeerRows);
  Grid.RowsChanged();
  Grid.FinishRowSizing();
  TDiffGridModel PeerModel(Workspace);
  QTableView Peer;
  Peer.setFont(Grid.font());
  Peer.setModel(&PeerModel);
  Peer.setWordWrap(true);
  Peer.setColumnWidth(0, 100);
  Peer.setColumnWidth(1, 432);
  Peer.setColumnWidth(2, 573);
  Peer.resize(1138, Height);
  Peer.show();
  QElapsedTimer TPeer;
  TPeer.start();
  Peer.resizeRowsToContents();
  const double PeerFill = Ms(TPeer);
  QImage PeerImage(Peer.viewport()->size(), QImage::Format_RGB32);
  std::vector<double> PeerPaint;
  for (int K = 0; K < 100; ++K) {
    Peer.verticalScrollBar()->setValue((K * 23) % std::max(1, PeerRows - 30));
    QElapsedTimer T;
    T.start();
    Peer.viewport()->render(&PeerImage);
    PeerPaint.push_back(Ms(T));
  }
  const double PeerPaintMedian = Median(PeerPaint);

  const double GridPerRowUs = Fill * 1000.0 / Rows;
  const double PeerPerRowUs = PeerFill * 1000.0 / PeerRows;
  std::printf("rows: %d (changed %d, taller than one line %d), font %s %d pt, base row height %d px\n", Rows,
              ChangedRows, Wrapping, qPrintable(QFontInfo(Grid.font()).family()), QFontInfo(Grid.font()).pointSize(),
              Base);
  std::printf("FillGrid + UpdateAllRowHeights: median %.1f ms over 5 runs (%.3f us/row)\n", Fill, GridPerRowUs);
  std::printf("  the same measurement in one thread instead of the pool's %d: median %.1f ms (%.3f us/row), %lld rows differ\n",
              Threads, Single, Single * 1000.0 / Rows, Differ);
  std::printf("  every cell through the wrapped layout, 1 thread: %.3f us/row (x%.1f the grid's 1-thread cost)\n",
              FullPerRow * 1000.0, FullPerRow * 1000.0 / (Single * 1000.0 / Rows));
  std::printf("  peer QTableView::resizeRowsToContents on %d rows: %.1f ms (%.3f us/row, x%.1f the grid's cost, x%.1f its 1-thread cost)\n",
              PeerRows, PeerFill, PeerPerRowUs, PeerPerRowUs / GridPerRowUs, PeerPerRowUs / (Single * 1000.0 / Rows));
  std::printf("resize step (one column %d px narrower, rows sized again): median %.1f ms on the pool (from scratch %.1f ms, x%.1f), "
              "%.1f ms in one thread (from scratch %.1f ms, x%.1f); %lld rows differ from a fresh sizing\n",
              3, ResizePool.Step, ResizePoolScratch.Step, ResizePoolScratch.Step / ResizePool.Step, ResizeSingle.Step,
              ResizeSingleScratch.Step, ResizeSingleScratch.Step / ResizeSingle.Step,
              ResizePool.Differ + ResizeSingle.Differ);
  std::printf("resize step as the window drags (rows in view now, the rest from the event loop): back to the event loop "
              "median %.2f ms, max %.2f ms; slices median %.2f ms, max %.2f ms; all rows sized %.1f ms after the last "
              "step; top row %d -> %d; %lld rows differ from a full sizing\n",
              Median(StepTimes), *std::max_element(StepTimes.begin(), StepTimes.end()), Median(SliceTimes),
              SliceTimes.empty() ? 0.0 : *std::max_element(SliceTimes.begin(), SliceTimes.end()), SettleTime, TopBefore,
              TopAfter, DeferredDiffer);
  std::printf("page scroll repaint (%dx%d viewport, %d visible rows): median %.2f ms, max %.2f ms over 300 pages\n",
              Image.width(), Image.height(), Grid.VisibleRowCount(), Paint, PaintMax);
  std::printf("  peer QTableView viewport repaint: median %.2f ms (x%.2f the grid's)\n", PeerPaintMedian,
              PeerPaintMedian / Paint);

  // 4. The whole comparison of two real files into the grid.
  Grid.SetParallelSizingRows(4096);
  for (const int Percent : {1, 2, 10}) {
    int ResultRows = 0;
    const double Compare = TimeCompareFiles(Workspace, Grid, Rows, Percent, ResultRows);
    std::printf("CompareTextFiles on two %d-line files, %d %% of lines edited (read, align, fill, size %d rows): "
                "median %.1f ms over 3 runs\n",
                Rows, Percent, ResultRows, Compare);
  }

  // 5. One very long line (10 MB of short words) among short ones, as an
  // equal row and as a changed row: sizing the rows, then page repaints with
  // the long row at the top of the view (the first paint and the ones after).
  const int LongChars = argc > 3 ? std::max(1000, atoi(argv[3])) : 10 * 1000 * 1000;
  QString LongLine;
  {
    QRandomGenerator Rng(99);
    LongLine.reserve(LongChars + 16);
    while (LongLine.size() < LongChars) {
      LongLine += QLatin1String(Words[Rng.bounded(int(std::size(Words)))]);
      LongLine += u' ';
    }
  }
  QString LongChanged = LongLine;
  LongChanged.replace(LongChars / 2, 5, QStringLiteral("XXXXX"));
  for (const bool ChangedRow : {false, true}) {
    SideLines(Workspace, TPane::Left) = {QStringLiteral("before"), LongLine, QStringLiteral("after")};
    SideLines(Workspace, TPane::Right) = {QStringLiteral("before"), ChangedRow ? LongChanged : LongLine,
                                       QStringLiteral("after")};
    Mutable(Workspace).FDiffItems = {{0, 0, dkEqual}, {1, 1, ChangedRow ? dkDifferent : dkEqual}, {2, 2, dkEqual}};
    QElapsedTimer TSize;
    TSize.start();
    Workspace.FillGrid();
    Grid.FinishRowSizing();
    const double SizeMs = Ms(TSize);
    Grid.SetColWidth(1, 420);
    QElapsedTimer TResize;
    TResize.start();
    Grid.UpdateAllRowHeights();
    const double ResizeMs = Ms(TResize);
    Grid.SetTopRow(2);
    Grid.SetSelection(2, 1);
    std::vector<double> Repaints;
    for (int K = 0; K < 5; ++K) {
      QElapsedTimer T;
      T.start();
      Grid.viewport()->render(&Image);
      Repaints.push_back(Ms(T));
    }
    const double FirstPaint = Repaints.front();
    Repaints.erase(Repaints.begin());
    std::printf("a %d-character line of short words as %s row (height %d px): sizing %.1f ms, sized again after a "
                "column change %.1f ms; page repaint first %.2f ms, then median %.2f ms\n",
                int(LongLine.size()), ChangedRow ? "a changed" : "an equal", Grid.RowHeight(2), SizeMs, ResizeMs,
                FirstPaint, Median(Repaints));
    Grid.SetColWidth(1, 432);
  }
  // 6. Find on a million rows.
  BenchFind(Workspace, argc > 4 ? std::max(10, atoi(argv[4])) : 1000000);
  return Sink == 42 ? 1 : 0;
}
