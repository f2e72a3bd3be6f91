// One command at a time: a document comparison and a folder walk wait
// without blocking the event loop, a second command meanwhile is refused,
// both documents time out together, cancelling leaves everything as it was,
// and a background result that arrives meanwhile waits for the command's end.
#include "RowModel.h"
#include "DocumentComparisonTestServer.h"
#include "WorkspaceTestAccess.h"
#include "WorkspaceTestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

namespace {

class CommandModelTest : public WorkspaceFixture {
 protected:
  void SetUp() override {
    WorkspaceFixture::SetUp();
    ASSERT_TRUE(Server.Listen());
    W.SetTikaServer({Server.Url(), 5000});
    LeftText = WriteFile("left.txt", "kept\nleft\n");
    RightText = WriteFile("right.txt", "kept\nright\n");
    LeftPdf = WriteFile("left.pdf", "%PDF left");
    RightPdf = WriteFile("right.pdf", "%PDF right");
    ASSERT_TRUE(QDir().mkpath(Dir.filePath("L/sub")));
    ASSERT_TRUE(QDir().mkpath(Dir.filePath("R")));
    WriteFile("L/sub/a.txt", "a");
    WriteFile("R/b.txt", "b");
  }

  // A text comparison on screen, with an unsaved change and an undo
  // snapshot, and a status line of its own.
  void PreviousComparison() {
    W.CompareTextFiles(LeftText, RightText);
    Mutable(W).FUnsavedChanges = true;
    Mutable(W).FUndoStack.push_back({});
    View.SetStatusText("previous status");
    View.Calls.clear();
  }
  void ExpectPreviousComparison(const char* Name) {
    EXPECT_FALSE(W.IsCommandRunning()) << Name;
    EXPECT_FALSE(W.FolderMode()) << Name;
    EXPECT_EQ(W.LeftLines(), QStringList({"kept", "left"})) << Name;
    EXPECT_EQ(W.RightLines(), QStringList({"kept", "right"})) << Name;
    EXPECT_EQ(W.DiffItems().size(), 2u) << Name;
    EXPECT_EQ(W.LeftFileName(), LeftText) << Name;
    EXPECT_TRUE(W.UnsavedChanges()) << Name;
    EXPECT_EQ(W.UndoStack().size(), 1u) << Name;
    EXPECT_EQ(View.Status, "previous status") << Name;
    EXPECT_TRUE(View.CallsStartingWith("GridRowsChanged").isEmpty()) << Name;
    // No box but the question about the unsaved change.
    EXPECT_TRUE(View.CallsStartingWith("Message ").filter("Message Confirmation").size() ==
                View.CallsStartingWith("Message ").size())
        << Name;
    EXPECT_EQ(View.CallsStartingWith("Cursor ").last(), "Cursor Default") << Name;
    EXPECT_EQ(View.CallsStartingWith("Enable CancelCommand").last(), "Enable CancelCommand 0") << Name;
    EXPECT_EQ(View.CommandsBegun, View.CommandsEnded) << Name;
  }
  // Runs the event loop for Ms.
  static void Spin(int Ms) {
    QDeadlineTimer Deadline(Ms);
    while (!Deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }

  TStandInTika Server;
  QString LeftText, RightText, LeftPdf, RightPdf;
};

TEST_F(CommandModelTest, ASecondCommandWhileOneWaitsIsRefusedWithABeep) {
  struct TCase {
    const char* Name;
    TComparisonCommand Command;
    QString Left, Right;
  };
  const TCase Seconds[] = {
      {"text files", TComparisonCommand::TextFiles, LeftText, RightText},
      {"documents", TComparisonCommand::ComplexDocuments, LeftPdf, RightPdf},
      {"folders", TComparisonCommand::Folders, Dir.filePath("L"), Dir.filePath("R")},
      {"automatic", TComparisonCommand::Automatic, LeftText, RightText},
  };
  for (const bool FolderFirst : {false, true}) {
    for (const TCase& Second : Seconds) {
      const char* Name = Second.Name;
      PreviousComparison();
      Mutable(W).FUnsavedChanges = false;  // no question in the way
      Server.Requests.clear();
      Server.Answers = {TStandInTika::Silence(), TStandInTika::Silence()};
      int Completed = 0;
      if (FolderFirst)
        W.RunComparisonCommand(TComparisonCommand::Folders, Dir.filePath("L"), Dir.filePath("R"), [&] { ++Completed; });
      else
        W.RunComparisonCommand(TComparisonCommand::ComplexDocuments, LeftPdf, RightPdf, [&] { ++Completed; });
      ASSERT_TRUE(W.IsCommandWaiting()) << Name;
      View.Calls.clear();
      W.RunComparisonCommand(Second.Command, Second.Left, Second.Right, [&] { Completed += 10; });
      EXPECT_EQ(View.Calls, QStringList({"Beep"})) << Name;
      EXPECT_TRUE(W.IsCommandWaiting()) << Name;

      // The first one ends as one consistent comparison; the second never ran.
      if (FolderFirst) {
        ASSERT_TRUE(WaitForCommand()) << Name;
        EXPECT_TRUE(W.FolderMode()) << Name;
        EXPECT_EQ(W.GridRowCount(), 4) << Name;  // the header, sub/, sub/a.txt and b.txt
        EXPECT_EQ(Completed, 1) << Name;
      } else {
        W.CancelWaitingCommand();
        EXPECT_EQ(Completed, 0) << Name;
        EXPECT_EQ(W.LeftLines(), QStringList({"kept", "left"})) << Name;
        EXPECT_EQ(Server.Requests.size() <= 2, true) << Name;
      }
      EXPECT_FALSE(W.IsCommandRunning()) << Name;
    }
  }
}

TEST_F(CommandModelTest, BothDocumentsWaitAtOnceWhileTheEventLoopRuns) {
  // A server that accepts and never answers: both sides time out together,
  // after one read time-out, not one after the other.
  // Long enough that one wait and two waits in a row stay apart on a loaded machine.
  constexpr int TimeoutMs = 2500;
  W.SetTikaServer({Server.Url(), TimeoutMs});
  Server.Answers = {TStandInTika::Silence(), TStandInTika::Silence()};
  int Ticks = 0;
  QTimer Tick;
  QObject::connect(&Tick, &QTimer::timeout, [&] { ++Ticks; });
  Tick.start(10);
  QElapsedTimer Clock;
  Clock.start();
  W.CompareComplexDocuments(LeftPdf, RightPdf);
  EXPECT_TRUE(W.IsCommandWaiting());
  EXPECT_EQ(View.Status, "Extracting text: both documents...");
  EXPECT_EQ(W.WaitingCommandStatus(), "Extracting text: both documents...");
  ASSERT_TRUE(WaitForCommand());
  const qint64 Elapsed = Clock.elapsed();
  EXPECT_GE(Elapsed, TimeoutMs * 9 / 10);  // a coarse timer may fire up to 5 % early
  EXPECT_LT(Elapsed, 2 * TimeoutMs - 800) << "the sides waited one after the other";
  EXPECT_EQ(Server.Requests.size(), 2);
  // The event loop ran all along: the timer ticked at its pace.
  EXPECT_GT(Ticks, TimeoutMs / 10 / 2);
  const QStringList Messages = View.CallsStartingWith("Message ");
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_TRUE(Messages[0].startsWith("Message Warning: Comparison failed.\nLeft: Error: Read timed out.\nRight: Error: "
                                     "Read timed out."));
}

TEST_F(CommandModelTest, TheStatusLineSaysWhichDocumentIsStillAwaited) {
  Server.AnswerFor = [](const QByteArray& Request) {
    return Request.endsWith("left") ? TStandInTika::Text("left text") : TStandInTika::Silence();
  };
  W.CompareComplexDocuments(LeftPdf, RightPdf);
  QDeadlineTimer Deadline(5000);
  while (W.WaitingCommandStatus() == "Extracting text: both documents..." && !Deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  EXPECT_EQ(W.WaitingCommandStatus(), "Extracting text: right document...");
  W.CancelWaitingCommand();
  EXPECT_EQ(W.WaitingCommandStatus(), "");
}

TEST_F(CommandModelTest, CancelLeavesEverythingAsItWasAndALateResultIsDropped) {
  struct TCase {
    const char* Name;
    TComparisonCommand Command;
    QString Left, Right;
  };
  const TCase Cases[] = {
      {"documents", TComparisonCommand::ComplexDocuments, LeftPdf, RightPdf},
      {"folders", TComparisonCommand::Folders, Dir.filePath("L"), Dir.filePath("R")},
      {"automatic folders", TComparisonCommand::Automatic, Dir.filePath("L"), Dir.filePath("R")},
  };
  for (const TCase& Case : Cases) {
    PreviousComparison();
    const int Job = W.DiffRecomputeJobId();
    // The answers come, but only after the cancel.
    Server.Answers = {TStandInTika::After(100, TStandInTika::Text("new")),
                      TStandInTika::After(100, TStandInTika::Text("other"))};
    bool Completed = false;
    W.RunComparisonCommand(Case.Command, Case.Left, Case.Right, [&] { Completed = true; });
    ASSERT_TRUE(W.IsCommandWaiting()) << Case.Name;
    EXPECT_EQ(View.CallsStartingWith("Cursor ").last(), "Cursor Busy") << Case.Name;
    W.CancelWaitingCommand();
    Spin(400);
    EXPECT_FALSE(Completed) << Case.Name;
    EXPECT_EQ(W.DiffRecomputeJobId(), Job) << Case.Name;
    ExpectPreviousComparison(Case.Name);
  }
}

TEST_F(CommandModelTest, ABackgroundResultArrivingMeanwhileWaitsForTheCommandsEnd) {
  PreviousComparison();
  Mutable(W).FUnsavedChanges = false;
  // A change of the texts whose re-comparison comes back during the wait.
  Mutable(W).FRightLines[1] = "changed";
  W.SetDiffEngine([](const QStringList& L, const QStringList& R, const TDiffOptions& O) {
    QThread::msleep(50);
    return ComputeDiff(L, R, O);
  });
  W.RecomputeDiffAsync();
  Server.Answers = {TStandInTika::Silence(), TStandInTika::Silence()};
  W.RunComparisonCommand(TComparisonCommand::ComplexDocuments, LeftPdf, RightPdf);
  ASSERT_TRUE(W.IsCommandWaiting());
  View.Calls.clear();
  Spin(300);
  // Arrived, but nothing changed inside the command.
  EXPECT_TRUE(W.IsRecomputePending());
  EXPECT_TRUE(View.CallsStartingWith("GridRowsChanged").isEmpty());
  W.CancelWaitingCommand();
  // Installed at its end: the rows describe the current texts.
  EXPECT_FALSE(W.IsRecomputePending());
  EXPECT_EQ(W.DiffItems(), ComputeDiff(W.LeftLines(), W.RightLines(), W.DiffOptions()));
  EXPECT_EQ(View.CallsStartingWith("GridRowsChanged").size(), 1);
}

TEST_F(CommandModelTest, ADestroyedWorkspaceEndsItsWaitingCommandsQuietly) {
  Server.Answers = {TStandInTika::Silence(), TStandInTika::Silence()};
  for (const bool Folders : {false, true}) {
    TRecordingView DoomedView;
    auto Doomed = std::make_unique<TWorkspace>(DoomedView);
    Doomed->SetTikaServer({Server.Url(), 5000});
    if (Folders)
      Doomed->CompareFolders(Dir.filePath("L"), Dir.filePath("R"));
    else
      Doomed->CompareComplexDocuments(LeftPdf, RightPdf);
    ASSERT_TRUE(Doomed->IsCommandWaiting());
    Doomed.reset();
    Spin(100);  // nothing is delivered to the workspace that is gone
  }
}

}  // namespace
