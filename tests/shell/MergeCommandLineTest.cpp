// The program's merge command line as git mergetool runs it, the real
// program in a child process on real files, with no display at all: a clean
// merge with --auto is written in LOCAL's form and needs no window; anything
// that would need the merge view, bad arguments, unreadable and binary
// inputs leave MERGED as it was, with git's exit statuses.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct TRun {
  int ExitCode = -1;
  QByteArray Err;
};

TRun RunVelmarch(const QStringList& Args) {
  QProcess Process;
  // No display of any kind: the clean merge must not need one.
  QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
  for (const char* Name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) Environment.remove(Name);
  Process.setProcessEnvironment(Environment);
  Process.start(QStringLiteral(VELMARCH_PROGRAM), Args);
  TRun Run;
  if (!Process.waitForFinished(60000)) {
    Process.kill();
    Process.waitForFinished(5000);
    return Run;
  }
  Run.ExitCode = Process.exitStatus() == QProcess::NormalExit ? Process.exitCode() : -1;
  Run.Err = Process.readAllStandardError();
  return Run;
}

void WriteFile(const QString& Path, const QByteArray& Bytes) {
  QFile File(Path);
  ASSERT_TRUE(File.open(QIODevice::WriteOnly));
  ASSERT_EQ(File.write(Bytes), Bytes.size());
}

QByteArray ReadFile(const QString& Path) {
  QFile File(Path);
  return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("(missing)");
}

class MergeCommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    // LOCAL in UTF-8 with a mark and CR LF; REMOTE and BASE plain LF.
    WriteFile(Local, "\xEF\xBB\xBF" "one\r\ntwo\r\nthree\r\nfour\r\n");
    WriteFile(Base, "one\ntwo\nthree\nfour\n");
    WriteFile(Remote, "one\ntwo\nthree\nFOUR\n");
    WriteFile(Other, "one\nTWO!\nthree\nfour\n");
    WriteFile(Merged, "git's version with markers\n");
  }

  QTemporaryDir FDir;
  const QString Local = FDir.filePath("a file (local).txt");
  const QString Base = FDir.filePath("base.txt");
  const QString Remote = FDir.filePath("remote.txt");
  const QString Other = FDir.filePath("other.txt");  // changes line two, as a test makes Local do
  const QString Merged = FDir.filePath("merged.txt");
};

TEST_F(MergeCommandLine, AutoWritesACleanMergeInLocalsForm) {
  WriteFile(Local, "\xEF\xBB\xBF" "ONE\r\ntwo\r\nthree\r\nfour\r\n");
  const QByteArray Expected = "\xEF\xBB\xBF" "ONE\r\ntwo\r\nthree\r\nFOUR\r\n";
  const QStringList Forms[] = {
      {"--auto", "-L", "mine", "-L", "base", "-L", "theirs", "-o", Merged, Local, Base, Remote},
      {"--auto", "--label=mine", "--output=" + Merged, Local, Base, Remote},
      {Local, Base, Remote, "--output", Merged, "--auto"},
  };
  for (const QStringList& Args : Forms) {
    SCOPED_TRACE(Args.join(' ').toStdString());
    WriteFile(Merged, "git's version with markers\n");
    const TRun Run = RunVelmarch(Args);
    EXPECT_EQ(Run.ExitCode, 0) << Run.Err.constData();
    EXPECT_EQ(ReadFile(Merged), Expected);
  }
}

TEST_F(MergeCommandLine, WhatNeedsTheMergeViewLeavesMergedAsItWas) {
  WriteFile(Local, "one\nTwo?\nthree\nfour\n");
  struct TCase {
    const char* Name;
    QStringList Args;
    const char* Says;
  };
  const TCase Cases[] = {
      {"a conflict with --auto", {"--auto", "-o", Merged, Local, Base, Other}, "leaves 1 conflict,"},
      {"a clean merge without --auto", {"-o", Merged, Local, Base, Remote}, "without --auto"},
      {"no MERGED", {"--auto", Local, Base, Other}, "not available yet"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TRun Run = RunVelmarch(C.Args);
    EXPECT_EQ(Run.ExitCode, 1);
    EXPECT_TRUE(Run.Err.contains(C.Says)) << Run.Err.constData();
    EXPECT_TRUE(Run.Err.contains("not written")) << Run.Err.constData();
    EXPECT_EQ(ReadFile(Merged), "git's version with markers\n");
  }
}

TEST_F(MergeCommandLine, TroubleAndBinaryInputs) {
  const QString Binary = FDir.filePath("picture.bin");
  const QString OtherBinary = FDir.filePath("picture2.bin");
  WriteFile(Binary, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16));
  WriteFile(OtherBinary, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDX", 16));
  struct TCase {
    const char* Name;
    QStringList Args;
    int ExitCode;
    QByteArray Says;
  };
  const TCase Cases[] = {
      {"-o without a name", {"--auto", Local, Base, Remote, "-o"}, 2, "-o needs a value"},
      {"an empty name", {"--auto", "--output=", Local, Base, Remote}, 2, "-o needs a file name"},
      {"two files", {"--auto", "-o", Merged, Local, Base}, 2, "three files"},
      {"four labels", {"-L", "1", "-L", "2", "-L", "3", "-L", "4", "-o", Merged, Local, Base, Remote}, 2,
       "at most three labels"},
      {"an unknown option", {"--auto", "--frobnicate", "-o", Merged, Local, Base, Remote}, 2, "unknown option --frobnicate"},
      {"a missing input", {"--auto", "-o", Merged, Local, FDir.filePath("gone.txt"), Remote}, 2, "gone.txt"},
      {"MERGED in a missing folder", {"--auto", "-o", FDir.filePath("no/such/merged.txt"), Local, Base, Remote}, 2,
       "merged.txt"},
      {"binary inputs", {"--auto", "-o", Merged, Binary, Binary, OtherBinary}, 1, "cannot be merged as text"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TRun Run = RunVelmarch(C.Args);
    EXPECT_EQ(Run.ExitCode, C.ExitCode) << Run.Err.constData();
    EXPECT_TRUE(Run.Err.contains(C.Says)) << Run.Err.constData();
    EXPECT_EQ(ReadFile(Merged), "git's version with markers\n");
  }
  EXPECT_FALSE(QDir(FDir.filePath("no")).exists());
}

}  // namespace
