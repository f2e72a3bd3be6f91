#include "FindText.h"

#include "Workspace.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>
#include <QFutureWatcher>

#include <algorithm>
#include <climits>
#include <vector>

namespace {

// Rows counted by one task of the pool.
constexpr int CountBlockRows = 32768;

Qt::CaseSensitivity Sensitivity(const TFindQuery& Query) {
  return Query.MatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

bool Searches(const TFindQuery& Query, int Col) { return Col == 1 ? Query.Left : Query.Right; }

bool Cancelled(const std::atomic_bool* Cancel) { return Cancel && Cancel->load(std::memory_order_relaxed); }

// The occurrences of a cell follow each other without overlapping.
qint64 CountInCell(QStringView Cell, const TFindQuery& Query, int Before = INT_MAX) {
  qint64 Count = 0;
  const qsizetype Length = Query.Text.size();
  for (qsizetype At = Cell.indexOf(Query.Text, 0, Sensitivity(Query)); At >= 0 && At < Before;
       At = Cell.indexOf(Query.Text, At + Length, Sensitivity(Query)))
    ++Count;
  return Count;
}

qint64 CountInRows(const TFindCells& Cells, const TFindQuery& Query, int First, int End) {
  qint64 Count = 0;
  for (int Row = First; Row < End; ++Row)
    for (int Col = 1; Col <= 2; ++Col)
      if (Searches(Query, Col)) Count += CountInCell(Cells.Cell(Col, Row), Query);
  return Count;
}

// In one cell: the first occurrence at or after From, or the last one before it.
int OccurrenceInCell(QStringView Cell, const TFindQuery& Query, int From, bool Forward) {
  if (Forward) return int(Cell.indexOf(Query.Text, std::max(From, 0), Sensitivity(Query)));
  int Last = -1;
  const qsizetype Length = Query.Text.size();
  for (qsizetype At = Cell.indexOf(Query.Text, 0, Sensitivity(Query)); At >= 0 && At < From;
       At = Cell.indexOf(Query.Text, At + Length, Sensitivity(Query)))
    Last = int(At);
  return Last;
}

}  // namespace

TFindCells::TFindCells(const TWorkspace& Workspace) : FFolderMode(Workspace.FolderMode()) {
  FItems = std::make_shared<const TDiffItems>(Workspace.DiffItems());
  FLeft = FFolderMode ? Workspace.FolderLeftCells() : Workspace.LeftLines();
  FRight = FFolderMode ? Workspace.FolderRightCells() : Workspace.RightLines();
}

QStringView TFindCells::Cell(int Col, int Row) const {
  if (Row < 1 || Row > RowCount()) return {};
  const QStringList& Lines = Col == 1 ? FLeft : FRight;
  const TDiffItem& Item = (*FItems)[std::size_t(Row) - 1];
  // In folder mode the cells stand one per row; else the items point into the lines.
  const qsizetype Index = FFolderMode ? Row - 1 : (Col == 1 ? Item.LeftIndex : Item.RightIndex);
  return Index >= 0 && Index < Lines.size() ? QStringView(Lines.at(Index)) : QStringView();
}

TFindMatch FindNextMatch(const TFindCells& Cells, const TFindQuery& Query, const TFindMatch& From, bool Forward,
                         bool Inclusive, bool* Wrapped, const std::atomic_bool* Cancel) {
  if (Wrapped) *Wrapped = false;
  const int Rows = Cells.RowCount();
  if (Query.Text.isEmpty() || (!Query.Left && !Query.Right) || Rows <= 0) return {};
  const int Length = int(Query.Text.size());
  // Positions are walked cell by cell: (row, column), with the place inside
  // the first cell taken from From and every other cell searched whole.
  int Row = From.Row, Col = From.Col, Pos = From.Start;
  if (Row < 1 || Row > Rows) {
    Row = Forward ? 1 : Rows;
    Col = Forward ? 1 : 2;
    Pos = Forward ? 0 : INT_MAX;
  } else if (Col < 1 || Col > 2) {
    Col = Forward ? 1 : 2;
    Pos = Forward ? 0 : INT_MAX;
  } else if (Forward) {
    Pos = Inclusive ? From.Start : From.Start + std::max(From.Length, 1);
  } else {
    Pos = Inclusive ? From.Start + 1 : From.Start;
  }
  // Every cell once, then the first cell again (the part before the start).
  const long long Cells2 = 2LL * Rows + 1;
  for (long long Step = 0; Step <= Cells2; ++Step) {
    if ((Step & 0xFFF) == 0 && Cancelled(Cancel)) return {};
    if (Searches(Query, Col)) {
      const int At = OccurrenceInCell(Cells.Cell(Col, Row), Query, Pos, Forward);
      if (At >= 0) return {Row, Col, At, Length};
    }
    if (Forward) {
      if (++Col > 2) {
        Col = 1;
        if (++Row > Rows) {
          Row = 1;
          if (Wrapped) *Wrapped = true;
        }
      }
      Pos = 0;
    } else {
      if (--Col < 1) {
        Col = 2;
        if (--Row < 1) {
          Row = Rows;
          if (Wrapped) *Wrapped = true;
        }
      }
      Pos = INT_MAX;
    }
  }
  return {};
}

TFindCount CountMatches(const TFindCells& Cells, const TFindQuery& Query, const TFindMatch& Match,
                        const std::atomic_bool* Cancel) {
  TFindCount Count;
  if (Query.Text.isEmpty() || (!Query.Left && !Query.Right)) return Count;
  const int Rows = Cells.RowCount();
  std::vector<int> Blocks;
  for (int First = 1; First <= Rows; First += CountBlockRows) Blocks.push_back(First);
  // Each block counts its own rows; those before the match's row count toward Before as well.
  struct TBlockCount {
    qint64 Total = 0;
    qint64 Before = 0;
  };
  const auto CountBlock = [&](int First) {
    TBlockCount Block;
    if (Cancelled(Cancel)) return Block;
    const int End = std::min(Rows + 1, First + CountBlockRows);
    if (!Match.IsValid() || End <= Match.Row) {
      Block.Total = CountInRows(Cells, Query, First, End);
      if (Match.IsValid()) Block.Before = Block.Total;
    } else if (First > Match.Row) {
      Block.Total = CountInRows(Cells, Query, First, End);
    } else {
      const qint64 RowsBefore = CountInRows(Cells, Query, First, Match.Row);
      Block.Before = RowsBefore;
      qint64 InRow = 0;
      for (int Col = 1; Col <= 2; ++Col) {
        if (!Searches(Query, Col)) continue;
        const QStringView Cell = Cells.Cell(Col, Match.Row);
        if (Col < Match.Col) Block.Before += CountInCell(Cell, Query);
        if (Col == Match.Col) Block.Before += CountInCell(Cell, Query, Match.Start);
        InRow += CountInCell(Cell, Query);
      }
      Block.Total = RowsBefore + InRow + CountInRows(Cells, Query, Match.Row + 1, End);
    }
    return Block;
  };
  const auto Add = [](TFindCount& Sum, const TBlockCount& Block) {
    Sum.Total += Block.Total;
    Sum.Before += Block.Before;
  };
  // A worker of the pool may wait here: the blocking map runs blocks on this thread too.
  Count = QtConcurrent::blockingMappedReduced<TFindCount>(QThreadPool::globalInstance(), Blocks, CountBlock, Add);
  return Count;
}

int RowForLine(const TWorkspace& Workspace, bool Left, int LineNumber) {
  if (LineNumber < 1) return 0;
  if (Workspace.FolderMode()) return LineNumber < Workspace.GridRowCount() ? LineNumber : 0;
  const TDiffItems& Items = Workspace.DiffItems();
  const int Index = LineNumber - 1;
  for (std::size_t I = 0; I < Items.size(); ++I)
    if ((Left ? Items[I].LeftIndex : Items[I].RightIndex) == Index) return int(I) + 1;
  return 0;
}

TFindSession::TFindSession(const TWorkspace& Workspace) : FWorkspace(Workspace) {}

TFindSession::~TFindSession() {
  if (FCancel) FCancel->store(true);
}

void TFindSession::Search(const TFindQuery& Query, int StartRow) {
  Start(Query, TFindMatch{std::max(StartRow, 1), 1, 0, 0}, true, true, true);
}

void TFindSession::Step(const TFindQuery& Query, bool Forward, int StartRow) {
  if (!FLast.Match.IsValid() || FLast.Query != Query) {
    Start(Query, TFindMatch{std::max(StartRow, 1), Forward ? 1 : 2, Forward ? 0 : INT_MAX - 1, 0}, Forward, true,
          true);
    return;
  }
  Start(Query, FLast.Match, Forward, false, !FCountValid);
}

void TFindSession::RowsChanged() {
  FCountValid = false;
  FLast.Match = {};
}

void TFindSession::Start(const TFindQuery& Query, const TFindMatch& From, bool Forward, bool Inclusive,
                         bool Recount) {
  if (FCancel) FCancel->store(true);
  FCancel = std::make_shared<std::atomic_bool>(false);
  const int Job = ++FJob;
  FBusy = true;
  const TFindResult Previous = FLast;
  auto* Watcher = new QFutureWatcher<TFindResult>(this);
  connect(Watcher, &QFutureWatcherBase::finished, this, [this, Watcher, Job] {
    Watcher->deleteLater();
    if (!Watcher->isCanceled() && Watcher->future().resultCount() > 0) Finished(Watcher->result(), Job);
  });
  Watcher->setFuture(QtConcurrent::run(
      QThreadPool::globalInstance(),
      [Cells = TFindCells(FWorkspace), Query, From, Forward, Inclusive, Recount, Previous,
       Cancel = FCancel]() -> TFindResult {
        TFindResult Result;
        Result.Query = Query;
        Result.Match = FindNextMatch(Cells, Query, From, Forward, Inclusive, &Result.Wrapped, Cancel.get());
        if (!Result.Match.IsValid()) return Result;
        if (Recount) {
          const TFindCount Count = CountMatches(Cells, Query, Result.Match, Cancel.get());
          Result.Total = Count.Total;
          Result.Number = Count.Before + 1;
        } else {
          // One step from the previous occurrence, with the count known.
          Result.Total = Previous.Total;
          Result.Number = Forward ? (Result.Wrapped ? 1 : Previous.Number + 1)
                                  : (Result.Wrapped ? Previous.Total : Previous.Number - 1);
          if (Result.Match == Previous.Match) Result.Number = Previous.Number;  // the only one
        }
        return Result;
      }));
}

void TFindSession::Finished(const TFindResult& Result, int Job) {
  if (Job != FJob) return;  // a newer search runs
  FBusy = false;
  FLast = Result;
  FCountValid = Result.Match.IsValid();
  if (OnResult) OnResult(Result);
}
