// The folder filters on real trees: .gitignore rules in their common forms
// (a table, and a whole tree against `git ls-files --others
// --exclude-standard` as the oracle), include patterns, and folders left
// out without being walked.
#include "FolderComparison.h"
#include "FolderFilter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void Put(const QString& Root, const QString& Relative, const QByteArray& Bytes = "x\n") {
  const QString Path = Root + QLatin1Char('/') + Relative;
  ASSERT_TRUE(QDir().mkpath(QFileInfo(Path).absolutePath()));
  QFile File(Path);
  ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
  File.write(Bytes);
}

// The files a walk of Root lists, parts joined by '/'.
QSet<QString> ListedFiles(const QString& Root, const TFolderCompareOptions& Options, qsizetype* Excluded = nullptr) {
  const TFolderFilter Exclude(Options.ExcludePatterns);
  const TFolderFilter Include(Options.IncludePatterns);
  TTreeFilter Filter(Root, Exclude, Include, Options.UseGitIgnore);
  const TFolderFiles Files = EnumerateFolderFiles(Root, nullptr, nullptr, &Filter);
  QSet<QString> Listed;
  for (qsizetype I = 0; I < Files.Names.size(); ++I)
    if (Files.Kinds[std::size_t(I)] == TFolderEntryKind::File) Listed.insert(QDir::fromNativeSeparators(Files.Names[I]));
  if (Excluded) *Excluded = Files.Excluded;
  return Listed;
}

TEST(FolderFilter, GitIgnoreRulesInTheirCommonForms) {
  struct TCase {
    const char* Rules;
    const char* Path;  // below the folder holding the file
    bool Folder;
    std::optional<bool> Ignored;
  } Cases[] = {
      {"# a comment\n\n*.o\n", "a.o", false, true},
      {"# a comment\n\n*.o\n", "sub/deep/a.o", false, true},
      {"# a comment\n\n*.o\n", "# a comment", false, std::nullopt},
      {"*.o\n", "a.obj", false, std::nullopt},
      {"build/\n", "x/build", true, true},
      {"build/\n", "build", false, std::nullopt},  // a file of that name stays
      {"/top.txt\n", "top.txt", false, true},
      {"/top.txt\n", "sub/top.txt", false, std::nullopt},
      {"doc/*.pdf\n", "doc/a.pdf", false, true},
      {"doc/*.pdf\n", "doc/x/a.pdf", false, std::nullopt},  // "*" stops at "/"
      {"doc/*.pdf\n", "x/doc/a.pdf", false, std::nullopt},  // anchored by its inner "/"
      {"**/logs\n", "a/b/logs", true, true},
      {"**/logs\n", "logs", true, true},
      {"out/**\n", "out/a/b.txt", false, true},
      {"out/**\n", "out", true, std::nullopt},
      {"a/**/z\n", "a/z", false, true},
      {"a/**/z\n", "a/b/c/z", false, true},
      {"*.log\n!keep.log\n", "keep.log", false, false},
      {"*.log\n!keep.log\n", "other.log", false, true},
      {"!keep.log\n*.log\n", "keep.log", false, true},  // the last rule that matches wins
      {"f?.txt\n", "f1.txt", false, true},
      {"f?.txt\n", "f10.txt", false, std::nullopt},
      {"[ab].c\n", "b.c", false, true},
      {"[!ab].c\n", "b.c", false, std::nullopt},
      {"\\#hash\n", "#hash", false, true},
      {"trailing.txt   \r\n", "trailing.txt", false, true},
  };
  for (const TCase& C : Cases) {
    const TGitIgnoreRules Rules(QString::fromUtf8(C.Rules));
    EXPECT_EQ(Rules.Ignores(QString::fromUtf8(C.Path), C.Folder), C.Ignored) << C.Rules << " / " << C.Path;
  }
}

