// Files that change on disk while their comparison is shown: real files in a
// temporary folder, changed the way editors and other programs change them,
// with the event loop running until the notice settles.
#include "WorkspaceTestAccess.h"
#include "WorkspaceTestSupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <filesystem>
#include <functional>

namespace {

using enum TDiskSideChange;

class DiskChangesTest : public WorkspaceFixture {
 protected:
  void SetUp() override {
    WorkspaceFixture::SetUp();
    LeftFile = WriteFile("left.txt", "alpha\nbeta\ngamma\n");
    RightFile = WriteFile("right.txt", "alpha\nBETA\ngamma\n");
  }

  // The two files compared, the view's log started afresh.
  void Compare() {
    W.CompareTextFiles(LeftFile, RightFile);
    ASSERT_EQ(W.LeftLines(), QStringList({"alpha", "beta", "gamma"}));
    View.Calls.clear();
    View.Notices.clear();
  }

  // Runs the event loop until Done holds (false after TimeoutMs).
  static bool SpinUntil(const std::function<bool()>& Done, int TimeoutMs = 10000) {
    QDeadlineTimer Deadline(TimeoutMs);
    while (!Done()) {
      if (Deadline.hasExpired()) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      QThread::msleep(2);
    }
    return true;
  }
  // Runs the event loop for Ms: long enough for any change to have settled.
  static void SpinFor(int Ms) { SpinUntil([] { return false; }, Ms); }
  void SpinPastSettling() { SpinFor(W.DiskWatch().SettleMs() + 700); }
  bool WaitForNotice() {
    return SpinUntil([this] { return W.DiskChangeNotice().Shown(); });
  }
  int NoticesShown() const {
    return int(std::count_if(View.Notices.begin(), View.Notices.end(),
                             [](const TDiskChangeNotice& Notice) { return Notice.Shown(); }));
  }

  // An editor's save: the new text written beside the file, then renamed over it.
  static void SaveByRenaming(const QString& Path, const QByteArray& Bytes) {
    const QString Temporary = Path + QStringLiteral(".new~");
    QFile File(Temporary);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    ASSERT_EQ(File.write(Bytes), Bytes.size());
    File.close();
    std::error_code Error;
    std::filesystem::rename(Temporary.toStdString(), Path.toStdString(), Error);
    ASSERT_FALSE(Error) << Error.message();
  }
  static void WriteInPlace(const QString& Path, const QByteArray& Bytes) {
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(File.write(Bytes), Bytes.size());
  }

