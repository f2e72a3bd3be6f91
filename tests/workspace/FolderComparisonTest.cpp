// Folder comparison on real trees in a temporary folder: the union and its
// order, kinds by size and by contents, the newer mark, names that are not
// text or differ only in case, links, loops, what could not be read,
// cancellation, the workspace's state and messages afterwards, and the
// progress of a long walk.
#include "CommandError.h"
#include "FolderComparison.h"
#include "TestOs.h"
#include "WorkspaceTestAccess.h"
#include "WorkspaceTestSupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

#include <QThreadPool>

#include <chrono>
#include <future>
#include <thread>

namespace {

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

// 2020-01-01 and a day later, UTC.
const QDateTime Older = QDateTime(QDate(2020, 1, 1), QTime(12, 0), Qt::UTC);
const QDateTime Newer = Older.addDays(1);

class FolderComparisonTest : public WorkspaceFixture {
 protected:
  // CreateSymbolicLinkW reports success under Wine, yet Wine's file
  // functions then find nothing at the link.
  static constexpr const char* NoLinksUnderWine = "Wine's file functions do not see the symbolic links it makes";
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
    const QString Failure = testos::MakeSymbolicLink(Target, Dir.filePath(LinkRelative));
    ASSERT_TRUE(Failure.isEmpty()) << Failure.toStdString();
  }
  // "kind|left cell|right cell" per item, in order; " new" after the newer side's cell.
  static QStringList Rows(const TFolderComparison& C) {
    QStringList Rows;
    EXPECT_EQ(C.LeftCells.size(), qsizetype(C.Rows.size()));
    for (std::size_t I = 0; I < C.Rows.size(); ++I) {
      const TFolderNewer Newer = C.Rows[I].Newer;
      Rows << QStringLiteral("%1|%2%3|%4%5")
                  .arg(KindName(C.Rows[I].Kind), C.LeftCells[qsizetype(I)],
                       Newer == TFolderNewer::Left ? QStringLiteral(" new") : QString(), C.RightCells[qsizetype(I)],
                       Newer == TFolderNewer::Right ? QStringLiteral(" new") : QString());
    }
    return Rows;
  }
  // The comparison as the window runs it, contents compared or by size
  // alone, names matched as this platform's file systems do or as given.
  TFolderComparison Compare(bool Contents = true, const QString& Left = "L", const QString& Right = "R",
                            TFolderNameMatch Match = PlatformNameMatch()) {
    TFolderCompareControl Control;
    return CompareFolderTrees(Dir.filePath(Left), Dir.filePath(Right), TFolderCompareOptions{Contents, Match}, Control);
  }
  // A file whose name is the bytes Name (not necessarily text) below the folder Relative.
  void PutRaw(const QString& Relative, const QByteArray& Name, const QByteArray& Bytes) {
    const QString Failure = testos::WriteFileNamedByBytes(Folder(Relative), Name, Bytes);
    ASSERT_TRUE(Failure.isEmpty()) << Failure.toStdString();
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
  Put("R/readme.txt", "right!", Newer);  // one entry where case is ignored, right newer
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
  Folder("L/empty/nested");  // one row: the outermost folder the right lacks

  // By size alone; names that differ only in case matched, each cell in its own tree's spelling.
  const TFolderComparison C = Compare(false, "L", "R", TFolderNameMatch::IgnoreCase);
  EXPECT_EQ(Rows(C), QStringList({
                         "equal|.hidden|.hidden",
                         "equal|a.txt|a.txt",
                         "left|" + P("empty/") + "|",
                         "left|only-left.txt|",
                         "right||Only-Right.txt",
                         "different|Readme.TXT|readme.txt new",
                         "different|" + P("sub/b.txt") + " new|" + P("sub/b.txt"),
                         "left|x|",
                         "right||" + P("x/"),
                         "right||" + P("x/y.txt"),
                         "different|z.txt|z.txt",
                     }));
  EXPECT_EQ(C.LeftFileCount, 7);
  EXPECT_EQ(C.RightFileCount, 7);
  // Indexes are positions in each tree's own sorted list (folders included).
  EXPECT_EQ(C.Rows[3].LeftIndex, 4);
  EXPECT_EQ(C.Rows[3].RightIndex, -1);
  EXPECT_EQ(C.Rows[4].LeftIndex, -1);
  EXPECT_EQ(C.Rows[4].RightIndex, 2);
  EXPECT_EQ(C.Rows[10].LeftIndex, 9);
  EXPECT_EQ(C.Rows[10].RightIndex, 8);
  EXPECT_EQ(C.LeftNames[C.Rows[2].LeftIndex], "empty");
  EXPECT_EQ(FolderStatusText(C),
            "Compared 7 files (left folder, including subfolders) vs 7 files (right folder, including subfolders).");
}

TEST_F(FolderComparisonTest, FilesOfSubfoldersMixWithTheRootByName) {
  for (const char* Name : {"z.txt", "sub/b.txt", "a.txt", "B.txt", "sub/A.txt", "subway.txt"}) Put(QStringLiteral("L/") + Name, "x");
  Folder("R");
  const TFolderComparison C = CompareFolderTrees(Dir.filePath("L"), Dir.filePath("R"));
  EXPECT_EQ(C.LeftCells, QStringList({"a.txt", "B.txt", P("sub/"), P("sub/A.txt"), P("sub/b.txt"), "subway.txt", "z.txt"}));
}

// On a file system that tells letter case apart, twins are both kept, and
// each cell shows its own tree's name. Where case counts (Linux), names that
// differ only in case are two one-sided rows; where the file system ignores
// case (Windows), they match where one name stands on each side.
TEST_F(FolderComparisonTest, NamesDifferingOnlyInCaseAreKeptAndMatchedAsTheFileSystemDoes) {
  Put("probe/Case", "x");
  if (QFileInfo::exists(Dir.filePath("probe/CASE"))) GTEST_SKIP() << "this file system does not tell letter case apart";
  struct TCase {
    QStringList Left, Right;
    QStringList Exact, IgnoringCase;
  } Cases[] = {
      {{"Same.txt", "same.TXT"}, {}, {"left|Same.txt|", "left|same.TXT|"}, {"left|Same.txt|", "left|same.TXT|"}},
      {{"Same.txt", "same.TXT"},
       {"same.TXT"},
       {"left|Same.txt|", "equal|same.TXT|same.TXT"},
       {"left|Same.txt|", "equal|same.TXT|same.TXT"}},
      {{"Same.txt", "same.TXT"},
       {"SAME.txt"},
       {"right||SAME.txt", "left|Same.txt|", "left|same.TXT|"},
       {"right||SAME.txt", "left|Same.txt|", "left|same.TXT|"}},
      {{"Same.txt", "same.TXT"},
       {"same.TXT", "SAME.TXT"},
       {"right||SAME.TXT", "left|Same.txt|", "equal|same.TXT|same.TXT"},
       {"equal|Same.txt|SAME.TXT", "equal|same.TXT|same.TXT"}},
      {{"Makefile"}, {"makefile"}, {"left|Makefile|", "right||makefile"}, {"equal|Makefile|makefile"}},
      {{"Sub/x.txt", "sub/x.txt"},
       {"sub/x.txt"},
       {"left|" + P("Sub/") + "|", "left|" + P("Sub/x.txt") + "|", "equal|" + P("sub/x.txt") + "|" + P("sub/x.txt")},
       {"left|" + P("Sub/") + "|", "left|" + P("Sub/x.txt") + "|", "equal|" + P("sub/x.txt") + "|" + P("sub/x.txt")}},
      {{"Docs/a.txt"},
       {"docs/a.txt"},
       {"left|" + P("Docs/") + "|", "right||" + P("docs/"), "left|" + P("Docs/a.txt") + "|", "right||" + P("docs/a.txt")},
       {"equal|" + P("Docs/a.txt") + "|" + P("docs/a.txt")}},
  };
  int N = 0;
  for (const TCase& C : Cases) {
    const QString Case = QString::number(N++);
    Folder(Case + "/L");
    Folder(Case + "/R");
    for (const QString& Name : C.Left) Put(Case + "/L/" + Name, "x");
    for (const QString& Name : C.Right) Put(Case + "/R/" + Name, "x");
    EXPECT_EQ(Rows(Compare(true, Case + "/L", Case + "/R", TFolderNameMatch::Exact)), C.Exact) << N;
    EXPECT_EQ(Rows(Compare(true, Case + "/L", Case + "/R", TFolderNameMatch::IgnoreCase)), C.IgnoringCase) << N;
  }
  // This platform's file systems decide.
  EXPECT_EQ(PlatformNameMatch(), testos::UnderWine() ? TFolderNameMatch::IgnoreCase : TFolderNameMatch::Exact);
}

// Latin-1 names from an old archive: each is its own row, shown with its
// stray bytes written out, and its contents are read by its exact name.
TEST_F(FolderComparisonTest, NamesThatAreNotTextAreKeptExactlyAndShownVisibly) {
  if (!testos::WriteFileNamedByBytes(Folder("probe"), "x", "x").isEmpty()) GTEST_SKIP() << "names are text here";
  PutRaw("L", "caf\xe9.txt", "same");
  PutRaw("L", "caf\xe8.txt", "left");
  PutRaw("R", "caf\xe9.txt", "same");
  PutRaw("R", "caf\xe8.txt", "rite");
  PutRaw("R", "na\xefve.txt", "new");
  const TFolderComparison C = Compare();
  ASSERT_EQ(C.Rows.size(), 3u);
  EXPECT_EQ(C.LeftCells, QStringList({"caf\\xE8.txt", "caf\\xE9.txt", ""}));
  EXPECT_EQ(C.RightCells, QStringList({"caf\\xE8.txt", "caf\\xE9.txt", "na\\xEFve.txt"}));
  EXPECT_EQ(C.Rows[0].Kind, dkDifferent);
  EXPECT_EQ(C.Rows[1].Kind, dkEqual);
  EXPECT_EQ(C.Rows[2].Kind, dkRightOnly);
  EXPECT_EQ(C.PairsCompared, 2);
  EXPECT_EQ(C.UnreadableFiles, 0);
}

// Equal sizes: the contents decide, or with the setting off the size alone.
TEST_F(FolderComparisonTest, PairsOfEqualSizeAreComparedByContentsWhenAsked) {
  Put("L/same.txt", "unchanged", Older);
  Put("R/same.txt", "unchanged", Newer);
  Put("L/edited.txt", "version 1", Older);
  Put("R/edited.txt", "version 2", Newer);
  Put("L/empty.txt", "");
  Put("R/empty.txt", "");
  Put("L/longer.txt", "ab", Newer);
  Put("R/longer.txt", "abc", Older);
  TFolderCompareControl Control;
  const TFolderComparison C = CompareFolderTrees(Dir.filePath("L"), Dir.filePath("R"), {true}, Control);
  EXPECT_EQ(Rows(C), QStringList({"different|edited.txt|edited.txt new", "equal|empty.txt|empty.txt",
                                  "different|longer.txt new|longer.txt", "equal|same.txt|same.txt"}));
  // Only the two non-empty pairs of equal size are read.
  EXPECT_EQ(Control.PairsToCompare.load(), 2u);
  EXPECT_EQ(Control.PairsCompared.load(), 2u);
  EXPECT_EQ(C.PairsCompared, 2);
  EXPECT_TRUE(FolderComparisonComplete(C));
  EXPECT_EQ(Rows(Compare(false)), QStringList({"equal|edited.txt|edited.txt", "equal|empty.txt|empty.txt",
                                               "different|longer.txt new|longer.txt", "equal|same.txt|same.txt"}));

  // The workspace passes the setting on; a difference in contents is no longer "identical".
  Folder("L2");
  Folder("R2");
  Put("L2/a.txt", "1111");
  Put("R2/a.txt", "2222");
  W.CompareFolders(Dir.filePath("L2"), Dir.filePath("R2"));
  ASSERT_TRUE(WaitForCommand());
  EXPECT_TRUE(View.CallsStartingWith("Message ").isEmpty());
  ASSERT_EQ(W.DiffItems().size(), 1u);
  EXPECT_EQ(W.DiffItems()[0].Kind, dkDifferent);
  // By size alone, "identical" says what it rests on.
  W.SetFolderCompareOptions({false});
  View.Calls.clear();
  W.CompareFolders(Dir.filePath("L2"), Dir.filePath("R2"));
  ASSERT_TRUE(WaitForCommand());
  EXPECT_EQ(View.CallsStartingWith("Message "),
            QStringList({"Message Information: The folders are identical by size (contents not compared)."}));
  // Nothing of equal size to read (empty files alone): plainly identical.
  Folder("L3");
  Folder("R3");
  Put("L3/empty.txt", "");
  Put("R3/empty.txt", "");
  View.Calls.clear();
  W.CompareFolders(Dir.filePath("L3"), Dir.filePath("R3"));
  ASSERT_TRUE(WaitForCommand());
  EXPECT_EQ(View.CallsStartingWith("Message "),
            QStringList({"Message Information: The folders are identical (no different files)."}));
}

// Folders that cannot be read are counted and never called identical.
// What the comparison shows of a folder and a file nobody may read. It runs
// in a child process without the capabilities that let root read anything
// (so permissions count), which hands its rows and status text back.
TEST_F(FolderComparisonTest, UnreadableFoldersAndFilesAreRowsThatSaySoAndAreCounted) {
  for (const char* Side : {"L", "R"}) {
    Put(QStringLiteral("%1/open/a.txt").arg(Side), "same");
    Put(QStringLiteral("%1/secret/hidden.txt").arg(Side), "h");
    Put(QStringLiteral("%1/locked.txt").arg(Side), "lock", Older);  // the same time: no newer mark
    Put(QStringLiteral("%1/both.txt").arg(Side), "both", Older);
  }
  Put("R/only-right/b.txt", "b");
  if (*testos::NoPermissionsChildReason()) GTEST_SKIP() << testos::NoPermissionsChildReason();
  ASSERT_TRUE(QFile::setPermissions(Dir.filePath("L/secret"), {}));
  ASSERT_TRUE(QFile::setPermissions(Dir.filePath("L/locked.txt"), {}));
  // Unreadable on both sides: each side is noted and counted.
  ASSERT_TRUE(QFile::setPermissions(Dir.filePath("L/both.txt"), {}));
  ASSERT_TRUE(QFile::setPermissions(Dir.filePath("R/both.txt"), {}));
  const std::optional<QByteArray> Got = testos::RunBoundByPermissions([&] {
    TFolderCompareControl Control;
    const TFolderComparison C = CompareFolderTrees(Dir.filePath("L"), Dir.filePath("R"), {true}, Control);
    return (Rows(C).join('\n') + '\n' + FolderStatusText(C) + '\n' +
            (FolderComparisonComplete(C) ? "complete" : "incomplete"))
        .toUtf8();
  });
  QFile::setPermissions(Dir.filePath("L/secret"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  ASSERT_TRUE(Got.has_value());
  EXPECT_EQ(QString::fromUtf8(*Got).split('\n'),
            QStringList({"different|both.txt (could not be read)|both.txt (could not be read)",
                         "different|locked.txt (could not be read)|locked.txt",
                         "right||" + P("only-right/"),
                         "right||" + P("only-right/b.txt"),
                         "equal|" + P("open/a.txt") + "|" + P("open/a.txt"),
                         "different|" + P("secret/") + " (folder could not be read)|" + P("secret/"),
                         "right||" + P("secret/hidden.txt"),
                         "Compared 3 files (left folder, including subfolders) vs 5 files (right folder, including "
                         "subfolders). 1 folder could not be read. 3 files could not be read.",
                         "incomplete"}));
}

TEST_F(FolderComparisonTest, UnreadableRootsAreCountedAndNeverIdentical) {
  W.CompareFolders(Dir.filePath("missing-left"), Dir.filePath("missing-right"));
  ASSERT_TRUE(WaitForCommand());
  EXPECT_EQ(View.CallsStartingWith("Status: ").last(),
            QStringList({"Status: Compared 0 files (left folder, including subfolders) vs 0 files (right folder, "
                         "including subfolders). 2 folders could not be read."})[0]);
  EXPECT_TRUE(View.CallsStartingWith("Message ").isEmpty());
  Put("R/a.txt", "a");
  TFolderCompareControl Control;
  const TFolderComparison C = CompareFolderTrees(Dir.filePath("missing"), Dir.filePath("R"), {true}, Control);
  EXPECT_EQ(C.UnreadableFolders, 1);
  EXPECT_FALSE(FolderComparisonComplete(C));
}

// Links between sibling folders: each folder is listed once per side, and
// each link is one row that says where its folder is listed.
TEST_F(FolderComparisonTest, LinkLadderGivesOneRowPerLink) {
  if (testos::UnderWine()) GTEST_SKIP() << NoLinksUnderWine;
  for (const char* Side : {"L", "R"}) {
    for (const char* Name : {"a", "b", "c"}) Put(QStringLiteral("%1/%2/f.txt").arg(Side, Name), "f");
    for (const char* From : {"a", "b", "c"})
      for (const char* To : {"a", "b", "c"})
        if (QByteArray(From) != To) Link(Dir.filePath(QStringLiteral("%1/%2").arg(Side, To)), QStringLiteral("%1/%2/to-%3").arg(Side, From, To));
  }
  const TFolderComparison C = Compare();
  ASSERT_EQ(C.Rows.size(), 9u);
  EXPECT_EQ(C.LeftFileCount, 3);
  EXPECT_EQ(Rows(C)[1], "equal|" + P("a/to-b") + " (link to a folder listed as b)|" + P("a/to-b") +
                            " (link to a folder listed as b)");
  for (const TFolderRow& Item : C.Rows) EXPECT_EQ(Item.Kind, dkEqual);
}

TEST_F(FolderComparisonTest, CancelledComparisonEndsEarlyAndIsMarked) {
  MakeManyFiles(Dir.filePath("L"));
  Folder("R");
  TFolderCompareControl Control;
  Control.Cancelled = true;
  EXPECT_TRUE(CompareFolderTrees(Dir.filePath("L"), Dir.filePath("R"), {true}, Control).Cancelled);
  // Set while it runs, from another thread.
  TFolderCompareControl Running;
  std::thread Canceller([&] {
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Running.FilesFound.load() == 0 && std::chrono::steady_clock::now() < Deadline) std::this_thread::yield();
    Running.Cancelled = true;
  });
  const TFolderComparison C = CompareFolderTrees(Dir.filePath("L"), Dir.filePath("R"), {true}, Running);
  Canceller.join();
  EXPECT_TRUE(C.Cancelled || C.LeftFileCount == 4000);  // a walk that finished first is complete
}

// Called from threads of a pool of two, twice at once, it still finishes:
// it never waits for a pool thread that has not started.
TEST_F(FolderComparisonTest, RunsOnAPoolThreadOfASmallPoolWithoutDeadlock) {
  for (int I = 0; I < 50; ++I) {
    Put(QStringLiteral("L/%1.txt").arg(I), "same bytes");
    Put(QStringLiteral("R/%1.txt").arg(I), I % 7 ? "same bytes" : "other byte");
  }
  QThreadPool* Pool = QThreadPool::globalInstance();
  const int Threads = Pool->maxThreadCount();
  Pool->setMaxThreadCount(2);
  std::vector<std::future<TFolderComparison>> Runs;
  for (int Run = 0; Run < 2; ++Run) {
    auto Task = std::make_shared<std::packaged_task<TFolderComparison()>>([this] { return Compare(); });
    Runs.push_back(Task->get_future());
    Pool->start([Task] { (*Task)(); });
  }
  for (auto& Run : Runs) {
    ASSERT_EQ(Run.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    const TFolderComparison C = Run.get();
    EXPECT_EQ(std::count_if(C.Rows.begin(), C.Rows.end(), [](const TFolderRow& Item) { return Item.Kind == dkDifferent; }), 8);
  }
  Pool->setMaxThreadCount(Threads);
}

TEST_F(FolderComparisonTest, ProgressTextGivesTheFilesFoundThenThePairsCompared) {
  TFolderCompareControl Control;
  Control.FilesFound = 12345;
  EXPECT_EQ(FolderCompareProgressText(Control), QString::fromUtf8("Listing files: 12,345 found…"));
  Control.PairsToCompare = 1000;
  Control.PairsCompared = 3;
  EXPECT_EQ(FolderCompareProgressText(Control), QString::fromUtf8("Comparing contents: 3 of 1,000 pairs…"));
}

TEST_F(FolderComparisonTest, CLocaleStillOrdersAndMatchesWithoutCase) {
  TLocaleScope C(QLocale::c());
  Put("L/b.txt", "1");
  Put("L/A.txt", "1");
  Put("R/a.TXT", "1");
  Put("R/C.txt", "1");
  EXPECT_EQ(Rows(Compare(true, "L", "R", TFolderNameMatch::IgnoreCase)),
            QStringList({"equal|A.txt|a.TXT", "left|b.txt|", "right||C.txt"}));
}

TEST_F(FolderComparisonTest, MissingTimeOrSizeNeverMarksAndCountsAsDifferent) {
  if (testos::UnderWine()) GTEST_SKIP() << NoLinksUnderWine;
  // A dangling link has neither size nor time.
  Put("L/gone.txt", "");
  Folder("R");
  Link(Dir.filePath("nowhere.txt"), "R/gone.txt");
  Put("L/new-left.txt", "abc", Newer);
  Folder("R");
  Link(Dir.filePath("nowhere.txt"), "R/new-left.txt");
  // Two unknown sizes are not the same size.
  Link(Dir.filePath("nowhere.txt"), "L/both-gone.txt");
  Link(Dir.filePath("nowhere.txt"), "R/both-gone.txt");
  // The row says which size is unknown.
  EXPECT_EQ(Rows(Compare()), QStringList({"different|both-gone.txt (size unknown)|both-gone.txt (size unknown)",
                                          "different|gone.txt|gone.txt (size unknown)",
                                          "different|new-left.txt|new-left.txt (size unknown)"}));
  EXPECT_EQ(FileSizeOf(Dir.filePath("R/gone.txt")), -1);
  EXPECT_EQ(FileSizeOf(Dir.filePath("L/new-left.txt")), 3);
  EXPECT_EQ(FileSizeOf(Dir.filePath("L")), -1);
}

// git difftool --dir-diff: the right tree is links into the working tree.
TEST_F(FolderComparisonTest, LinksToFilesCountAsTheirTargets) {
  if (testos::UnderWine()) GTEST_SKIP() << NoLinksUnderWine;
  Put("work/same.txt", "unchanged", Older);
  Put("work/sub/edited.txt", "edited text", Newer);
  Put("L/same.txt", "unchanged", Older);
  Put("L/sub/edited.txt", "old text", Older);
  Folder("R/sub");
  Link(Dir.filePath("work/same.txt"), "R/same.txt");
  Link(Dir.filePath("work/sub/edited.txt"), "R/sub/edited.txt");
  EXPECT_EQ(Rows(Compare()),
            QStringList({"equal|same.txt|same.txt", "different|" + P("sub/edited.txt") + "|" + P("sub/edited.txt") + " new"}));
}

TEST_F(FolderComparisonTest, LinkBackToAnAncestorEnds) {
  if (testos::UnderWine()) GTEST_SKIP() << NoLinksUnderWine;
  Put("L/a.txt", "a");
  Put("L/sub/b.txt", "b");
  Link(Dir.filePath("L"), "L/sub/loop");
  Folder("R");
  const TFolderComparison C = Compare();
  EXPECT_EQ(C.LeftCells, QStringList({"a.txt", P("sub/"), P("sub/b.txt"), P("sub/loop") + " (link to the compared folder)"}));
  EXPECT_EQ(C.LeftFileCount, 2);
}

TEST_F(FolderComparisonTest, EmptyTreesAreIdenticalWithOnlyTheHeaderRow) {
  Folder("L/empty/nested");
  Folder("R/empty/nested");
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

// A folder one tree lacks is a difference, empty or not, as diff -rq's
// "Only in" line says: one row for the outermost such folder.
TEST_F(FolderComparisonTest, AFolderOnOneSideOnlyIsARowAndADifference) {
  Put("L/a.txt", "a");
  Put("R/a.txt", "a");
  Folder("L/logs");
  Folder("R/cache/objects/empty");
  Put("R/cache/objects/x.o", "o");
  W.CompareFolders(Dir.filePath("L"), Dir.filePath("R"));
  ASSERT_TRUE(WaitForCommand());
  EXPECT_EQ(GridTexts(), QStringList({"||", "1|a.txt|a.txt", "2||" + P("cache/"), "3||" + P("cache/objects/x.o"),
                                      "4|" + P("logs/") + "|"}));
  EXPECT_EQ(W.DiffItems()[3].Kind, dkLeftOnly);
  EXPECT_TRUE(View.CallsStartingWith("Message ").isEmpty());  // never "identical"
  // Only the files are counted as files.
  EXPECT_EQ(View.CallsStartingWith("Status: ").last(),
            "Status: Compared 1 files (left folder, including subfolders) vs 2 files (right folder, including "
            "subfolders). 0 different, 1 only left, 2 only right, 1 equal.");
  // Enter on a folder's row says what it is.
  View.Calls.clear();
  W.OpenFolderRow(4);
  EXPECT_EQ(View.CallsStartingWith("Message "),
            QStringList({"Message Information: This row is a folder: only a pair of files can be opened."}));
}

// A pipe, a socket or a device is never equal to a file, not even an empty
// one, and its cell says what it is; as with diff, two pipes or two sockets
// have nothing to compare, and two devices are equal when they are one.
TEST_F(FolderComparisonTest, PipesSocketsAndDevicesAreTheirOwnKindAndNeverEqualToFiles) {
  if (const QString Failure = testos::MakeFifo(Folder("L") + "/pipe"); !Failure.isEmpty())
    GTEST_SKIP() << Failure.toStdString();
  Folder("R");
  Put("R/pipe", "");
  ASSERT_TRUE(testos::MakeFifo(Dir.filePath("L/pipes")).isEmpty());
  ASSERT_TRUE(testos::MakeFifo(Dir.filePath("R/pipes")).isEmpty());
  Link("/dev/null", "L/null");
  Put("R/null", "");
  Link("/dev/zero", "L/zero");
  Link("/dev/null", "R/zero");
  Link("/dev/null", "L/same-device");
  Link("/dev/null", "R/same-device");
  const bool Sockets = testos::MakeSocket(Dir.filePath("L/sock")).isEmpty();
  if (Sockets) Put("R/sock", "");
  QStringList Expected = {"different|null (device)|null",
                          "different|pipe (named pipe)|pipe",
                          "different|pipes (named pipe)|pipes (named pipe)",
                          "equal|same-device (device)|same-device (device)",
                          "different|zero (device)|zero (device)"};
  if (Sockets) Expected.insert(4, "different|sock (socket)|sock");
  EXPECT_EQ(Rows(Compare()), Expected);
  EXPECT_EQ(Rows(Compare(false)), Expected);

  // The workspace never calls them identical; Enter names what cannot be opened.
  W.CompareFolders(Dir.filePath("L"), Dir.filePath("R"));
  ASSERT_TRUE(WaitForCommand());
  EXPECT_TRUE(View.CallsStartingWith("Message ").isEmpty());
  const auto RowOf = [&](const QString& Name) {
    for (int Row = 1; Row < W.GridRowCount(); ++Row)
      if (W.GridCellText(1, Row).startsWith(Name + ' ')) return Row;
    return -1;
  };
  View.Calls.clear();
  W.OpenFolderRow(RowOf("zero"));
  EXPECT_EQ(View.CallsStartingWith("Message "),
            QStringList({"Message Error: Left file is a device: only the null device can be compared."}));
  if (Sockets) {
    View.Calls.clear();
    W.OpenFolderRow(RowOf("sock"));
    EXPECT_EQ(View.CallsStartingWith("Message "),
              QStringList({"Message Error: Left file is a socket: it cannot be compared."}));
  }
  EXPECT_TRUE(W.FolderMode());
}

// Kinds hidden before a result apply to it; different rows always show,
// the counts cover every row, and "identical" still rests on all of them.
TEST_F(FolderComparisonTest, HiddenKindsOfRowsApplyToTheNextResultAndAreCounted) {
  W.SetFolderRowsShown({false, false, true});
  Put("L/a.txt", "same");
  Put("R/a.txt", "same");
  Put("L/b.txt", "1");
  Put("R/b.txt", "22");
  Put("L/c.txt", "only left");
  W.CompareFolders(Dir.filePath("L"), Dir.filePath("R"));
  ASSERT_TRUE(WaitForCommand());
  EXPECT_EQ(GridTexts(), QStringList({"||", "1|b.txt|b.txt"}));
  EXPECT_TRUE(View.CallsStartingWith("Status: ").last().endsWith("1 different, 1 only left, 0 only right, 1 equal. 2 rows hidden."));
  // Shown again at once, the selection kept on its row.
  View.SetGridSelection(1, 1);
  W.SetFolderRowsShown({true, true, true});
  EXPECT_EQ(GridTexts(), QStringList({"||", "1|a.txt|a.txt", "2|b.txt|b.txt", "3|c.txt|"}));
  EXPECT_EQ(View.GridSelectedRow(), 2);
  EXPECT_TRUE(View.CallsStartingWith("Status: ").last().endsWith("1 different, 1 only left, 0 only right, 1 equal."));

  // Equal trees with equal rows hidden: no row, and still "identical".
  W.SetFolderRowsShown({false, true, true});
  Folder("L2");
  Folder("R2");
  Put("L2/a.txt", "same");
  Put("R2/a.txt", "same");
  View.Calls.clear();
  W.CompareFolders(Dir.filePath("L2"), Dir.filePath("R2"));
  ASSERT_TRUE(WaitForCommand());
  EXPECT_EQ(W.GridRowCount(), 1);
  EXPECT_EQ(View.CallsStartingWith("Message "),
            QStringList({"Message Information: The folders are identical (no different files)."}));
}

TEST_F(FolderComparisonTest, ExcludePatternsMatchNamesFoldersAndPaths) {
  struct TCase {
    QString Patterns;
    QString Path;
    bool Folder;
    bool Excluded;
  } Cases[] = {
      {".git/;.hg/;.svn/", ".git", true, true},
      {".git/;.hg/;.svn/", "sub/.hg", true, true},
      {".git/;.hg/;.svn/", ".git", false, false},  // a worktree's .git file stays
      {"*.o", "lib/x.o", false, true},
      {"*.o", "lib/x.obj", false, false},
      {" build/ ;\n*.tmp\n", "a/build", true, true},
      {" build/ ;\n*.tmp\n", "a/build", false, false},
      {" build/ ;\n*.tmp\n", "t.tmp", false, true},
      {"docs/*.pdf", "docs/a.pdf", false, true},
      {"docs/*.pdf", "x/docs/a.pdf", false, false},
      {"docs/*.pdf", "docs/sub/a.pdf", false, false},
      {"/top.txt", "top.txt", false, true},
      {"", "anything", false, false},
  };
  for (const TCase& C : Cases) {
    const TFolderFilter Filter(SplitFolderPatterns(C.Patterns));
    const QString Path = P(C.Path);
    EXPECT_EQ(Filter.Excludes(std::u16string_view(reinterpret_cast<const char16_t*>(Path.utf16()), std::size_t(Path.size())), C.Folder),
              C.Excluded)
        << C.Patterns.toStdString() << " " << C.Path.toStdString();
  }
  EXPECT_EQ(SplitFolderPatterns(DefaultFolderExcludes()), QStringList({".git/", ".hg/", ".svn/"}));
}

// A clone against an export: the version-control folder is left out by
// default (and not walked), and the status line says how much was hidden.
TEST_F(FolderComparisonTest, TheVersionControlFoldersAreLeftOutByDefaultAndCounted) {
  Put("L/.git/HEAD", "ref");
  Put("L/.git/objects/ab/cdef", "blob");
  Put("L/src/a.c", "int a;");
  Put("R/src/a.c", "int a;");
  Put("L/src/a.o", "obj");
  W.CompareFolders(Dir.filePath("L"), Dir.filePath("R"));
  ASSERT_TRUE(WaitForCommand());
  EXPECT_EQ(GridTexts(), QStringList({"||", "1|" + P("src/a.c") + "|" + P("src/a.c"), "2|" + P("src/a.o") + "|"}));
  EXPECT_EQ(View.CallsStartingWith("Status: ").last(),
            "Status: Compared 2 files (left folder, including subfolders) vs 1 files (right folder, including "
            "subfolders). 1 entries hidden by the filters. 0 different, 1 only left, 0 only right, 1 equal.");
  TFolderCompareOptions Options = W.FolderCompareOptions();
  Options.ExcludePatterns = SplitFolderPatterns("*.o");
  W.SetFolderCompareOptions(Options);
  W.CompareFolders(Dir.filePath("L"), Dir.filePath("R"));
  ASSERT_TRUE(WaitForCommand());
  EXPECT_EQ(W.GridRowCount(), 5);  // .git/ left only with its two files, src/a.c
  EXPECT_TRUE(View.CallsStartingWith("Status: ").last().contains("1 entries hidden by the filters."));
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
  EXPECT_EQ(GridTexts(), QStringList({"||", "1|a.txt|a.txt", "2||b.txt"}));
  EXPECT_EQ(W.FolderNewerSide(1), TFolderNewer::Right);  // the mark, not the text
  EXPECT_EQ(W.FolderNewerSide(2), TFolderNewer::None);
  EXPECT_EQ(View.CallsStartingWith("Enable "),
            QStringList({"Enable CancelCommand 1", "Enable CancelCommand 0", "Enable PrevDiff 1", "Enable NextDiff 1", "Enable FirstDiff 1", "Enable LastDiff 1",
                         "Enable Refresh 1", "Enable LeftToRight 0", "Enable RightToLeft 0", "Enable SaveLeft 0", "Enable SaveRight 0",
                         "Enable Undo 0", "Enable AllLeftDiffsToRight 0", "Enable AllRightDiffsToLeft 0",
                         "Enable EditSelected 0", "Enable SavePatch 0", "Enable BackToFolder 0"}));
  EXPECT_TRUE(View.CallsStartingWith("Message ").isEmpty());  // different: no message, no summary
  // The walk ran on a worker: busy meanwhile, with Cancel offered.
  EXPECT_EQ(View.CallsStartingWith("Cursor "), QStringList({"Cursor Busy", "Cursor Default"}));
  EXPECT_THROW(W.CheckContentsLoaded(), ECommandError);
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
  for (const QString& Text : Progress) EXPECT_TRUE(Text.startsWith("Listing files: ")) << Text.toStdString();
  EXPECT_EQ(View.CallsStartingWith("Status: ").last(),
            "Status: Compared 4000 files (left folder, including subfolders) vs 0 files (right folder, including "
            "subfolders). 0 different, 4,020 only left, 0 only right, 0 equal.");
  EXPECT_EQ(View.CallsStartingWith("Cursor ").last(), "Cursor Default");
  EXPECT_EQ(W.GridRowCount(), 4021);  // the files and the 20 folders the right lacks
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