// A tree with .gitignore files at several depths, walked with the option
// on, lists exactly the files git calls untracked and not ignored.
TEST(FolderFilter, AGitIgnoreTreeListsWhatGitLists) {
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  const QString Root = Dir.path();
  QProcess Git;
  Git.setWorkingDirectory(Root);
  Git.start(QStringLiteral("git"), {QStringLiteral("init"), QStringLiteral("-q")});
  if (!Git.waitForFinished(30000) || Git.exitStatus() != QProcess::NormalExit || Git.exitCode() != 0)
    GTEST_SKIP() << "git is not available here";
  Put(Root, ".gitignore", "# build output\n*.o\nbuild/\n/top-only.txt\n*.log\n!keep.log\ndoc/*.tmp\n**/cache\n");
  for (const char* File : {"a.c", "a.o", "top-only.txt", "keep.log", "x.log", "build/out.bin", "src/b.c", "src/b.o",
                           "src/top-only.txt", "src/build/gen.c", "doc/a.tmp", "doc/sub/a.tmp", "x/cache/c1",
                           "x/y/cache/c2", "src/.gitignore", "src/keep.log", "src/local.txt", "src/sub/local.txt",
                           "src/sub/.gitignore", "src/sub/again.o", "src/sub/plain.txt"})
    Put(Root, QString::fromUtf8(File));
  // A deeper file overrides a higher one; a negation takes back what a higher one ignored.
  Put(Root, "src/.gitignore", "local.txt\n!*.o\n");
  Put(Root, "src/sub/.gitignore", "!local.txt\n*.o\n");

  QProcess Listing;
  Listing.setWorkingDirectory(Root);
  Listing.start(QStringLiteral("git"), {QStringLiteral("-c"), QStringLiteral("core.excludesFile=/dev/null"),
                                        QStringLiteral("ls-files"), QStringLiteral("--others"),
                                        QStringLiteral("--exclude-standard"), QStringLiteral("-z")});
  ASSERT_TRUE(Listing.waitForFinished(30000));
  QSet<QString> Expected;
  for (const QByteArray& Name : Listing.readAllStandardOutput().split('\0'))
    if (!Name.isEmpty()) Expected.insert(QString::fromUtf8(Name));
  ASSERT_TRUE(Expected.contains("src/b.o"));  // taken back in by src/.gitignore

  TFolderCompareOptions Options;
  Options.UseGitIgnore = true;
  EXPECT_EQ(ListedFiles(Root, Options), Expected);
  // Without the option every file is listed, the version-control folder still left out.
  Options.UseGitIgnore = false;
  EXPECT_EQ(ListedFiles(Root, Options).size(), 22);
}

TEST(FolderFilter, IncludePatternsKeepOnlyTheirFilesAndExcludedFoldersAreNotWalked) {
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  const QString Root = Dir.path();
  for (const char* File : {"a.c", "a.h", "notes.txt", "src/b.c", "src/b.txt", "build/x.c", "build/deep/y.c"})
    Put(Root, QString::fromUtf8(File));
  struct TCase {
    const char* Include;
    const char* Exclude;
    QSet<QString> Listed;
    qsizetype Hidden;
  } Cases[] = {
      {"*.c", "", {"a.c", "src/b.c", "build/x.c", "build/deep/y.c"}, 3},
      {"*.c;*.h", "build/", {"a.c", "a.h", "src/b.c"}, 3},  // build/ counts once, its files unseen
      {"src/*", "", {"src/b.c", "src/b.txt"}, 5},
      {"", "", {"a.c", "a.h", "notes.txt", "src/b.c", "src/b.txt", "build/x.c", "build/deep/y.c"}, 0},
  };
  for (const TCase& C : Cases) {
    TFolderCompareOptions Options;
    Options.IncludePatterns = SplitFolderPatterns(QString::fromUtf8(C.Include));
    Options.ExcludePatterns = SplitFolderPatterns(QString::fromUtf8(C.Exclude));
    qsizetype Hidden = -1;
    EXPECT_EQ(ListedFiles(Root, Options, &Hidden), C.Listed) << C.Include << " / " << C.Exclude;
    EXPECT_EQ(Hidden, C.Hidden) << C.Include << " / " << C.Exclude;
  }
}

}  // namespace
