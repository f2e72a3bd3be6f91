// Find in the result rows: the order of the occurrences, the sides and the
// case, wrapping at the ends, the count and the place of an occurrence
// (also across the counting blocks), Go to Line's row for a line, and the
// session that runs the searches on the pool.
#include "FindText.h"
#include "WorkspaceTestAccess.h"
#include "WorkspaceTestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThreadPool>

#include <atomic>

namespace {

class FindTextTest : public WorkspaceFixture {
 protected:
  // Left "alpha beta alpha", right "Alpha" on a changed row; a left-only and
  // a right-only row; an equal row.
  void SetUp() override {
    WorkspaceFixture::SetUp();
    SideLines(W, TPane::Left) = Lines(QStringLiteral("alpha beta alpha,gone alpha,same"));
    SideLines(W, TPane::Right) = Lines(QStringLiteral("Alpha,new,same"));
    Mutable(W).FDiffItems = MakeItems({{0, 0, dkDifferent}, {1, -1, dkLeftOnly}, {-1, 1, dkRightOnly}, {2, 2, dkEqual}});
  }
  TFindMatch Next(const TFindQuery& Query, const TFindMatch& From, bool Forward = true, bool Inclusive = false,
                  bool* Wrapped = nullptr) {
    return FindNextMatch(TFindCells(W), Query, From, Forward, Inclusive, Wrapped);
  }
  // 100,000 equal rows: "needle" twice on left lines 7, 1007, ...; "NEEDLE"
  // on right lines 0, 5000, ...
  void FillManyRows() {
    QStringList Left, Right;
    TDiffItems Items;
    for (int I = 0; I < 100000; ++I) {
      Left.append(I % 1000 == 7 ? QStringLiteral("x needle %1 needle").arg(I) : QStringLiteral("line %1").arg(I));
      Right.append(I % 5000 == 0 ? QStringLiteral("NEEDLE") : QStringLiteral("other"));
      Items.push_back({I, I, dkEqual});
    }
    SideLines(W, TPane::Left) = Left;
    SideLines(W, TPane::Right) = Right;
    Mutable(W).FDiffItems = Items;
  }
  static TFindQuery Query(const char* Text, bool MatchCase = false, bool Left = true, bool Right = true) {
    return {QString::fromUtf8(Text), MatchCase, Left, Right};
  }
  // Runs the event loop until a session has reported Count results (bounded).
  static bool WaitFor(const std::vector<TFindResult>& Results, std::size_t Count) {
    QElapsedTimer Started;
    Started.start();
    while (Results.size() < Count && Started.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return Results.size() == Count;
  }
};

TEST_F(FindTextTest, OccurrencesFollowRowColumnAndPlaceInTheCell) {
  const TFindQuery Alpha = Query("alpha");
  const struct {
    const char* Name;
    TFindMatch From;
    bool Forward, Inclusive;
    TFindMatch Expected;
    bool Wrapped;
  } Cases[] = {
      {"from before the first row", {}, true, false, {1, 1, 0, 5}, false},
      {"the second in the same cell", {1, 1, 0, 5}, true, false, {1, 1, 11, 5}, false},
      {"then the right cell, any case", {1, 1, 11, 5}, true, false, {1, 2, 0, 5}, false},
      {"a left-only row", {1, 2, 0, 5}, true, false, {2, 1, 5, 5}, false},
      {"past the last one wraps to the first", {2, 1, 5, 5}, true, false, {1, 1, 0, 5}, true},
      {"inclusive keeps the start", {1, 1, 11, 5}, true, true, {1, 1, 11, 5}, false},
      {"backward within the cell", {1, 1, 11, 5}, false, false, {1, 1, 0, 5}, false},
      {"backward from the first wraps to the last", {1, 1, 0, 5}, false, false, {2, 1, 5, 5}, true},
      {"backward from after the last row", {}, false, false, {2, 1, 5, 5}, false},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    bool Wrapped = !Case.Wrapped;
    EXPECT_EQ(Next(Alpha, Case.From, Case.Forward, Case.Inclusive, &Wrapped), Case.Expected);
    EXPECT_EQ(Wrapped, Case.Wrapped);
  }
}

TEST_F(FindTextTest, CaseSidesAndTextsWithoutAnOccurrence) {
  EXPECT_EQ(Next(Query("Alpha", true), {}), (TFindMatch{1, 2, 0, 5}));
  EXPECT_EQ(Next(Query("alpha", false, false, true), {}), (TFindMatch{1, 2, 0, 5}));
  EXPECT_EQ(Next(Query("new", false, true, false), {}), TFindMatch());
  EXPECT_EQ(Next(Query("new", false, false, true), {}), (TFindMatch{3, 2, 0, 3}));
  for (const TFindQuery& Nothing : {Query("zeta"), Query(""), Query("alpha", false, false, false)}) {
    SCOPED_TRACE(Nothing.Text.toStdString());
    bool Wrapped = true;
    EXPECT_FALSE(Next(Nothing, {}, true, false, &Wrapped).IsValid());
    EXPECT_FALSE(Next(Nothing, {2, 1, 0, 5}, false).IsValid());
    EXPECT_EQ(CountMatches(TFindCells(W), Nothing, {}).Total, 0);
  }
}

TEST_F(FindTextTest, TheCountAndThePlaceOfAnOccurrence) {
  const TFindCells Cells(W);
  const TFindQuery Alpha = Query("alpha");
  EXPECT_EQ(CountMatches(Cells, Alpha, {}).Total, 4);
  const struct {
    TFindMatch Match;
    qint64 Before;
  } Cases[] = {{{1, 1, 0, 5}, 0}, {{1, 1, 11, 5}, 1}, {{1, 2, 0, 5}, 2}, {{2, 1, 5, 5}, 3}};
  for (const auto& Case : Cases) {
    const TFindCount Count = CountMatches(Cells, Alpha, Case.Match);
    EXPECT_EQ(Count.Total, 4);
    EXPECT_EQ(Count.Before, Case.Before) << Case.Match.Row << "/" << Case.Match.Col << "/" << Case.Match.Start;
  }
  EXPECT_EQ(CountMatches(Cells, Query("ALPHA", true), {}).Total, 0);
  EXPECT_EQ(CountMatches(Cells, Query("a", false, false, true), {}).Total, 3);  // "Alpha" twice, "same" once
}

// 100,000 rows, counted in blocks on the pool: the figures are those of one
// loop over the rows.
TEST_F(FindTextTest, ACountOverManyBlocksAddsUp) {
  FillManyRows();
  const TFindCells Cells(W);
  const TFindQuery Needle = Query("needle");
  const TFindMatch Middle = Next(Needle, {70001, 1, 0, 0}, true, true);
  ASSERT_EQ(Middle, (TFindMatch{70001, 2, 0, 6}));  // "NEEDLE" on the right of line 70000
  const TFindCount Count = CountMatches(Cells, Needle, Middle);
  EXPECT_EQ(Count.Total, 100 * 2 + 20);
  EXPECT_EQ(Count.Before, 70 * 2 + 14);  // left lines 7 ... 69007 twice, right lines 0 ... 65000
}

TEST_F(FindTextTest, TheRowOfALeftOrRightLine) {
  const struct {
    bool Left;
    int Line, Row;
  } Cases[] = {{true, 1, 1}, {true, 2, 2}, {true, 3, 4}, {false, 2, 3}, {false, 3, 4},
               {true, 0, 0}, {true, 4, 0}, {false, -1, 0}, {false, 9999, 0}};
  for (const auto& Case : Cases)
    EXPECT_EQ(RowForLine(W, Case.Left, Case.Line), Case.Row) << (Case.Left ? "left " : "right ") << Case.Line;
}

// The session reports the newest search with its place among all, and a
// step goes on from there without counting again.
TEST_F(FindTextTest, TheSessionSearchesAndStepsOnThePool) {
  TFindSession Session(W);
  std::vector<TFindResult> Results;
  Session.OnResult = [&](const TFindResult& Result) { Results.push_back(Result); };
  const auto WaitForResults = [&](std::size_t Count) { return WaitFor(Results, Count); };
  Session.Search(Query("alpha"), 2);
  ASSERT_TRUE(WaitForResults(1));
  EXPECT_EQ(Results.back().Match, (TFindMatch{2, 1, 5, 5}));
  EXPECT_EQ(Results.back().Number, 4);
  EXPECT_EQ(Results.back().Total, 4);
  Session.Step(Query("alpha"), true, 2);
  ASSERT_TRUE(WaitForResults(2));
  EXPECT_TRUE(Results.back().Wrapped);
  EXPECT_EQ(Results.back().Number, 1);
  Session.Step(Query("alpha"), false, 1);
  ASSERT_TRUE(WaitForResults(3));
  EXPECT_EQ(Results.back().Number, 4);
  // Only the newest of two searches is reported.
  Session.Search(Query("beta"), 1);
  Session.Search(Query("zeta"), 1);
  ASSERT_TRUE(WaitForResults(4));
  QCoreApplication::processEvents();
  EXPECT_EQ(Results.size(), 4u);
  EXPECT_EQ(Results.back().Query.Text, QStringLiteral("zeta"));
  EXPECT_FALSE(Results.back().Match.IsValid());
  EXPECT_FALSE(Session.Busy());
}

// A step goes on from the last occurrence while the selected row is its
// row; once the user has moved to another row, it starts from that row.
TEST_F(FindTextTest, AStepStartsFromTheSelectedRowOnceTheUserMovedOn) {
  const struct {
    const char* Name;
    int SearchRow;  // the search that found the last occurrence starts here
    int StepRow;    // the selected row when stepping
    bool Forward;
    TFindMatch Expected;
    bool Wrapped;
  } Cases[] = {
      {"still on the occurrence's row: the next one", 1, 1, true, {1, 1, 11, 5}, false},
      {"still there, backward: the one before, round the start", 1, 1, false, {2, 1, 5, 5}, true},
      {"moved down: from the selected row on", 1, 2, true, {2, 1, 5, 5}, false},
      {"moved below the last one: round to the first", 1, 3, true, {1, 1, 0, 5}, true},
      {"moved up, backward: from the selected row's end", 2, 1, false, {1, 2, 0, 5}, false},
      {"moved down, backward: the last one at or above it", 1, 4, false, {2, 1, 5, 5}, false},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TFindSession Session(W);
    std::vector<TFindResult> Results;
    Session.OnResult = [&](const TFindResult& Result) { Results.push_back(Result); };
    const auto WaitForResults = [&](std::size_t Count) { return WaitFor(Results, Count); };
    Session.Search(Query("alpha"), Case.SearchRow);
    ASSERT_TRUE(WaitForResults(1));
    ASSERT_EQ(Results.back().Match.Row, Case.SearchRow);
    Session.Step(Query("alpha"), Case.Forward, Case.StepRow);
    ASSERT_TRUE(WaitForResults(2));
    EXPECT_EQ(Results.back().Match, Case.Expected);
    EXPECT_EQ(Results.back().Wrapped, Case.Wrapped);
  }
}

// Once the rows change, a search still running on the old ones reports nothing.
TEST_F(FindTextTest, ASearchOnRowsThatChangedIsDropped) {
  TFindSession Session(W);
  std::vector<TFindResult> Results;
  Session.OnResult = [&](const TFindResult& Result) { Results.push_back(Result); };
  Session.Search(Query("alpha"), 1);
  Session.RowsChanged();
  EXPECT_FALSE(Session.Busy());
  QThreadPool::globalInstance()->waitForDone();
  QCoreApplication::processEvents();
  EXPECT_TRUE(Results.empty());
  EXPECT_FALSE(Session.Last().Match.IsValid());
}

// A search runs on the pool and scans its blocks of rows there: on a pool
// of one thread (a one-core machine) it must still answer, and the pool
// must be free afterwards.
TEST_F(FindTextTest, TheSessionAnswersOnAPoolOfOneThread) {
  FillManyRows();
  QThreadPool& Pool = *QThreadPool::globalInstance();
  const int Threads = Pool.maxThreadCount();
  Pool.setMaxThreadCount(1);
  TFindSession Session(W);
  std::vector<TFindResult> Results;
  Session.OnResult = [&](const TFindResult& Result) { Results.push_back(Result); };
  Session.Search(Query("needle"), 70001);
  QElapsedTimer Started;
  Started.start();
  while (Results.empty() && Started.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  ASSERT_EQ(Results.size(), 1u);
  EXPECT_EQ(Results[0].Match, (TFindMatch{70001, 2, 0, 6}));
  EXPECT_EQ(Results[0].Number, 70 * 2 + 14 + 1);
  EXPECT_EQ(Results[0].Total, 100 * 2 + 20);
  // The count from a task of the same pool, too.
  const TFindCells Cells(W);
  std::atomic<qint64> Total{-1};
  Pool.start([&] { Total = CountMatches(Cells, Query("needle"), {}).Total; });
  EXPECT_TRUE(Pool.waitForDone(30000));
  EXPECT_EQ(Total.load(), 100 * 2 + 20);
  Pool.setMaxThreadCount(Threads);
}

}  // namespace
