// The merge of three real files against git merge-file as the oracle: the
// merged bytes of velmarch-diff --merge (plain, --diff3, --ours, --theirs)
// against `git merge-file -p` with the same option, and the engine's choice
// of one side for every conflict against --ours and --theirs, on a table of small fixtures (one-sided
// changes, the same change twice, conflicts, adjacent changes, an empty base,
// no final line end, CR LF). Then the encodings LOCAL's form keeps, and what
// velmarch-diff --merge says to bad arguments and unreadable input.

#include "FileMerge.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct TRun {
  int ExitCode = -1;
  QByteArray Out;
  QByteArray Err;
};

TRun RunProgram(const QString& Program, const QStringList& Args, const QString& Folder = {}) {
  QProcess Process;
  if (!Folder.isEmpty()) Process.setWorkingDirectory(Folder);
  Process.start(Program, Args);
  TRun Result;
  if (!Process.waitForFinished(60000)) {
    Process.kill();
    Process.waitForFinished(5000);
    return Result;
  }
  Result.ExitCode = Process.exitStatus() == QProcess::NormalExit ? Process.exitCode() : -1;
  Result.Out = Process.readAllStandardOutput();
  Result.Err = Process.readAllStandardError();
  return Result;
}

void WriteFile(const QString& Path, const QByteArray& Bytes) {
  QFile File(Path);
  ASSERT_TRUE(File.open(QIODevice::WriteOnly));
  ASSERT_EQ(File.write(Bytes), Bytes.size());
}

struct TTriple {
  const char* Name;
  QByteArray Base;
  QByteArray Local;
  QByteArray Remote;
  bool Clean;
};

const TTriple Triples[] = {
    {"one-sided changes", "a\nb\nc\nd\ne\n", "a\nB\nc\nd\ne\n", "a\nb\nc\nd\nE\n", true},
    {"insertions and deletions apart", "a\nb\nc\nd\ne\nf\n", "a\nc\nd\ne\nf\n", "a\nb\nc\nd\ne\nnew\nf\n", true},
    {"the same change on both sides", "a\nb\nc\n", "a\nX\nc\n", "a\nX\nc\n", true},
    {"the same change and one more", "a\nb\nc\nd\ne\n", "a\nX\nc\nd\ne\n", "a\nX\nc\nd\nE\n", true},
    {"overlapping conflict", "a\nb\nc\n", "a\nX\nc\n", "a\nY\nc\n", false},
    {"conflict with equal lines around", "a\nb\nc\nd\n", "a\ns\nX\nt\nd\n", "a\ns\nY\nt\nd\n", false},
    {"adjacent changes", "a\nb\nc\nd\n", "A\nb\nc\nd\n", "a\nB\nc\nd\n", false},
    {"delete against change", "a\nb\nc\n", "a\nc\n", "a\nB\nc\n", false},
    {"two conflicts apart", "a\nb\nc\nd\ne\nf\ng\n", "X\nb\nc\nd\ne\nf\nZ\n", "Y\nb\nc\nd\ne\nf\nW\n", false},
    {"empty base, add/add", "", "x\ny\n", "x\nz\n", false},
    {"empty base, the same file added", "", "x\ny\n", "x\ny\n", true},
    {"no final line end, local changes the last line", "a\nb", "a\nB", "a\nb", true},
    {"no final line end, remote adds one", "a\nb", "a\nb", "a\nb\n", true},
    {"no final line end, conflict at the end", "a\nb", "a\nX", "a\nY", false},
    {"no final line end, lines appended", "a\nb", "a\nb\nc", "a\nb", true},
    {"CR LF, clean", "a\r\nb\r\nc\r\nd\r\n", "A\r\nb\r\nc\r\nd\r\n", "a\r\nb\r\nc\r\nD\r\n", true},
    {"CR LF, conflict", "a\r\nb\r\nc\r\n", "a\r\nX\r\nc\r\n", "a\r\nY\r\nc\r\n", false},
};