  QString LeftFile, RightFile;
};

TEST_F(DiskChangesTest, AnEditorsRenameAndReplaceSaveOffersReloadAndReloadReadsIt) {
  Compare();
  SaveByRenaming(LeftFile, "alpha\nbeta\ngamma\ndelta\n");
  ASSERT_TRUE(WaitForNotice());
  const TDiskChangeNotice Notice = W.DiskChangeNotice();
  EXPECT_EQ(Notice.Text, "The left file has changed on disk.");
  EXPECT_EQ(Notice.Left, Changed);
  EXPECT_EQ(Notice.Right, None);
  EXPECT_TRUE(Notice.ActionEnabled);
  EXPECT_FALSE(Notice.FolderMode);
  // Nothing is read until the user says so.
  EXPECT_EQ(W.LeftLines(), QStringList({"alpha", "beta", "gamma"}));

  W.RunDiskNoticeAction();
  EXPECT_EQ(W.LeftLines(), QStringList({"alpha", "beta", "gamma", "delta"}));
  EXPECT_EQ(W.RightLines(), QStringList({"alpha", "BETA", "gamma"}));
  EXPECT_EQ(W.DiffItems().size(), 4u);
  EXPECT_FALSE(W.DiskChangeNotice().Shown());
  EXPECT_FALSE(W.IsCommandRunning());
  EXPECT_TRUE(View.Status.startsWith("4 lines (left file) vs 3 lines (right file)."));

  // The file that took the old one's place is watched in its turn.
  SaveByRenaming(LeftFile, "replaced again\n");
  ASSERT_TRUE(WaitForNotice());
  EXPECT_EQ(W.DiskChangeNotice().Left, Changed);
}

TEST_F(DiskChangesTest, AChangeToEachSideOrBothIsNamedInTheNotice) {
  struct TCase {
    const char* Name;
    bool Left, Right;
    const char* Text;
  };
  const TCase Cases[] = {
      {"left", true, false, "The left file has changed on disk."},
      {"right", false, true, "The right file has changed on disk."},
      {"both", true, true, "Both files have changed on disk."},
  };
  for (const TCase& Case : Cases) {
    SetUp();
    Compare();
    if (Case.Left) WriteInPlace(LeftFile, "left changed in place\n");
    if (Case.Right) WriteInPlace(RightFile, "right changed in place\n");
    ASSERT_TRUE(WaitForNotice()) << Case.Name;
    SpinPastSettling();
    EXPECT_EQ(W.DiskChangeNotice().Text, Case.Text) << Case.Name;
    W.RunDiskNoticeAction();
    EXPECT_EQ(W.LeftLines().value(0), Case.Left ? "left changed in place" : "alpha") << Case.Name;
    EXPECT_EQ(W.RightLines().value(0), Case.Right ? "right changed in place" : "alpha") << Case.Name;
    EXPECT_FALSE(W.DiskChangeNotice().Shown()) << Case.Name;
  }
}

TEST_F(DiskChangesTest, ADeletedFileIsNamedItsLinesStayAndReloadIsOff) {
  Compare();
  ASSERT_TRUE(QFile::remove(RightFile));
  ASSERT_TRUE(WaitForNotice());
  EXPECT_EQ(W.DiskChangeNotice().Text, "The right file has been deleted; its lines stay in the window.");
  EXPECT_EQ(W.DiskChangeNotice().Right, Deleted);
  EXPECT_FALSE(W.DiskChangeNotice().ActionEnabled);

  // The action has nothing to read: a beep, and the lines stay.
  View.Calls.clear();
  W.RunDiskNoticeAction();
  EXPECT_EQ(View.CallsStartingWith("Beep").size(), 1);
  EXPECT_EQ(W.RightLines(), QStringList({"alpha", "BETA", "gamma"}));
  EXPECT_EQ(W.DiffItems().size(), 3u);

  // The other side changing too: Reload reads that one and keeps the deleted side's lines.
  WriteInPlace(LeftFile, "alpha\nbeta\n");
  ASSERT_TRUE(SpinUntil([this] { return W.DiskChangeNotice().Left == Changed; }));
  EXPECT_EQ(W.DiskChangeNotice().Text,
            "The left file has changed on disk. The right file has been deleted; its lines stay in the window.");
  EXPECT_TRUE(W.DiskChangeNotice().ActionEnabled);
  W.RunDiskNoticeAction();
  EXPECT_EQ(W.LeftLines(), QStringList({"alpha", "beta"}));
  EXPECT_EQ(W.RightLines(), QStringList({"alpha", "BETA", "gamma"}));
  EXPECT_EQ(W.DiskChangeNotice().Text, "The right file has been deleted; its lines stay in the window.");

  // Written back as it was read, the file is no news any more.
  WriteFile("right.txt", "alpha\nBETA\ngamma\n");
  ASSERT_TRUE(SpinUntil([this] { return !W.DiskChangeNotice().Shown(); }));
}

TEST_F(DiskChangesTest, SeveralQuickChangesGiveOneNotice) {
  Compare();
  // An editor that deletes the file and writes it anew, a few times over,
  // faster than the changes settle: one notice, and never "deleted" on the way.
  for (int I = 0; I < 5; ++I) {
    ASSERT_TRUE(QFile::remove(LeftFile));
    SpinFor(10);
    WriteInPlace(LeftFile, QByteArray("version ") + QByteArray::number(I) + '\n');
    SpinFor(20);
  }
  ASSERT_TRUE(WaitForNotice());
  SpinPastSettling();
  EXPECT_EQ(NoticesShown(), 1);
  EXPECT_EQ(W.DiskChangeNotice().Left, Changed);
  for (const TDiskChangeNotice& Notice : View.Notices) EXPECT_NE(Notice.Left, Deleted);
  W.RunDiskNoticeAction();
  EXPECT_EQ(W.LeftLines(), QStringList({"version 4"}));
}

TEST_F(DiskChangesTest, NoNoticeWhileTheBytesAreThoseRead) {
  struct TCase {
    const char* Name;
    std::function<void()> Change;
  };
  const TCase Cases[] = {
      {"a touch", [this] {
         QFile File(LeftFile);
         ASSERT_TRUE(File.open(QIODevice::ReadWrite));
         ASSERT_TRUE(File.setFileTime(QDateTime::currentDateTimeUtc().addSecs(60), QFileDevice::FileModificationTime));
       }},
      {"the same bytes saved by renaming", [this] { SaveByRenaming(LeftFile, "alpha\nbeta\ngamma\n"); }},
      {"a file beside it", [this] { WriteFile("other.txt", "unrelated"); }},
      {"our own save", [this] {
         Mutable(W).FLeftLines[1] = "edited";
         Mutable(W).FUnsavedChanges.Left = true;
         View.SaveFileName = LeftFile;
         W.SaveLeft();
         ASSERT_FALSE(W.LeftUnsavedChanges());
       }},
  };
  for (const TCase& Case : Cases) {
    SetUp();
    Compare();
    Case.Change();
    SpinPastSettling();
    EXPECT_EQ(NoticesShown(), 0) << Case.Name;
    EXPECT_FALSE(W.DiskChangeNotice().Shown()) << Case.Name;
    // A real change after it is still seen.
    WriteInPlace(LeftFile, "really changed\n");
    EXPECT_TRUE(WaitForNotice()) << Case.Name;
  }
}

// Bytes of the same size under the file's time: the time may say nothing
// (a write within one tick of the file system's clock, cp -p, touch -r), so
// only the bytes tell. The times are set by hand; one ahead of the clock
// stands for a file written just before it was read, however slow the run.
TEST_F(DiskChangesTest, ASameSizeEditIsSeenWhateverTheTimeSays) {
  const QDateTime Now = QDateTime::currentDateTimeUtc();
  struct TCase {
    const char* Name;
    QDateTime ReadAt, ChangedAt;
  };
  const TCase Cases[] = {
      {"read long after its time, changed at another time", Now.addSecs(-3600), Now.addSecs(-3590)},
      {"read within its time's tick, changed keeping the time", Now.addSecs(3600), Now.addSecs(3600)},
  };
  const auto SetTime = [](const QString& Path, const QDateTime& Time) {
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::ReadWrite));
    ASSERT_TRUE(File.setFileTime(Time, QFileDevice::FileModificationTime));
  };
  for (const TCase& Case : Cases) {
    SetUp();
    SetTime(LeftFile, Case.ReadAt);
    Compare();
    SpinPastSettling();
    ASSERT_FALSE(W.DiskChangeNotice().Shown()) << Case.Name;
    WriteInPlace(LeftFile, "alpha\nBETA\ngamma\n");
    SetTime(LeftFile, Case.ChangedAt);
    ASSERT_TRUE(WaitForNotice()) << Case.Name;
    EXPECT_EQ(W.DiskChangeNotice().Left, Changed) << Case.Name;
    W.RunDiskNoticeAction();
    EXPECT_EQ(W.LeftLines(), QStringList({"alpha", "BETA", "gamma"})) << Case.Name;
  }
}

