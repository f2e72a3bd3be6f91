#include "FindText.h"

#include "Workspace.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>
#include <QFutureWatcher>
#include <QStringMatcher>

#include <algorithm>
#include <climits>
#include <vector>

namespace {

// Rows scanned by one task of the pool.
constexpr int BlockRows = 4096;

bool Searches(const TFindQuery& Query, int Col) { return Col == 1 ? Query.Left : Query.Right; }

bool Cancelled(const std::atomic_bool* Cancel) { return Cancel && Cancel->load(std::memory_order_relaxed); }

// The query's text as a prepared matcher (its skip table built once, not for every cell).
class TCellMatcher {
 public:
  explicit TCellMatcher(const TFindQuery& Query)
      : FMatcher(Query.Text, Query.MatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive),
        FLength(Query.Text.size()) {}
  // The occurrences of a cell follow each other without overlapping.
  template <typename TVisit>
  void ForEach(QStringView Cell, TVisit Visit) const {
    if (Cell.size() < FLength) return;
    for (qsizetype At = FMatcher.indexIn(Cell, 0); At >= 0; At = FMatcher.indexIn(Cell, At + FLength))
      if (!Visit(int(At))) return;
  }
  qint64 Count(QStringView Cell, int Before = INT_MAX) const {
    qint64 N = 0;
    ForEach(Cell, [&](int At) { return At < Before && (++N, true); });
    return N;
  }
  // The first occurrence at or after From, or the last one before it.
  int Occurrence(QStringView Cell, int From, bool Forward) const {
    if (Forward) {
      if (Cell.size() < FLength) return -1;
      return int(FMatcher.indexIn(Cell, std::max(From, 0)));
    }
    int Last = -1;
    ForEach(Cell, [&](int At) { return At < From && (Last = At, true); });
    return Last;
  }
  int Length() const { return int(FLength); }

 private:
  QStringMatcher FMatcher;
  qsizetype FLength;
};

qint64 CountInRows(const TFindCells& Cells, const TFindQuery& Query, const TCellMatcher& Matcher, int First,
                   int End) {
  qint64 Count = 0;
  for (int Row = First; Row < End; ++Row)
    for (int Col = 1; Col <= 2; ++Col)
      if (Searches(Query, Col)) Count += Matcher.Count(Cells.Cell(Col, Row));
  return Count;
}

// Occurrences before Match in its block (from First on).
qint64 CountBefore(const TFindCells& Cells, const TFindQuery& Query, const TCellMatcher& Matcher, int First,
                   const TFindMatch& Match) {
  qint64 Before = CountInRows(Cells, Query, Matcher, First, Match.Row);
  for (int Col = 1; Col <= Match.Col; ++Col)
    if (Searches(Query, Col))
      Before += Matcher.Count(Cells.Cell(Col, Match.Row), Col < Match.Col ? INT_MAX : Match.Start);
  return Before;
}

// A place in the rows, ordered row, column, code unit.
struct TPlace {
  int Row = 0, Col = 0, Pos = 0;
  auto operator<=>(const TPlace&) const = default;
};

// What one block of rows holds: its occurrences counted, the first and the
// last, and the first at or after (the last before) the search's start.
struct TBlockScan {
  int First = 0;
  qint64 Count = 0;
  TFindMatch FirstMatch, LastMatch, FromStart;
};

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
  const TFindResult Result = FindAndCount(Cells, Query, From, Forward, Inclusive, Cancel);
  if (Wrapped) *Wrapped = Result.Wrapped;
  return Result.Match;
}