class FileMergeOracle : public ::testing::Test {
 protected:
  void SetUp() override {
    FGit = QStandardPaths::findExecutable(QStringLiteral("git"));
    if (FGit.isEmpty()) GTEST_SKIP() << "git is not installed";
    ASSERT_TRUE(FDir.isValid());
  }

  // The three files of a triple in a folder of their own, named as git labels them.
  QStringList Write(const TTriple& T, int Index) {
    const QString Folder = FDir.filePath(QString::number(Index));
    QDir().mkpath(Folder);
    WriteFile(Folder + "/local", T.Local);
    WriteFile(Folder + "/base", T.Base);
    WriteFile(Folder + "/remote", T.Remote);
    return {Folder + "/local", Folder + "/base", Folder + "/remote"};
  }

  // git merge-file's output; its status counts the conflicts.
  TRun Git(const QStringList& Files, const QStringList& Options) {
    return RunProgram(FGit, QStringList{"merge-file", "-p"} + Options +
                         QStringList{"-L", "local", "-L", "base", "-L", "remote"} + Files);
  }

  QString FGit;
  QTemporaryDir FDir;
};

TEST_F(FileMergeOracle, VelmarchDiffMergePrintsWhatGitPrints) {
  int Index = 0;
  for (const TTriple& T : Triples) {
    SCOPED_TRACE(T.Name);
    const QStringList Files = Write(T, Index++);
    for (const QStringList& Style :
         {QStringList{}, QStringList{"--diff3"}, QStringList{"--ours"}, QStringList{"--theirs"}}) {
      SCOPED_TRACE(Style.join(' ').toStdString());
      const TRun Expected = Git(Files, Style);
      ASSERT_GE(Expected.ExitCode, 0);
      const bool SideChosen = Style.value(0) == "--ours" || Style.value(0) == "--theirs";
      ASSERT_EQ(Expected.ExitCode == 0, T.Clean || SideChosen);
      const TRun Got = RunProgram(QStringLiteral(VELMARCH_DIFF_EXE), QStringList{"--merge"} + Style +
                                                               QStringList{"-L", "local", "-L", "base", "-L", "remote"} +
                                                               Files);
      EXPECT_EQ(Got.Out, Expected.Out);
      EXPECT_EQ(Got.ExitCode, T.Clean || SideChosen ? 0 : 1) << Got.Err.constData();
    }
  }
}

TEST_F(FileMergeOracle, TakingOneSideForEveryConflictIsGitsOursAndTheirs) {
  int Index = 100;
  for (const TTriple& T : Triples) {
    SCOPED_TRACE(T.Name);
    const QStringList Files = Write(T, Index++);
    const TFileMerge Merge = MergeFiles(Files[0], Files[1], Files[2]);
    EXPECT_EQ(EncodeMergedFile(Merge, TConflictOutput::Local, {}), Git(Files, {"--ours"}).Out);
    EXPECT_EQ(EncodeMergedFile(Merge, TConflictOutput::Remote, {}), Git(Files, {"--theirs"}).Out);
  }
}