TEST_F(DiskChangesTest, ReloadAsksFirstAboutThatSidesUnsavedChanges) {
  struct TCase {
    const char* Name;
    bool LeftUnsaved, RightUnsaved;
    bool Answer;
    bool Asked, Reloaded;
  };
  const TCase Cases[] = {
      {"the reloaded side's changes, kept", true, false, false, true, false},
      {"the reloaded side's changes, dropped", true, false, true, true, true},
      {"only the other side's changes", false, true, true, false, true},
      {"none", false, false, true, false, true},
  };
  for (const TCase& Case : Cases) {
    SetUp();
    Compare();
    Mutable(W).FLeftLines[0] = "left edit";
    Mutable(W).FRightLines[0] = "right edit";
    Mutable(W).FUnsavedChanges.Left = Case.LeftUnsaved;
    Mutable(W).FUnsavedChanges.Right = Case.RightUnsaved;
    WriteInPlace(LeftFile, "from disk\n");
    ASSERT_TRUE(WaitForNotice()) << Case.Name;
    View.Calls.clear();
    View.ConfirmAnswer = Case.Answer;
    W.RunDiskNoticeAction();
    const QStringList Asked = View.CallsStartingWith("Message Confirmation");
    EXPECT_EQ(Asked.size(), Case.Asked ? 1 : 0) << Case.Name;
    if (Case.Asked) {
      EXPECT_EQ(Asked.value(0), "Message Confirmation: Reload the left file from disk?\nCurrent changes will be lost.")
          << Case.Name;
    }
    EXPECT_EQ(W.LeftLines().value(0), Case.Reloaded ? "from disk" : "left edit") << Case.Name;
    EXPECT_EQ(W.LeftUnsavedChanges(), Case.Reloaded ? false : Case.LeftUnsaved) << Case.Name;
    // The other side keeps its text and its unsaved state.
    EXPECT_EQ(W.RightLines().value(0), "right edit") << Case.Name;
    EXPECT_EQ(W.RightUnsavedChanges(), Case.RightUnsaved) << Case.Name;
    EXPECT_EQ(W.DiskChangeNotice().Shown(), !Case.Reloaded) << Case.Name;
    EXPECT_FALSE(W.IsCommandRunning()) << Case.Name;
  }
}

