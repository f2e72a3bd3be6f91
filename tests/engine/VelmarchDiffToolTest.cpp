// velmarch-diff as a process: exact output on two fixture files (LF against
// CR LF with a byte-order mark) and exit status 2 for bad calls.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct TRun {
  int ExitCode = -1;
  QByteArray Out;
  QByteArray Err;
};

TRun RunTool(const QStringList& Args) {
  QProcess Process;
  Process.start(QStringLiteral(VELMARCH_DIFF_EXE), Args);
  TRun Run;
  if (!Process.waitForFinished(30000)) {
    Process.kill();
    Process.waitForFinished(5000);
    return Run;
  }
  Run.ExitCode = Process.exitStatus() == QProcess::NormalExit ? Process.exitCode() : -1;
  Run.Out = Process.readAllStandardOutput();
  Run.Err = Process.readAllStandardError();
  return Run;
}

const QString Left = QStringLiteral(ENGINE_FIXTURES_DIR "/left.txt");
const QString Right = QStringLiteral(ENGINE_FIXTURES_DIR "/right.txt");

TEST(VelmarchDiffTool, PrintsOneLinePerRow) {
  struct TCase {
    QStringList Options;
    QByteArray Expected;
  };
  const TCase Cases[] = {
      {{},
       "0\t0\t3\t8\t1\t8\t1\n"
       "1\t1\t3\t0\t5\t0\t10\n"
       "2\t2\t3\t0\t10\t0\t5\n"
       "3\t-1\t1\t-1\t0\t-1\t0\n"
       "4\t3\t0\t-1\t0\t-1\t0\n"},
      {{"--ignore-case"},
       "0\t0\t3\t8\t1\t8\t1\n"
       "1\t-1\t1\t-1\t0\t-1\t0\n"
       "2\t1\t0\t-1\t0\t-1\t0\n"
       "3\t2\t3\t0\t0\t0\t6\n"
       "4\t3\t0\t-1\t0\t-1\t0\n"},
      {{"--ignore-blank-lines", "--ignore-case"},
       "0\t0\t3\t8\t1\t8\t1\n"
       "1\t-1\t1\t-1\t0\t-1\t0\n"
       "2\t1\t0\t-1\t0\t-1\t0\n"
       "3\t2\t0\t-1\t0\t-1\t0\n"
       "4\t3\t0\t-1\t0\t-1\t0\n"},
      {{"--ignore-all-space", "--ignore-space-amount", "--ignore-leading-space", "--ignore-trailing-space", "--"},
       "0\t0\t3\t8\t1\t8\t1\n"
       "1\t1\t3\t0\t5\t0\t10\n"
       "2\t2\t3\t0\t10\t0\t5\n"
       "3\t-1\t1\t-1\t0\t-1\t0\n"
       "4\t3\t0\t-1\t0\t-1\t0\n"},
  };
  for (const TCase& C : Cases) {
    const TRun Run = RunTool(C.Options + QStringList{Left, Right});
    EXPECT_EQ(Run.ExitCode, 0) << C.Options.join(' ').toStdString() << Run.Err.toStdString();
    EXPECT_EQ(Run.Out, C.Expected) << C.Options.join(' ').toStdString();
    EXPECT_TRUE(Run.Err.isEmpty());
  }
}

TEST(VelmarchDiffTool, EmptyFilesGiveNoOutput) {
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  const QString Empty = Dir.filePath("empty.txt");
  QFile File(Empty);
  ASSERT_TRUE(File.open(QIODevice::WriteOnly));
  File.close();
  const TRun Run = RunTool({Empty, Empty});
  EXPECT_EQ(Run.ExitCode, 0);
  EXPECT_TRUE(Run.Out.isEmpty());
}

TEST(VelmarchDiffTool, BadCallsExitWithTwo) {
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  const QString Missing = Dir.filePath("missing.txt");
  // A UTF-8 byte-order mark followed by a stray byte: the file fails to decode.
  const QString Broken = Dir.filePath("broken.txt");
  QFile File(Broken);
  ASSERT_TRUE(File.open(QIODevice::WriteOnly));
  File.write("\xEF\xBB\xBF" "abc\xE9\n");
  File.close();
  const QStringList Cases[] = {
      {"--ignore-everything", Left, Right},
      {"-i", Left, Right},
      {Left},
      {},
      {Left, Right, Right},
      {Left, Missing},
      {Missing, Right},
      {Broken, Right},
  };
  for (const QStringList& Args : Cases) {
    const TRun Run = RunTool(Args);
    EXPECT_EQ(Run.ExitCode, 2) << Args.join(' ').toStdString();
    EXPECT_TRUE(Run.Out.isEmpty()) << Args.join(' ').toStdString();
    EXPECT_FALSE(Run.Err.isEmpty()) << Args.join(' ').toStdString();
  }
}

}  // namespace
