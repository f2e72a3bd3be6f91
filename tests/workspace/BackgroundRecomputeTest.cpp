// The background re-comparison: only the newest job's result is installed, a
// comparison drops results still on their way, the cursor shows the pending
// job, a destroyed workspace drops its results, and commands issued while a
// job is pending never look lines up through items of other texts.
#include "RowModel.h"
#include "WorkspaceTestAccess.h"
#include "WorkspaceTestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <map>
#include <memory>
#include <mutex>

namespace {

// An engine whose jobs wait until the test lets them go: one gate per right
// text (its lines joined by commas), whatever order the workers take them in.
class TGatedEngine {
 public:
  TDiffEngine Engine() {
    return [this](const QStringList& L, const QStringList& R, const TDiffOptions& O) {
      Gate(R.join(QLatin1Char(',')))->acquire();
      return ComputeDiff(L, R, O);
    };
  }
  void Release(const QString& Right) { Gate(Right)->release(); }

 private:
  std::shared_ptr<QSemaphore> Gate(const QString& Right) {
    std::lock_guard Lock(FMutex);
    auto& Found = FGates[Right];
    if (!Found) Found = std::make_shared<QSemaphore>();
    return Found;
  }
  std::mutex FMutex;
  std::map<QString, std::shared_ptr<QSemaphore>> FGates;
};

// An engine that takes its time, so that every command below meets a pending job.
TDiffEngine SlowEngine() {
  return [](const QStringList& L, const QStringList& R, const TDiffOptions& O) {
    QThread::msleep(100);
    return ComputeDiff(L, R, O);
  };
}

// Runs the event loop until Done or the time-out.
template <typename TDone>
bool ProcessEventsUntil(TDone Done, int TimeoutMs = 5000) {
  QDeadlineTimer Deadline(TimeoutMs);
  while (!Done()) {
    if (Deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  return true;
}

class BackgroundRecomputeTest : public WorkspaceFixture {
 protected:
  // Every job started here is finished before the fixture goes.
  void TearDown() override { QThreadPool::globalInstance()->waitForDone(); }
};

TEST_F(BackgroundRecomputeTest, InstallsTheResultWithCursorAndStatistics) {
  CompareLines(QStringLiteral("a,b"), QStringLiteral("a,b"));
  Mutable(W).FRightLines[1] = QStringLiteral("x");
  W.RecomputeDiffAsync();
  EXPECT_TRUE(W.IsRecomputePending());
  EXPECT_EQ(View.Calls, QStringList{QStringLiteral("Cursor AppStarting")});
  ASSERT_TRUE(ProcessEventsUntil([&] { return !W.IsRecomputePending(); }));
  EXPECT_EQ(W.DiffItems(), ComputeDiff(W.LeftLines(), W.RightLines(), W.DiffOptions()));
  ASSERT_EQ(View.Calls.size(), 4);
  EXPECT_EQ(View.Calls[1], QStringLiteral("GridRowsChanged"));
  EXPECT_EQ(View.Calls[2], QStringLiteral("Cursor Default"));
  EXPECT_TRUE(View.Calls[3].startsWith(QStringLiteral("Status: 2 lines (left file) vs 2 lines (right file).")));
}

TEST_F(BackgroundRecomputeTest, EmptyTextsStillRunAndGiveTheBlankRow) {
  W.RecomputeDiffAsync();
  ASSERT_TRUE(ProcessEventsUntil([&] { return !W.IsRecomputePending(); }));
  EXPECT_TRUE(W.DiffItems().empty());
  EXPECT_EQ(W.GridRowCount(), 2);
  EXPECT_TRUE(View.Calls.last().endsWith(QStringLiteral("No comparable lines.")));
}

TEST_F(BackgroundRecomputeTest, OnlyTheNewestJobIsInstalled) {
  TGatedEngine Gated;
  W.SetDiffEngine(Gated.Engine());
  CompareLines(QStringLiteral("a"), QStringLiteral("a"));
  Mutable(W).FRightLines = Lines("b");
  W.RecomputeDiffAsync();  // job 1: a | b
  Mutable(W).FRightLines = Lines("a,c");
  W.RecomputeDiffAsync();  // job 2: a | a, c

  Gated.Release(QStringLiteral("a,c"));
  ASSERT_TRUE(ProcessEventsUntil([&] { return !W.IsRecomputePending(); }));
  const TDiffItems Newest = W.DiffItems();
  EXPECT_EQ(Newest, ComputeDiff(Lines("a"), Lines("a,c"), {}));

  // The first job's result arrives late and is dropped.
  View.Calls.clear();
  Gated.Release(QStringLiteral("b"));
  QThreadPool::globalInstance()->waitForDone();
  QCoreApplication::processEvents();
  EXPECT_EQ(W.DiffItems(), Newest);
  EXPECT_TRUE(View.Calls.isEmpty()) << View.Calls.join(QStringLiteral("; ")).toStdString();
}

TEST_F(BackgroundRecomputeTest, AComparisonDropsAResultOnItsWay) {
  TGatedEngine Gated;
  W.SetDiffEngine(Gated.Engine());
  CompareLines(QStringLiteral("a"), QStringLiteral("b"));
  W.RecomputeDiffAsync();
  const QString LeftFile = WriteFile(QStringLiteral("l.txt"), "one\r\ntwo\r\n");
  const QString RightFile = WriteFile(QStringLiteral("r.txt"), "one\r\n");
  W.CompareTextFiles(LeftFile, RightFile);
  const TDiffItems Compared = W.DiffItems();
  EXPECT_FALSE(W.IsRecomputePending());

  Gated.Release(QStringLiteral("b"));
  QThreadPool::globalInstance()->waitForDone();
  View.Calls.clear();
  QCoreApplication::processEvents();
  EXPECT_EQ(W.DiffItems(), Compared);
  EXPECT_TRUE(View.Calls.isEmpty());
}

TEST_F(BackgroundRecomputeTest, AFailingJobLeavesTheRowsAndCommandsComputeAgain) {
  W.SetDiffEngine([](const QStringList&, const QStringList&, const TDiffOptions&) -> TDiffItems {
    throw std::bad_alloc();
  });
  CompareLines(QStringLiteral("a"), QStringLiteral("a"));
  Mutable(W).FRightLines = Lines("b");
  W.RecomputeDiffAsync();
  QThreadPool::globalInstance()->waitForDone();
  QCoreApplication::processEvents();
  EXPECT_TRUE(W.IsRecomputePending()) << "no result was installed";
  EXPECT_EQ(View.Calls, QStringList{QStringLiteral("Cursor AppStarting")});

  // A command that needs the items computes them itself.
  W.FinishPendingRecompute();
  EXPECT_FALSE(W.IsRecomputePending());
  EXPECT_EQ(W.DiffItems(), ComputeDiff(Lines("a"), Lines("b"), {}));
}

TEST_F(BackgroundRecomputeTest, AResultForADestroyedWorkspaceIsDropped) {
  TGatedEngine Gated;
  auto Doomed = std::make_unique<TWorkspace>(View);
  Doomed->SetDiffEngine(Gated.Engine());
  Doomed->RecomputeDiffAsync();  // still running when the workspace goes
  Mutable(*Doomed).FRightLines = Lines("z");
  Doomed->RecomputeDiffAsync();
  Gated.Release(QStringLiteral("z"));  // finished and queued, most likely, before the workspace goes
  QThread::msleep(50);
  Doomed.reset();
  Gated.Release(QString());
  QThreadPool::globalInstance()->waitForDone();
  View.Calls.clear();
  QCoreApplication::processEvents();
  EXPECT_TRUE(View.Calls.isEmpty()) << View.Calls.join(QStringLiteral("; ")).toStdString();
}

TEST_F(BackgroundRecomputeTest, ANewerJobCancelsTheOlderOnesNotYetStarted) {
  // One worker: the first job runs (held at its gate), the next ones queue.
  QThreadPool& Pool = *QThreadPool::globalInstance();
  const int Threads = Pool.maxThreadCount();
  Pool.setMaxThreadCount(1);
  TGatedEngine Gated;
  QStringList Ran;
  std::mutex RanMutex;
  const TDiffEngine Gate = Gated.Engine();
  W.SetDiffEngine([&](const QStringList& L, const QStringList& R, const TDiffOptions& O) {
    {
      std::lock_guard Lock(RanMutex);
      Ran << R.join(QLatin1Char(','));
    }
    return Gate(L, R, O);
  });
  CompareLines("a", "a");
  const auto Started = [&] {
    std::lock_guard Lock(RanMutex);
    return !Ran.isEmpty();
  };
  for (const char* Right : {"running", "queued", "newest"}) {
    Mutable(W).FRightLines = Lines(QLatin1String(Right));
    W.RecomputeDiffAsync();
    // The first one holds the only worker before the next are queued.
    ASSERT_TRUE(ProcessEventsUntil(Started));
  }
  for (const char* Right : {"running", "queued", "newest"}) Gated.Release(QLatin1String(Right));
  ASSERT_TRUE(ProcessEventsUntil([&] { return !W.IsRecomputePending(); }));
  Pool.waitForDone();
  Pool.setMaxThreadCount(Threads);
  // The queued one never ran; the running one's result was dropped.
  EXPECT_EQ(Ran, QStringList({"running", "newest"}));
  EXPECT_EQ(W.DiffItems(), ComputeDiff(Lines("a"), Lines("newest"), {}));
}

// The safe rule: a command issued while a job is pending first installs the
// newest result (waiting for it), so it looks lines up through items of the
// current texts. Each scenario runs once with a slow engine and once with
// every result installed before the next command; both must end alike.
class PendingJobCommandsTest : public BackgroundRecomputeTest {
 protected:
  struct TOutcome {
    QStringList Left, Right, EditorTexts;
    bool operator==(const TOutcome&) const = default;
  };
  TOutcome Run(const std::function<void()>& Scenario, bool Slow) {
    W.SetDiffEngine(Slow ? SlowEngine() : TDiffEngine(ComputeDiff));
    FSettleBetween = !Slow;
    Scenario();
    W.FinishPendingRecompute();
    return {W.LeftLines(), W.RightLines(), View.CallsStartingWith(QStringLiteral("ShowCellEditor"))};
  }
  // Between two commands: nothing while the engine is slow, else the result.
  void Between() {
    if (FSettleBetween) {
      ASSERT_TRUE(ProcessEventsUntil([&] { return !W.IsRecomputePending(); }));
    }
  }
  bool FSettleBetween = false;
};

TEST_F(PendingJobCommandsTest, CopyAfterTheTextsShrank) {
  // a|a, b|-, c|-, d|-, e|-: after Copy All to Left the old rows 2-5 point
  // past the end of the left side.
  const auto Scenario = [&] {
    CompareLines(QStringLiteral("a,b,c,d,e"), QStringLiteral("a"));
    W.CopyAllToLeft();
    EXPECT_TRUE(W.IsRecomputePending());
    Between();
    View.SelectedRow = 4;
    W.CopyToRight();
    Between();
    View.SelectedRow = 1;
    W.CopyToLeft();
  };
  const TOutcome Slow = Run(Scenario, true);
  const TOutcome Settled = Run(Scenario, false);
  EXPECT_EQ(Slow, Settled);
  EXPECT_EQ(Slow.Left, Lines("a"));
  EXPECT_EQ(Slow.Right, Lines("a"));
}

TEST_F(PendingJobCommandsTest, EditOpensAndCommitsOnTheCurrentLine) {
  // x|-, a|a, b|b; after Copy to Right on row 1 the old row 3 names right
  // line 1 ("a"), the current one right line 2 ("b").
  const auto Scenario = [&] {
    CompareLines(QStringLiteral("x,a,b"), QStringLiteral("a,b"));
    View.SelectedRow = 1;
    W.CopyToRight();
    Between();
    W.BeginCellEdit(2, 3);
    View.EditorText = QStringLiteral("B");
    W.CommitCellEdit(true);
    Between();
    W.BeginCellEdit(1, 1);
  };
  const TOutcome Slow = Run(Scenario, true);
  const TOutcome Settled = Run(Scenario, false);
  EXPECT_EQ(Slow, Settled);
  EXPECT_EQ(Slow.Right, Lines("x,a,B"));
  EXPECT_EQ(Slow.EditorTexts,
            QStringList({QStringLiteral("ShowCellEditor 2 3: b"), QStringLiteral("ShowCellEditor 1 1: x")}));
}

TEST_F(PendingJobCommandsTest, UndoThenNavigateAndCopy) {
  const auto Scenario = [&] {
    CompareLines(QStringLiteral("a,b,c,d"), QStringLiteral("a,c"));
    W.CopyAllToRight();
    Between();
    W.UndoLastChange();
    Between();
    View.SelectedRow = 1;
    W.GoToNextDifference();  // row 2, the block b|- (a|a, b|-, c|c, d|-)
    W.CopyToRight();
  };
  const TOutcome Slow = Run(Scenario, true);
  const TOutcome Settled = Run(Scenario, false);
  EXPECT_EQ(Slow, Settled);
  EXPECT_EQ(Slow.Right, Lines("a,b,c"));
}

TEST_F(PendingJobCommandsTest, ACommandWaitsOnlyWhenAJobIsPending) {
  W.SetDiffEngine(SlowEngine());
  CompareLines(QStringLiteral("a,b"), QStringLiteral("a,c"));
  View.SelectedRow = 2;
  W.CopyToRight();  // starts a job and returns at once
  EXPECT_TRUE(W.IsRecomputePending());
  W.GoToFirstDifference();  // waits for it
  EXPECT_FALSE(W.IsRecomputePending());
  EXPECT_EQ(View.CallsStartingWith(QStringLiteral("Cursor")),
            QStringList({QStringLiteral("Cursor AppStarting"), QStringLiteral("Cursor Default")}));
}

}  // namespace