// Reloading one side keeps the undo of the other side's changes; an undo
// then restores only that side, and the reloaded side stays as read. The
// reloaded side's own changes (given up in the question) are not undoable.
TEST_F(DiskChangesTest, ReloadKeepsTheUndoOfTheOtherSidesChanges) {
  struct TCase {
    const char* Name;
    bool LeftChanged;  // a change of the left side between the two right ones
    bool ReloadRight;  // both sides read again, not only the left one
    int UndoSteps;     // snapshots left after the reload
  };
  const TCase Cases[] = {
      {"the right side edited twice", false, false, 2},
      {"the left side edited between the right side's edits", true, false, 2},
      {"both sides read again", true, true, 0},
  };
  for (const TCase& Case : Cases) {
    SetUp();
    Compare();
    View.ConfirmAnswer = true;
    // Copy to Right on "beta": the right side's first change.
    View.SetGridSelection(2, 1);
    W.CopyToRight();
    W.FinishPendingRecompute();
    if (Case.LeftChanged) {
      W.BeginCellEdit(1, 1);
      View.EditorText = QStringLiteral("left edit");
      W.CommitCellEdit(true);
      W.FinishPendingRecompute();
    }
    // An edit of the right side's last line: its second change.
    W.BeginCellEdit(2, 3);
    View.EditorText = QStringLiteral("right edit");
    W.CommitCellEdit(true);
    W.FinishPendingRecompute();
    ASSERT_EQ(W.RightLines(), QStringList({"alpha", "beta", "right edit"})) << Case.Name;
    ASSERT_EQ(W.UndoStack().size(), Case.LeftChanged ? 3u : 2u) << Case.Name;

    WriteInPlace(LeftFile, "from disk\nbeta\n");
    if (Case.ReloadRight) WriteInPlace(RightFile, "right from disk\n");
    ASSERT_TRUE(SpinUntil([&] {
      return W.DiskChangeNotice().Left == Changed && (!Case.ReloadRight || W.DiskChangeNotice().Right == Changed);
    })) << Case.Name;
    W.RunDiskNoticeAction();
    ASSERT_EQ(W.LeftLines(), QStringList({"from disk", "beta"})) << Case.Name;
    EXPECT_EQ(W.UndoStack().size(), std::size_t(Case.UndoSteps)) << Case.Name;
    if (Case.UndoSteps == 0) continue;

    W.UndoLastChange();
    EXPECT_EQ(W.RightLines(), QStringList({"alpha", "beta", "gamma"})) << Case.Name;
    EXPECT_EQ(W.LeftLines(), QStringList({"from disk", "beta"})) << Case.Name << ": the reloaded side stays";
    EXPECT_FALSE(W.LeftUnsavedChanges()) << Case.Name;
    W.FinishPendingRecompute();
    W.UndoLastChange();
    EXPECT_EQ(W.RightLines(), QStringList({"alpha", "BETA", "gamma"})) << Case.Name;
    EXPECT_EQ(W.LeftLines(), QStringList({"from disk", "beta"})) << Case.Name;
    W.FinishPendingRecompute();
    View.Calls.clear();
    W.UndoLastChange();
    EXPECT_EQ(View.Calls, QStringList{"Beep"}) << Case.Name << ": nothing more to undo";
  }
}