TFindResult FindAndCount(const TFindCells& Cells, const TFindQuery& Query, const TFindMatch& From, bool Forward,
                         bool Inclusive, const std::atomic_bool* Cancel) {
  TFindResult Result;
  Result.Query = Query;
  const int Rows = Cells.RowCount();
  if (Query.Text.isEmpty() || (!Query.Left && !Query.Right) || Rows <= 0) return Result;
  const TCellMatcher Matcher(Query);
  // Where the search starts: forward, occurrences at or after Start count;
  // backward, those before it. Without a start row, all of them.
  const bool HasStart = From.Row >= 1 && From.Row <= Rows;
  TPlace Start{From.Row, From.Col, 0};
  if (!HasStart) {
    Start = Forward ? TPlace{0, 0, 0} : TPlace{Rows + 1, 0, 0};
  } else if (From.Col < 1 || From.Col > 2) {
    Start = Forward ? TPlace{From.Row, 1, 0} : TPlace{From.Row, 2, INT_MAX};
  } else if (Forward) {
    Start.Pos = Inclusive ? From.Start : From.Start + std::max(From.Length, 1);
  } else {
    Start.Pos = Inclusive ? From.Start + 1 : From.Start;
  }
  std::vector<int> Firsts;
  for (int First = 1; First <= Rows; First += BlockRows) Firsts.push_back(First);
  const auto Scan = [&](int First) {
    TBlockScan Block;
    Block.First = First;
    if (Cancelled(Cancel)) return Block;
    const int End = std::min(Rows + 1, First + BlockRows);
    const int Length = Matcher.Length();
    for (int Row = First; Row < End; ++Row)
      for (int Col = 1; Col <= 2; ++Col) {
        if (!Searches(Query, Col)) continue;
        const QStringView Cell = Cells.Cell(Col, Row);
        int FirstAt = -1, LastAt = -1;
        qint64 Found = 0;
        Matcher.ForEach(Cell, [&](int At) {
          if (FirstAt < 0) FirstAt = At;
          LastAt = At;
          ++Found;
          return true;
        });
        if (Found == 0) continue;
        Block.Count += Found;
        if (!Block.FirstMatch.IsValid()) Block.FirstMatch = {Row, Col, FirstAt, Length};
        Block.LastMatch = {Row, Col, LastAt, Length};
        // Only the start's own cell is searched occurrence by occurrence;
        // every other cell lies wholly before or after the start.
        const TPlace Here{Row, Col, 0}, StartCell{Start.Row, Start.Col, 0};
        if (Here == StartCell) {
          const int At = Matcher.Occurrence(Cell, Start.Pos, Forward);
          if (At >= 0 && (!Forward || !Block.FromStart.IsValid())) Block.FromStart = {Row, Col, At, Length};
        } else if (Forward ? Here > StartCell : Here < StartCell) {
          if (!Forward)
            Block.FromStart = Block.LastMatch;
          else if (!Block.FromStart.IsValid())
            Block.FromStart = {Row, Col, FirstAt, Length};
        }
      }
    return Block;
  };
  // A worker of the pool may wait here: the blocking map runs blocks on this thread too.
  const QList<TBlockScan> Blocks = QtConcurrent::blockingMapped<QList<TBlockScan>>(QThreadPool::globalInstance(), Firsts, Scan);
  if (Cancelled(Cancel)) return Result;
  // The occurrence: the nearest one past the start in the search's
  // direction, else (wrapping) the first or last of all.
  int MatchBlock = -1;
  const int N = int(Blocks.size());
  for (int I = 0; I < N && MatchBlock < 0; ++I) {
    const int B = Forward ? I : N - 1 - I;
    if (Blocks[B].FromStart.IsValid()) MatchBlock = B;
  }
  if (MatchBlock >= 0) {
    Result.Match = Blocks[MatchBlock].FromStart;
  } else {
    for (int I = 0; I < N && MatchBlock < 0; ++I) {
      const int B = Forward ? I : N - 1 - I;
      if (Blocks[B].Count > 0) MatchBlock = B;
    }
    if (MatchBlock < 0) return Result;
    Result.Match = Forward ? Blocks[MatchBlock].FirstMatch : Blocks[MatchBlock].LastMatch;
    Result.Wrapped = HasStart;
  }
  for (const TBlockScan& Block : Blocks) Result.Total += Block.Count;
  qint64 Before = CountBefore(Cells, Query, Matcher, Blocks[MatchBlock].First, Result.Match);
  for (int B = 0; B < MatchBlock; ++B) Before += Blocks[B].Count;
  Result.Number = Before + 1;
  return Result;
}

