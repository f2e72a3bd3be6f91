#pragma once
// Find in the result rows and Go to Line: the texts of columns 1 and 2 (in
// folder mode the relative paths) searched for a text, on the shared thread
// pool so that a large result does not hold up the window.

#include "RowModel.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <atomic>
#include <functional>
#include <memory>

class TWorkspace;

struct TFindQuery {
  QString Text;
  bool MatchCase = false;
  bool Left = true;   // column 1
  bool Right = true;  // column 2
  friend bool operator==(const TFindQuery&, const TFindQuery&) = default;
};

// One occurrence of the text: grid row (1-based data row), column (1 or 2)
// and the code units it covers in that cell. Occurrences in a cell do not overlap.
struct TFindMatch {
  int Row = 0;
  int Col = 0;
  int Start = 0;
  int Length = 0;
  bool IsValid() const { return Row > 0; }
  friend bool operator==(const TFindMatch&, const TFindMatch&) = default;
};

// A copy of the cells a search reads (implicitly shared lists, so copying is
// cheap), safe to read on a worker thread while the workspace goes on.
class TFindCells {
 public:
  TFindCells() = default;
  explicit TFindCells(const TWorkspace& Workspace);
  // Data rows 1 ... RowCount().
  int RowCount() const { return int(FItems ? FItems->size() : 0); }
  QStringView Cell(int Col, int Row) const;

 private:
  QStringList FLeft;
  QStringList FRight;
  std::shared_ptr<const TDiffItems> FItems;
  bool FFolderMode = false;
};

// What one search found.
struct TFindResult {
  TFindQuery Query;
  TFindMatch Match;  // invalid: nothing found
  bool Wrapped = false;
  qint64 Number = 0;  // 1-based place of Match among all
  qint64 Total = 0;
};

// The occurrence after From (Forward) or before it, in row, column and cell
// order, wrapping around at the ends (Wrapped then true). With Inclusive an
// occurrence starting at From itself counts; From with Row 0 starts before
// the first row (or after the last one going backward). An invalid match
// when there is none, or the query is empty or searches neither side.
TFindMatch FindNextMatch(const TFindCells& Cells, const TFindQuery& Query, const TFindMatch& From, bool Forward,
                         bool Inclusive, bool* Wrapped = nullptr, const std::atomic_bool* Cancel = nullptr);

// The same occurrence with its place among all and their count, in one
// pass over blocks of rows on the pool.
TFindResult FindAndCount(const TFindCells& Cells, const TFindQuery& Query, const TFindMatch& From, bool Forward,
                         bool Inclusive, const std::atomic_bool* Cancel = nullptr);

// All occurrences, and how many stand before Match (so Match is number
// Before + 1). Counted in blocks of rows on the pool.
struct TFindCount {
  qint64 Total = 0;
  qint64 Before = 0;
};
TFindCount CountMatches(const TFindCells& Cells, const TFindQuery& Query, const TFindMatch& Match,
                        const std::atomic_bool* Cancel = nullptr);

// The grid row that shows line LineNumber (1-based) of the left or right
// text; 0 when that side has no such line. In folder mode the row itself.
int RowForLine(const TWorkspace& Workspace, bool Left, int LineNumber);


// The searches of the Find bar: each runs on the pool over a copy of the
// cells; only the newest one's result is reported (queued to the thread that
// owns the session). The count is kept for the next step while the query
// and the rows stay the same.
class TFindSession : public QObject {
 public:
  explicit TFindSession(const TWorkspace& Workspace);
  ~TFindSession() override;

  // Reported with every newest result.
  std::function<void(const TFindResult&)> OnResult;

  // The first occurrence from the start of StartRow on (typing, a changed option).
  void Search(const TFindQuery& Query, int StartRow);
  // The occurrence after (Forward) or before the current one while StartRow
  // (the selected row) is still its row; else the first occurrence from the
  // start of StartRow on (the last one from its end backward).
  void Step(const TFindQuery& Query, bool Forward, int StartRow);
  // The first occurrence at or after From (the count taken again where the
  // mark was, once the rows changed).
  void SearchFrom(const TFindQuery& Query, const TFindMatch& From);
  // The rows changed: the last result, its count and the copy of the cells
  // no longer hold. Every change of the rows must be told.
  void RowsChanged();
  // A search runs.
  bool Busy() const { return FBusy; }
  const TFindResult& Last() const { return FLast; }

 private:
  void Start(const TFindQuery& Query, const TFindMatch& From, bool Forward, bool Inclusive);
  void Finished(const TFindResult& Result, int Job);

  const TWorkspace& FWorkspace;
  int FJob = 0;
  bool FBusy = false;
  TFindResult FLast;
  std::shared_ptr<std::atomic_bool> FCancel;
  std::shared_ptr<const TFindCells> FCells;
};