TEST_F(DiskChangesTest, ReloadKeepsTheSelectedRowWhereItsTextStillMatches) {
  struct TCase {
    const char* Name;
    int Row, Col;
    QByteArray NewLeft;
    int ExpectedRow;
  };
  // Left a..f against right a..f: rows 1-6. The selection is on "d" (row 4).
  const TCase Cases[] = {
      {"lines inserted above, left column", 4, 1, "x\ny\na\nb\nc\nd\ne\nf\n", 6},
      {"lines inserted above, right column", 4, 2, "x\ny\na\nb\nc\nd\ne\nf\n", 6},
      {"lines removed above", 4, 1, "c\nd\ne\nf\n", 4},
      {"the line changed below it", 4, 1, "a\nb\nc\nd\ne\nF\n", 4},
      {"the text gone from the reloaded side, found on the other", 4, 1, "a\nb\nc\ne\nf\n", 4},
  };
  for (const TCase& Case : Cases) {
    SetUp();
    WriteFile("left.txt", "a\nb\nc\nd\ne\nf\n");
    WriteFile("right.txt", "a\nb\nc\nd\ne\nf\n");
    W.CompareTextFiles(LeftFile, RightFile);
    View.SetGridSelection(Case.Row, Case.Col);
    View.SetGridTopRow(2);
    WriteInPlace(LeftFile, Case.NewLeft);
    {
      // A time clearly apart from the one read: a same-size change inside
      // one tick of the file system's clock is not what this test is about.
      QFile Changed(LeftFile);
      ASSERT_TRUE(Changed.open(QIODevice::ReadWrite));
      ASSERT_TRUE(Changed.setFileTime(QDateTime::currentDateTimeUtc().addSecs(60), QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(WaitForNotice()) << Case.Name;
    W.RunDiskNoticeAction();
    EXPECT_EQ(View.SelectedRow, Case.ExpectedRow) << Case.Name;
    EXPECT_EQ(View.SelectedCol, Case.Col) << Case.Name;
    // The row stays where it stood in the view.
    EXPECT_EQ(View.TopRow, std::max(1, Case.ExpectedRow - 2)) << Case.Name;
    const TDiffItem* Item = W.ItemForRow(View.SelectedRow);
    ASSERT_NE(Item, nullptr) << Case.Name;
    EXPECT_EQ(W.RightLines().value(Item->RightIndex), "d") << Case.Name;
  }
}

TEST_F(DiskChangesTest, IgnoreHidesTheNoticeUntilTheFileChangesAgain) {
  Compare();
  WriteInPlace(LeftFile, "first change\n");
  ASSERT_TRUE(WaitForNotice());
  W.IgnoreDiskChanges();
  EXPECT_FALSE(W.DiskChangeNotice().Shown());
  EXPECT_EQ(W.LeftLines(), QStringList({"alpha", "beta", "gamma"}));

  // Nothing new about the file: a touch, a file beside it.
  WriteFile("other.txt", "unrelated");
  QFile Touched(LeftFile);
  ASSERT_TRUE(Touched.open(QIODevice::ReadWrite));
  ASSERT_TRUE(Touched.setFileTime(QDateTime::currentDateTimeUtc().addSecs(60), QFileDevice::FileModificationTime));
  Touched.close();
  SpinPastSettling();
  EXPECT_FALSE(W.DiskChangeNotice().Shown());

  WriteInPlace(LeftFile, "second change\n");
  ASSERT_TRUE(WaitForNotice());
  EXPECT_EQ(W.DiskChangeNotice().Left, Changed);

  // An ignored deletion stays ignored; the file coming back with new bytes is news.
  ASSERT_TRUE(QFile::remove(LeftFile));
  ASSERT_TRUE(SpinUntil([this] { return W.DiskChangeNotice().Left == Deleted; }));
  W.IgnoreDiskChanges();
  SpinPastSettling();
  EXPECT_FALSE(W.DiskChangeNotice().Shown());
  WriteInPlace(LeftFile, "back again\n");
  ASSERT_TRUE(WaitForNotice());
  EXPECT_EQ(W.DiskChangeNotice().Left, Changed);
}

TEST_F(DiskChangesTest, TheActionIsRefusedWhileACommandRuns) {
  Compare();
  WriteInPlace(LeftFile, "changed\n");
  ASSERT_TRUE(WaitForNotice());
  ASSERT_TRUE(QDir().mkpath(Dir.filePath("L")));
  ASSERT_TRUE(QDir().mkpath(Dir.filePath("R")));
  // The folder walk waits on its worker until the event loop runs again.
  W.CompareFolders(Dir.filePath("L"), Dir.filePath("R"));
  ASSERT_TRUE(W.IsCommandRunning());
  View.Calls.clear();
  W.RunDiskNoticeAction();
  EXPECT_EQ(View.CallsStartingWith("Beep").size(), 1);
  EXPECT_EQ(W.LeftLines(), QStringList({"alpha", "beta", "gamma"}));
  ASSERT_TRUE(WaitForCommand());
}

TEST_F(DiskChangesTest, AChangeUnderEitherFolderOffersRefresh) {
  struct TCase {
    const char* Name;
    std::function<void()> Change;
  };
  const TCase Cases[] = {
      {"a file written in place in a subfolder",
       [this] { WriteInPlace(Dir.filePath("FL/sub/a.txt"), "a, longer now"); } },
      {"a file added at the right root", [this] { WriteFile("FR/new.txt", "new"); }},
      {"a file deleted", [this] { ASSERT_TRUE(QFile::remove(Dir.filePath("FR/sub/a.txt"))); }},
  };
  for (const TCase& Case : Cases) {
    SetUp();
    QDir(Dir.filePath("FL")).removeRecursively();
    QDir(Dir.filePath("FR")).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(Dir.filePath("FL/sub")));
    ASSERT_TRUE(QDir().mkpath(Dir.filePath("FR/sub")));
    WriteFile("FL/sub/a.txt", "a");
    WriteFile("FR/sub/a.txt", "a");
    W.CompareFolders(Dir.filePath("FL"), Dir.filePath("FR"));
    ASSERT_TRUE(WaitForCommand()) << Case.Name;
    ASSERT_TRUE(W.FolderMode());
    const int RowsBefore = W.GridRowCount();
    SpinPastSettling();
    View.Notices.clear();
    ASSERT_FALSE(W.DiskChangeNotice().Shown()) << Case.Name;

    Case.Change();
    ASSERT_TRUE(WaitForNotice()) << Case.Name;
    EXPECT_EQ(W.DiskChangeNotice().Text, "Files in the compared folders have changed on disk.") << Case.Name;
    EXPECT_TRUE(W.DiskChangeNotice().FolderMode) << Case.Name;
    EXPECT_TRUE(W.DiskChangeNotice().ActionEnabled) << Case.Name;
    EXPECT_EQ(W.GridRowCount(), RowsBefore) << Case.Name;

    W.RunDiskNoticeAction();
    ASSERT_TRUE(WaitForCommand()) << Case.Name;
    EXPECT_FALSE(W.DiskChangeNotice().Shown()) << Case.Name;
    EXPECT_TRUE(W.HasDifferences()) << Case.Name;
  }
}

}  // namespace
