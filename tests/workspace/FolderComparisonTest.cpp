// Folder comparison on real trees in a temporary folder: the union and its
// order, kinds by size, the " new" marker, links, loops, the workspace's
// state and messages afterwards, and the progress of a long walk.
#include "CommandError.h"
#include "FolderComparison.h"
#include "WorkspaceTestAccess.h"
#include "WorkspaceTestSupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

#include <chrono>
#include <unistd.h>

namespace {

// 2020-01-01 and a day later, UTC.
const QDateTime Older = QDateTime(QDate(2020, 1, 1), QTime(12, 0), Qt::UTC);
const QDateTime Newer = Older.addDays(1);

class FolderComparisonTest : public WorkspaceFixture {
 protected:
  // Writes Bytes to Relative (parts joined by '/') below the temporary
  // folder, creating its folders, and sets its last-write time when given.
  QString Put(const QString& Relative, const QByteArray& Bytes, const QDateTime& Time = {}) {
    const QString Path = Dir.filePath(Relative);
    EXPECT_TRUE(QDir().mkpath(QFileInfo(Path).absolutePath()));
    QFile File(Path);
    EXPECT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
    EXPECT_EQ(File.write(Bytes), Bytes.size());
    File.flush();  // so that closing writes nothing after the time is set
    if (Time.isValid()) {
      EXPECT_TRUE(File.setFileTime(Time, QFileDevice::FileModificationTime));
    }
    return Path;
  }
  QString Folder(const QString& Relative) {
    const QString Path = Dir.filePath(Relative);
    EXPECT_TRUE(QDir().mkpath(Path));
    return Path;
  }
  void Link(const QString& Target, const QString& LinkRelative) {
    ASSERT_EQ(symlink(Target.toLocal8Bit().constData(), Dir.filePath(LinkRelative).toLocal8Bit().constData()), 0);
  }
  // "kind|left cell|right cell" per item, in order.
  static QStringList Rows(const TFolderComparison& C) {
    QStringList Rows;
    for (std::size_t I = 0; I < C.Items.size(); ++I)
      Rows << QStringLiteral("%1|%2|%3").arg(KindName(C.Items[I].Kind), C.LeftCells[qsizetype(I)], C.RightCells[qsizetype(I)]);
    return Rows;
  }
  static QString KindName(TDiffKind Kind) {
    switch (Kind) {
      case dkEqual: return "equal";
      case dkLeftOnly: return "left";
      case dkRightOnly: return "right";
      case dkDifferent: return "different";
    }
    return "?";
  }
  static QString P(QString Relative) { return Relative.replace('/', QDir::separator()); }
};

TEST_F(FolderComparisonTest, UnionInOrderWithKindsMarkersAndIndexes) {
  Put("L/a.txt", "same", Older);
  Put("R/a.txt", "SAME", Newer);  // same size, other contents: equal
  Put("L/Readme.TXT", "left", Older);
  Put("R/readme.txt", "right!", Newer);  // one entry, the left spelling, right newer
  Put("L/sub/b.txt", "12345", Newer);
  Put("R/sub/b.txt", "123", Older);
  Put("L/z.txt", "zz", Older);
  Put("R/z.txt", "zzz", Older);  // same time: no marker
  Put("L/x", "file x");
  Put("R/x/y.txt", "in folder x");
  Put("L/only-left.txt", "l", Older);
  Put("R/Only-Right.txt", "r", Newer);
  Put("L/.hidden", "h");
  Put("R/.hidden", "h");
  Folder("L/empty/nested");

  const TFolderComparison C = CompareFolderTrees(Dir.filePath("L"), Dir.filePath("R"));
  EXPECT_EQ(Rows(C), QStringList({
                         "equal|.hidden|.hidden",
                         "equal|a.txt|a.txt",
                         "left|only-left.txt|",
                         "right||Only-Right.txt",
                         "different|Readme.TXT|Readme.TXT new",
                         "different|" + P("sub/b.txt") + " new|" + P("sub/b.txt"),
                         "left|x|",
                         "right||" + P("x/y.txt"),
                         "different|z.txt|z.txt",
                     }));
  EXPECT_EQ(C.LeftFileCount, 7);
  EXPECT_EQ(C.RightFileCount, 7);
  // Indexes are positions in each tree's own sorted list.
  EXPECT_EQ(C.Items[2].LeftIndex, 2);
  EXPECT_EQ(C.Items[2].RightIndex, -1);
  EXPECT_EQ(C.Items[3].LeftIndex, -1);
  EXPECT_EQ(C.Items[3].RightIndex, 2);
  EXPECT_EQ(C.Items[8].LeftIndex, 6);
  EXPECT_EQ(C.Items[8].RightIndex, 6);
  for (const TDiffItem& Item : C.Items) {
    EXPECT_EQ(Item.LeftChangeStart, -1);
    EXPECT_EQ(Item.RightChangeStart, -1);
    EXPECT_EQ(Item.LeftChangeLen, 0);
    EXPECT_EQ(Item.RightChangeLen, 0);
  }
  EXPECT_EQ(FolderStatusText(C),
            "Compared 7 files (left folder, including subfolders) vs 7 files (right folder, including subfolders).");
}

TEST_F(FolderComparisonTest, FilesOfSubfoldersMixWithTheRootByName) {
  for (const char* Name : {"z.txt", "sub/b.txt", "a.txt", "B.txt", "sub/A.txt", "subway.txt"}) Put(QStringLiteral("L/") + Name, "x");
  Folder("R");
  const TFolderComparison C = CompareFolderTrees(Dir.filePath("L"), Dir.filePath("R"));
  EXPECT_EQ(C.LeftCells, QStringList({"a.txt", "B.txt", P("sub/A.txt"), P("sub/b.txt"), "subway.txt", "z.txt"}));
}

TEST_F(FolderComparisonTest, NamesDifferingInCaseWithinOneTreeAreOneEntry) {
  Put("L/Same.txt", "1");
  Put("L/same.TXT", "22");
  Folder("R");
  const TFolderComparison C = CompareFolderTrees(Dir.filePath("L"), Dir.filePath("R"));
  ASSERT_EQ(C.Items.size(), 1u);
  EXPECT_EQ(C.LeftFileCount, 1);
  EXPECT_EQ(C.LeftCells[0].toLower(), "same.txt");
}

TEST_F(FolderComparisonTest, CLocaleStillIgnoresCase) {
  TLocaleScope C(QLocale::c());
  Put("L/b.txt", "1");
  Put("L/A.txt", "1");
  Put("R/a.TXT", "1");
  Put("R/C.txt", "1");
  EXPECT_EQ(Rows(CompareFolderTrees(Dir.filePath("L"), Dir.filePath("R"))),
            QStringList({"equal|A.txt|A.txt", "left|b.txt|", "right||C.txt"}));
}

TEST_F(FolderComparisonTest, MissingTimeOrSizeNeverMarksAndCountsAsDifferent) {
  // A dangling link has neither size nor time.
  Put("L/gone.txt", "");
  Folder("R");
  Link(Dir.filePath("nowhere.txt"), "R/gone.txt");
  Put("L/new-left.txt", "abc", Newer);
  Folder("R");
  Link(Dir.filePath("nowhere.txt"), "R/new-left.txt");
  EXPECT_EQ(Rows(CompareFolderTrees(Dir.filePath("L"), Dir.filePath("R"))),
            QStringList({"different|gone.txt|gone.txt", "different|new-left.txt|new-left.txt"}));
  EXPECT_EQ(FileSizeOf(Dir.filePath("R/gone.txt")), -1);
  EXPECT_EQ(FileSizeOf(Dir.filePath("L/new-left.txt")), 3);
  EXPECT_EQ(FileSizeOf(Dir.filePath("L")), -1);
}

// git difftool --dir-diff: the right tree is links into the working tree.
TEST_F(FolderComparisonTest, LinksToFilesCountAsTheirTargets) {
  Put("work/same.txt", "unchanged", Older);
  Put("work/sub/edited.txt", "edited text", Newer);
  Put("L/same.txt", "unchanged", Older);
  Put("L/sub/edited.txt", "old text", Older);
  Folder("R/sub");
  Link(Dir.filePath("work/same.txt"), "R/same.txt");
  Link(Dir.filePath("work/sub/edited.txt"), "R/sub/edited.txt");
  EXPECT_EQ(Rows(CompareFolderTrees(Dir.filePath("L"), Dir.filePath("R"))),
            QStringList({"equal|same.txt|same.txt", "different|" + P("sub/edited.txt") + "|" + P("sub/edited.txt") + " new"}));
}

TEST_F(FolderComparisonTest, LinkBackToAnAncestorEnds) {
  Put("L/a.txt", "a");
  Put("L/sub/b.txt", "b");
  Link(Dir.filePath("L"), "L/sub/loop");
  Folder("R");
  const TFolderComparison C = CompareFolderTrees(Dir.filePath("L"), Dir.filePath("R"));
  EXPECT_EQ(C.LeftCells, QStringList({"a.txt", P("sub/b.txt")}));
}

TEST_F(FolderComparisonTest, EmptyTreesAreIdenticalWithOnlyTheHeaderRow) {
  Folder("L/empty/nested");
  Folder("R");
  Mutable(W).FUnsavedChanges = true;
  W.CompareFolders(Dir.filePath("L"), Dir.filePath("R"));
  ASSERT_TRUE(WaitForCommand());
  EXPECT_TRUE(W.FolderMode());
  EXPECT_TRUE(W.DiffItems().empty());
  EXPECT_EQ(W.GridRowCount(), 1);
  EXPECT_TRUE(W.UnsavedChanges());  // the folder comparison leaves the flag alone
  EXPECT_EQ(View.CallsStartingWith("Status: ").last(),
            "Status: Compared 0 files (left folder, including subfolders) vs 0 files (right folder, including "
            "subfolders).");
  EXPECT_EQ(View.CallsStartingWith("Message "),
            QStringList({"Message Information: The folders are identical (no different files)."}));
}

TEST_F(FolderComparisonTest, WorkspaceEntersFolderModeAndShowsTheRows) {
  Put("L/a.txt", "1", Older);
  Put("R/a.txt", "22", Newer);
  Put("R/b.txt", "1");
  Mutable(W).FLeftLines = {"kept left"};
  Mutable(W).FRightLines = {"kept right"};
  Mutable(W).FUndoStack.push_back({});
  const int JobBefore = W.DiffRecomputeJobId();
  W.CompareFolders(Dir.filePath("L"), Dir.filePath("R"));
  ASSERT_TRUE(WaitForCommand());

  EXPECT_TRUE(W.FolderMode());
  EXPECT_FALSE(View.GettingStartedVisible);
  EXPECT_TRUE(W.UndoStack().empty());
  EXPECT_EQ(W.DiffRecomputeJobId(), JobBefore + 1);
  EXPECT_EQ(W.LeftLines(), QStringList({"kept left"}));
  EXPECT_EQ(W.RightLines(), QStringList({"kept right"}));
  EXPECT_EQ(GridTexts(), QStringList({"||", "1|a.txt|a.txt new", "2||b.txt"}));
  EXPECT_EQ(View.CallsStartingWith("Enable "),
            QStringList({"Enable CancelCommand 1", "Enable CancelCommand 0", "Enable PrevDiff 1", "Enable NextDiff 1", "Enable FirstDiff 1", "Enable LastDiff 1",
                         "Enable LeftToRight 0", "Enable RightToLeft 0", "Enable SaveLeft 0", "Enable SaveRight 0",
                         "Enable Undo 0", "Enable AllLeftDiffsToRight 0", "Enable AllRightDiffsToLeft 0",
                         "Enable EditSelected 0", "Enable SavePatch 0"}));
  EXPECT_TRUE(View.CallsStartingWith("Message ").isEmpty());  // different: no message, no summary
  // The walk ran on a worker: busy meanwhile, with Cancel offered.
  EXPECT_EQ(View.CallsStartingWith("Cursor "), QStringList({"Cursor Busy", "Cursor Default"}));
  EXPECT_THROW(W.CheckContentsLoaded(), ECommandError);
}

// Enough files that a walk is still running at its first check.
void MakeManyFiles(const QString& Root) {
  for (int F = 0; F < 20; ++F) {
    ASSERT_TRUE(QDir().mkpath(QStringLiteral("%1/f%2").arg(Root).arg(F)));
    for (int I = 0; I < 200; ++I) {
      QFile File(QStringLiteral("%1/f%2/%3.txt").arg(Root).arg(F).arg(I));
      ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    }
  }
}

TEST_F(FolderComparisonTest, LongWalkShowsItsCountWhileTheEventLoopRunsThenTheResult) {
  MakeManyFiles(Dir.filePath("L"));
  Folder("R");
  W.CompareFolders(Dir.filePath("L"), Dir.filePath("R"));
  // Back in the event loop at once, with the command waiting on its worker.
  EXPECT_TRUE(W.IsCommandWaiting());
  EXPECT_EQ(View.CallsStartingWith("Cursor "), QStringList({"Cursor Busy"}));
  QStringList Progress;
  QDeadlineTimer Deadline(20000);
  while (W.IsCommandRunning() && !Deadline.hasExpired()) {
    if (W.IsCommandWaiting()) Progress << W.WaitingCommandStatus();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  ASSERT_FALSE(W.IsCommandRunning());
  ASSERT_FALSE(Progress.isEmpty());
  for (const QString& Text : Progress) EXPECT_TRUE(Text.endsWith(" files found so far...")) << Text.toStdString();
  EXPECT_EQ(View.CallsStartingWith("Status: ").last(),
            "Status: Compared 4000 files (left folder, including subfolders) vs 0 files (right folder, including "
            "subfolders).");
  EXPECT_EQ(View.CallsStartingWith("Cursor ").last(), "Cursor Default");
  EXPECT_EQ(W.GridRowCount(), 4001);
}

TEST_F(FolderComparisonTest, LongWalkReportsGrowingCountsAtItsPace) {
  MakeManyFiles(Dir.filePath("L"));
  Folder("R");
  std::vector<qsizetype> Counts;
  std::vector<std::chrono::steady_clock::time_point> Times;
  const TFolderComparison C = CompareFolderTrees(
      Dir.filePath("L"), Dir.filePath("R"),
      [&](qsizetype Found) {
        Counts.push_back(Found);
        Times.push_back(std::chrono::steady_clock::now());
      },
      {0, 2});
  EXPECT_EQ(C.LeftFileCount, 4000);
  ASSERT_FALSE(Counts.empty());
  EXPECT_TRUE(std::is_sorted(Counts.begin(), Counts.end()));
  EXPECT_LE(Counts.back(), 4000);
  for (std::size_t I = 1; I < Times.size(); ++I) EXPECT_GE(Times[I] - Times[I - 1], std::chrono::milliseconds(2));
}

}  // namespace