// LOCAL's encoding and byte-order mark are kept, whatever the other two
// have, unless LOCAL is ASCII only.
TEST(FileMerge, WritesInLocalsForm) {
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  struct TCase {
    const char* Name;
    QByteArray Local;
    QByteArray Base;
    QByteArray Remote;
    QByteArray Expected;
  };
  const TCase Cases[] = {
      {"UTF-8 with a mark, the others without", "\xEF\xBB\xBFl\xC3\xA9\nb\n", "l\xC3\xA9\nb\n", "l\xC3\xA9\nB\n",
       "\xEF\xBB\xBFl\xC3\xA9\nB\n"},
      {"UTF-16 LE local, UTF-8 remote", QByteArray("\xFF\xFE" "a\0\n\0b\0\n\0", 10), "a\nb\n", "a\nc\n",
       QByteArray("\xFF\xFE" "a\0\n\0c\0\n\0", 10)},
      {"UTF-16 BE, CR LF", QByteArray("\xFE\xFF\0a\0\r\0\n", 8), "a\r\n", "a\r\nz\r\n",
       QByteArray("\xFE\xFF\0a\0\r\0\n\0z\0\r\0\n", 14)},
      {"ANSI local, UTF-8 remote", "caf\xE9\nb\n", "caf\xE9\nb\n", "caf\xC3\xA9\nB\n", "caf\xE9\nB\n"},
      // ASCII has no encoding to keep: the Greek letters remote brings stay UTF-8.
      {"ASCII local, UTF-8 remote", "a\nb\n", "a\nb\n", "a\n\xCE\x91\n", "a\n\xCE\x91\n"},
      {"empty local, UTF-8 remote", "", "", "\xCE\x91\n", "\xCE\x91\n"},
      // An empty LOCAL has no line ends of its own: REMOTE's stay, whatever the system's are.
      {"empty local, CR LF remote", "", "", "x\r\ny\r\n", "x\r\ny\r\n"},
      {"unended local line, CR LF remote", "a", "a", "a\r\nb\r\n", "a\r\nb\r\n"},
      {"ASCII local, UTF-16 remote", "a\nb\n", "a\nb\n", QByteArray("\xFF\xFE" "a\0\n\0c\0\n\0", 10),
       QByteArray("\xFF\xFE" "a\0\n\0c\0\n\0", 10)},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    WriteFile(Dir.filePath("l"), C.Local);
    WriteFile(Dir.filePath("b"), C.Base);
    WriteFile(Dir.filePath("r"), C.Remote);
    const TFileMerge Merge = MergeFiles(Dir.filePath("l"), Dir.filePath("b"), Dir.filePath("r"));
    EXPECT_EQ(CountConflicts(Merge.Hunks), 0);
    EXPECT_EQ(EncodeMergedFile(Merge, TConflictOutput::Markers, {}), C.Expected);
  }
}

TEST(VelmarchDiffMerge, Trouble) {
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  const QString A = Dir.filePath("a"), B = Dir.filePath("b"), Binary = Dir.filePath("bin");
  WriteFile(A, "a\n");
  WriteFile(B, "b\n");
  WriteFile(Binary, QByteArray("\x01\x02\0\x03", 4));
  struct TCase {
    const char* Name;
    QStringList Args;
    const char* Says;
  };
  const TCase Cases[] = {
      {"two files", {"--merge", A, B}, "three files"},
      {"four labels", {"--merge", "-L", "1", "-L", "2", "-L", "3", "-L", "4", A, B, A}, "at most three labels"},
      {"a label missing", {"--merge", A, B, A, "-L"}, "needs a label"},
      {"a comparison option", {"--merge", "--ignore-case", A, B, A}, "exactly"},
      {"--diff3 alone", {"--diff3", A, B}, "go with --merge"},
      {"two styles", {"--merge", "--ours", "--diff3", A, B, A}, "choose one"},
      {"a missing file", {"--merge", A, Dir.filePath("missing"), B}, "missing"},
      {"a binary file", {"--merge", Binary, A, B}, "binary"},
      {"a binary base", {"--merge", A, Binary, B}, "binary"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TRun Got = RunProgram(QStringLiteral(VELMARCH_DIFF_EXE), C.Args);
    EXPECT_EQ(Got.ExitCode, 2);
    EXPECT_TRUE(Got.Out.isEmpty());
    EXPECT_TRUE(Got.Err.contains(C.Says)) << Got.Err.constData();
  }
  // The null device stands for an empty base.
  const TRun Null = RunProgram(QStringLiteral(VELMARCH_DIFF_EXE), {"--merge", A, QStringLiteral("/dev/null"), A});
  EXPECT_EQ(Null.ExitCode, 0);
  EXPECT_EQ(Null.Out, "a\n");
}

}  // namespace