TFindCount CountMatches(const TFindCells& Cells, const TFindQuery& Query, const TFindMatch& Match,
                        const std::atomic_bool* Cancel) {
  TFindCount Count;
  if (Query.Text.isEmpty() || (!Query.Left && !Query.Right)) return Count;
  const TCellMatcher Matcher(Query);
  const int Rows = Cells.RowCount();
  std::vector<int> Firsts;
  for (int First = 1; First <= Rows; First += BlockRows) Firsts.push_back(First);
  const auto CountBlock = [&](int First) {
    TFindCount Block;
    if (Cancelled(Cancel)) return Block;
    const int End = std::min(Rows + 1, First + BlockRows);
    Block.Total = CountInRows(Cells, Query, Matcher, First, End);
    if (!Match.IsValid()) return Block;
    if (End <= Match.Row)
      Block.Before = Block.Total;
    else if (First <= Match.Row)
      Block.Before = CountBefore(Cells, Query, Matcher, First, Match);
    return Block;
  };
  const auto Add = [](TFindCount& Sum, const TFindCount& Block) {
    Sum.Total += Block.Total;
    Sum.Before += Block.Before;
  };
  return QtConcurrent::blockingMappedReduced<TFindCount>(QThreadPool::globalInstance(), Firsts, CountBlock, Add);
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
  Start(Query, TFindMatch{std::max(StartRow, 1), 1, 0, 0}, true, true);
}

void TFindSession::Step(const TFindQuery& Query, bool Forward, int StartRow) {
  // The user moved on (Go to Line, a click, a difference step): the next
  // occurrence is looked for from there, not from the last one.
  if (!FLast.Match.IsValid() || FLast.Query != Query || FLast.Match.Row != std::max(StartRow, 1)) {
    Start(Query, TFindMatch{std::max(StartRow, 1), Forward ? 1 : 2, Forward ? 0 : INT_MAX - 1, 0}, Forward, true);
    return;
  }
  Start(Query, FLast.Match, Forward, false);
}

void TFindSession::SearchFrom(const TFindQuery& Query, const TFindMatch& From) { Start(Query, From, true, true); }

void TFindSession::RowsChanged() {
  // A search still running read the old rows: its result is dropped.
  if (FCancel) FCancel->store(true);
  ++FJob;
  FBusy = false;
  FLast = {};
  FCells.reset();
}

void TFindSession::Start(const TFindQuery& Query, const TFindMatch& From, bool Forward, bool Inclusive) {
  if (FCancel) FCancel->store(true);
  FCancel = std::make_shared<std::atomic_bool>(false);
  const int Job = ++FJob;
  FBusy = true;
  auto* Watcher = new QFutureWatcher<TFindResult>(this);
  connect(Watcher, &QFutureWatcherBase::finished, this, [this, Watcher, Job] {
    Watcher->deleteLater();
    if (!Watcher->isCanceled() && Watcher->future().resultCount() > 0) Finished(Watcher->result(), Job);
  });
  // The copy of the cells serves every search until the rows change.
  if (!FCells) FCells = std::make_shared<const TFindCells>(FWorkspace);
  // The search and the count in one pass over the rows, in blocks on the pool.
  Watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(),
                                       [Cells = FCells, Query, From, Forward, Inclusive, Cancel = FCancel] {
                                         return FindAndCount(*Cells, Query, From, Forward, Inclusive, Cancel.get());
                                       }));
}

void TFindSession::Finished(const TFindResult& Result, int Job) {
  if (Job != FJob) return;  // a newer search runs
  FBusy = false;
  FLast = Result;
  if (OnResult) OnResult(Result);
}
