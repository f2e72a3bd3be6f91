// velmarch-diff as a process: exact output on two fixture files (LF against
// CR LF with a byte-order mark), the rows --changes keeps, and diff's exit
// status: 0 equal under the options, 1 different, 2 trouble.

#include "TestOs.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

struct TRun {
  int ExitCode = -1;
  QByteArray Out;
  QByteArray Err;
};

TRun RunProgram(const QString& Program, const QStringList& Args, const QString& StdoutFile = {},
               const QString& WorkingFolder = {}, const QByteArray& Input = {}) {
  QProcess Process;
  if (!StdoutFile.isEmpty()) Process.setStandardOutputFile(StdoutFile);
  if (!WorkingFolder.isEmpty()) Process.setWorkingDirectory(WorkingFolder);
  Process.start(Program, Args);
  if (!Input.isEmpty() && Process.waitForStarted(10000)) Process.write(Input);
  Process.closeWriteChannel();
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

TRun RunTool(const QStringList& Args, const QString& StdoutFile = {}, const QString& WorkingFolder = {}) {
  return RunProgram(QStringLiteral(VELMARCH_DIFF_EXE), Args, StdoutFile, WorkingFolder);
}

const QString Left = QStringLiteral(ENGINE_FIXTURES_DIR "/left.txt");
const QString Right = QStringLiteral(ENGINE_FIXTURES_DIR "/right.txt");

void WriteFile(const QString& Path, const QByteArray& Bytes) {
  QFile File(Path);
  ASSERT_TRUE(File.open(QIODevice::WriteOnly));
  ASSERT_EQ(File.write(Bytes), Bytes.size());
}

// The rows of Out whose kind (third field) is not 0.
QByteArray ChangedRows(const QByteArray& Out) {
  QByteArray Rows;
  for (const QByteArray& Row : Out.split('\n'))
    if (!Row.isEmpty() && Row.split('\t').value(2) != "0") Rows += Row + '\n';
  return Rows;
}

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
      // The blank left line changed into text is a change, blank or not.
      {{"--ignore-blank-lines", "--ignore-case"},
       "0\t0\t3\t8\t1\t8\t1\n"
       "1\t-1\t1\t-1\t0\t-1\t0\n"
       "2\t1\t0\t-1\t0\t-1\t0\n"
       "3\t2\t3\t0\t0\t0\t6\n"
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
    EXPECT_EQ(Run.ExitCode, 1) << C.Options.join(' ').toStdString() << Run.Err.toStdString();
    EXPECT_EQ(Run.Out, C.Expected) << C.Options.join(' ').toStdString();
    EXPECT_TRUE(Run.Err.isEmpty());
    // --changes keeps exactly the rows that are not equal.
    const TRun Changes = RunTool(QStringList{"--changes"} + C.Options + QStringList{Left, Right});
    EXPECT_EQ(Changes.ExitCode, 1) << C.Options.join(' ').toStdString();
    EXPECT_EQ(Changes.Out, ChangedRows(C.Expected)) << C.Options.join(' ').toStdString();
  }
}

// Exit 0 exactly when every row is equal under the options; --changes then
// prints nothing.
TEST(VelmarchDiffTool, ExitStatusSaysWhetherTheFilesDiffer) {
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  const QString A = Dir.filePath("a.txt");
  const QString Upper = Dir.filePath("upper.txt");
  const QString Blanks = Dir.filePath("blanks.txt");
  const QString CrLf = Dir.filePath("crlf.txt");
  WriteFile(A, "one\ntwo\nthree\n");
  WriteFile(Upper, "ONE\ntwo\nThree\n");
  WriteFile(Blanks, "one\n\ntwo\n  \nthree\n");
  WriteFile(CrLf, "one\r\ntwo\r\nthree");
  const QString Bom = Dir.filePath("bom.txt");
  const QString Mixed = Dir.filePath("mixed.txt");
  WriteFile(Bom, "\xEF\xBB\xBFone\ntwo\nthree\n");
  WriteFile(Mixed, "one\r\ntwo\nthree\n");
  struct TCase {
    QStringList Args;
    int Exit;
    int Rows;               // printed without --changes
    QByteArray ChangesOut;  // what --changes prints
  };
  const TCase Cases[] = {
      {{A, A}, 0, 3, ""},
      {{A, CrLf}, 1, 3, ""},  // equal lines, other line ends: the files differ, as diff says
      {{"--ignore-case", A, CrLf}, 1, 3, ""},
      {{"--ignore-case", CrLf, Upper}, 0, 3, ""},  // an option made the lines equal
      {{A, Bom}, 1, 3, ""},                          // only the byte-order mark differs
      {{A, Mixed}, 1, 3, ""},                        // one line end of three differs
      {{A, Upper}, 1, 3, "0\t0\t3\t0\t3\t0\t3\n2\t2\t3\t0\t1\t0\t1\n"},
      {{"--ignore-case", A, Upper}, 0, 3, ""},
      {{A, Blanks}, 1, 5, "-1\t1\t2\t-1\t0\t-1\t0\n-1\t3\t2\t-1\t0\t-1\t0\n"},
      {{"--ignore-blank-lines", A, Blanks}, 0, 5, ""},  // rows made equal by the blank-line rule
      {{Upper, "--ignore-blank-lines", Blanks, "--ignore-case"}, 0, 5, ""},
  };
  for (const TCase& C : Cases) {
    const TRun Run = RunTool(C.Args);
    EXPECT_EQ(Run.ExitCode, C.Exit) << C.Args.join(' ').toStdString();
    EXPECT_EQ(Run.Out.count('\n'), C.Rows) << C.Args.join(' ').toStdString();
    EXPECT_EQ(ChangedRows(Run.Out), C.ChangesOut) << C.Args.join(' ').toStdString();
    const TRun Changes = RunTool(C.Args + QStringList{"--changes"});
    EXPECT_EQ(Changes.ExitCode, C.Exit) << C.Args.join(' ').toStdString();
    EXPECT_EQ(Changes.Out, C.ChangesOut) << C.Args.join(' ').toStdString();
    EXPECT_TRUE(Changes.Err.isEmpty());
  }
}

// Output that cannot be written is trouble, not success.
TEST(VelmarchDiffTool, WriteFailureExitsWithTwo) {
  if (!QFile::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const TRun Run = RunTool({Left, Right}, "/dev/full");
  EXPECT_EQ(Run.ExitCode, 2);
  EXPECT_FALSE(Run.Err.isEmpty());
}

// Output past the file-size limit (ulimit -f) is a failed write like any
// other, not the end of the program by SIGXFSZ.
TEST(VelmarchDiffTool, OutputPastTheFileSizeLimitExitsWithTwo) {
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  QProcess Process;
  if (!testos::LimitFileSizeOfChild(Process, 4096)) GTEST_SKIP() << testos::NoFileSizeLimitReason();
  // Rows of about 100 KB.
  QByteArray A, B;
  for (int I = 0; I < 5000; ++I) {
    A += "line " + QByteArray::number(I) + "\n";
    B += "line " + QByteArray::number(I % 2 ? I : -I) + "\n";
  }
  WriteFile(Dir.filePath("a.txt"), A);
  WriteFile(Dir.filePath("b.txt"), B);
  Process.setStandardOutputFile(Dir.filePath("out.tsv"));
  Process.start(QStringLiteral(VELMARCH_DIFF_EXE), {Dir.filePath("a.txt"), Dir.filePath("b.txt")});
  ASSERT_TRUE(Process.waitForFinished(30000));
  EXPECT_EQ(Process.exitStatus(), QProcess::NormalExit) << "ended by a signal";
  EXPECT_EQ(Process.exitCode(), 2);
  EXPECT_TRUE(Process.readAllStandardError().startsWith("velmarch-diff: cannot write the output"));
}

TEST(VelmarchDiffTool, EmptyFilesGiveNoOutput) {
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  const QString Empty = Dir.filePath("empty.txt");
  WriteFile(Empty, "");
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
  WriteFile(Broken, "\xEF\xBB\xBF" "abc\xE9\n");
  const QStringList Cases[] = {
      {"--ignore-everything", Left, Right},
      {"-i", Left, Right},
      {Left},
      {},
      {Left, Right, Right},
      {"--changes", Left},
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

TEST(VelmarchDiffTool, HelpAndVersionAnswerAndCompareNothing) {
  const struct {
    QStringList Args;
    QByteArray Out;  // how the output starts
  } Cases[] = {
      {{"--version"}, "velmarch-diff " VELMARCH_VERSION "\n"},
      {{"--help"}, "usage: velmarch-diff "},
      {{"--ignore-case", "--help", Left, Right}, "usage: velmarch-diff "},
  };
  for (const auto& Case : Cases) {
    const TRun Run = RunTool(Case.Args);
    EXPECT_EQ(Run.ExitCode, 0) << Case.Args.join(' ').toStdString();
    EXPECT_TRUE(Run.Out.startsWith(Case.Out)) << Run.Out.toStdString();
    EXPECT_TRUE(Run.Err.isEmpty()) << Run.Err.toStdString();
  }
}

// File names reach the tool as typed, whatever the system's code page holds,
// and come back in its output and messages as UTF-8. "łódź" beside "lódz":
// a best-fit mapping of the first name would open the second.
TEST(VelmarchDiffTool, NamesOutsideTheCodePageNameTheirOwnFiles) {
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  WriteFile(Dir.filePath(QStringLiteral("same.txt")), "same\n");
  WriteFile(Dir.filePath(QStringLiteral("l\u00F3dz.txt")), "another\n");
  const char* Names[] = {"plain", "Gr\u00FC\u00DFe", "\u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC",
                         "\u65E5\u672C\u8A9E", "\u0142\u00F3d\u017A"};
  for (const char* Name : Names) {
    const QString File = Dir.filePath(QString::fromUtf8(Name) + QStringLiteral(".txt"));
    WriteFile(File, "same\n");
    const TRun Run = RunTool({File, Dir.filePath(QStringLiteral("same.txt"))});
    EXPECT_EQ(Run.ExitCode, 0) << Name << ": " << Run.Err.toStdString();
    EXPECT_EQ(Run.Out, "0\t0\t0\t-1\t0\t-1\t0\n") << Name;
    const TRun Patch = RunTool({"-u", File, Dir.filePath(QStringLiteral("l\u00F3dz.txt"))});
    EXPECT_EQ(Patch.ExitCode, 1) << Name << ": " << Patch.Err.toStdString();
    EXPECT_TRUE(Patch.Out.startsWith("--- " + File.toUtf8() + "\t")) << Patch.Out.toStdString();
    const QString Missing = Dir.filePath(QString::fromUtf8(Name) + QStringLiteral("-missing.txt"));
    const TRun Error = RunTool({Missing, File});
    EXPECT_EQ(Error.ExitCode, 2) << Name;
    EXPECT_TRUE(Error.Err.contains(QDir::toNativeSeparators(Missing).toUtf8())) << Error.Err.toStdString();
  }
}

// A folder is named as one, as on Linux; Windows' "/?" asks for the help.
TEST(VelmarchDiffTool, AFolderIsNamedAndSlashQuestionMarkIsHelpOnWindows) {
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  const TRun Folder = RunTool({Dir.path(), Left});
  EXPECT_EQ(Folder.ExitCode, 2);
  EXPECT_TRUE(Folder.Err.contains("Is a directory")) << Folder.Err.toStdString();
  EXPECT_TRUE(Folder.Out.isEmpty());
  if (!testos::IsWindows()) return;
  const TRun Help = RunTool({"/?"});
  EXPECT_EQ(Help.ExitCode, 0) << Help.Err.toStdString();
  EXPECT_TRUE(Help.Out.startsWith("usage: velmarch-diff ")) << Help.Out.toStdString();
}

// With -u the exit status says whether a hunk was printed: differences the
// rows do not show (line ends, the final line end, a byte-order mark) are in
// the patch and count; blank lines the blank-line rule matched do neither.
TEST(VelmarchDiffTool, UnifiedExitStatusFollowsThePatch) {
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  struct TCase {
    const char* Name;
    QByteArray Left, Right;
    QStringList Options;
    int Exit;
    QByteArray FirstHunk;  // the first hunk header, or "" for no output at all
  };
  const TCase Cases[] = {
      {"same", "a\nb\n", "a\nb\n", {}, 0, ""},
      {"line ends", "a\nb\n", "a\r\nb\r\n", {}, 1, "@@ -1,2 +1,2 @@"},
      {"final line end", "a\nb\n", "a\nb", {}, 1, "@@ -1,2 +1,2 @@"},
      {"byte-order mark", "a\nb\n", "\xef\xbb\xbf" "a\nb\n", {}, 1, "@@ -1,2 +1,2 @@"},
      {"byte-order mark only against an empty file", "\xef\xbb\xbf", "", {}, 1, "@@ -1 +0,0 @@"},
      {"byte-order mark, ignoring case", "a\nb\n", "\xef\xbb\xbf" "A\nb\n", {"--ignore-case"}, 1, "@@ -1,2 +1,2 @@"},
      {"blank line", "a\n\nb\n", "a\nb\n", {"--ignore-blank-lines"}, 0, ""},
      {"blank lines both ways", "a\n\nb\n", "a\nb\n\n", {"--ignore-blank-lines"}, 0, ""},
      {"blank line beside a change", "a\n\nb\nc\n", "a\nb\nX\n", {"--ignore-blank-lines"}, 1, "@@ -1,4 +1,4 @@"},
      {"starts with a deletion", "a\r\nb\r\n", "x\na\nb\n", {}, 1, "@@ -1,2 +1,3 @@"},
  };
  for (const TCase& C : Cases) {
    const QString L = Dir.filePath(QStringLiteral("left.txt")), R = Dir.filePath(QStringLiteral("right.txt"));
    WriteFile(L, C.Left);
    WriteFile(R, C.Right);
    const TRun Run = RunTool(QStringList{"-u"} + C.Options + QStringList{L, R});
    EXPECT_EQ(Run.ExitCode, C.Exit) << C.Name << ": " << Run.Out.toStdString() << Run.Err.toStdString();
    if (C.FirstHunk.isEmpty())
      EXPECT_TRUE(Run.Out.isEmpty()) << C.Name << ": " << Run.Out.toStdString();
    else
      EXPECT_TRUE(Run.Out.contains("\n" + C.FirstHunk + "\n")) << C.Name << ": " << Run.Out.toStdString();
  }
}

// The lines a change touches, 0-based, per side.
struct TChangedLines {
  QList<int> Left, Right;
  friend bool operator==(const TChangedLines&, const TChangedLines&) = default;
};

std::string Describe(const TChangedLines& Lines) {
  QStringList L, R;
  for (const int I : Lines.Left) L << QString::number(I);
  for (const int I : Lines.Right) R << QString::number(I);
  return ("left {" + L.join(',') + "} right {" + R.join(',') + "}").toStdString();
}

// From diff's normal format: "2c2", "4,6d3", "1a2,3".
TChangedLines ChangedLinesOfNormalDiff(const QByteArray& Out) {
  TChangedLines Lines;
  const auto Range = [](const QByteArray& Text, QList<int>& Into) {
    const QList<QByteArray> Ends = Text.split(',');
    const int First = Ends.first().toInt(), Last = Ends.last().toInt();
    for (int I = First; I <= Last; ++I) Into << I - 1;
  };
  for (const QByteArray& Line : Out.split('\n')) {
    if (Line.isEmpty() || !QChar::isDigit(char32_t(Line.at(0)))) continue;
    qsizetype Op = 0;
    while (Op < Line.size() && (QChar::isDigit(char32_t(Line.at(Op))) || Line.at(Op) == ',')) ++Op;
    if (Op == Line.size() || !QByteArray("acd").contains(Line.at(Op))) continue;
    if (Line.at(Op) != 'a') Range(Line.left(Op), Lines.Left);
    if (Line.at(Op) != 'd') Range(Line.mid(Op + 1), Lines.Right);
  }
  return Lines;
}

// From velmarch-diff --changes: the indexes of the rows that are not equal.
TChangedLines ChangedLinesOfRows(const QByteArray& Out) {
  TChangedLines Lines;
  for (const QByteArray& Row : Out.split('\n')) {
    const QList<QByteArray> Fields = Row.split('\t');
    if (Fields.size() < 3) continue;
    if (Fields[0].toInt() >= 0) Lines.Left << Fields[0].toInt();
    if (Fields[1].toInt() >= 0) Lines.Right << Fields[1].toInt();
  }
  return Lines;
}

// --ignore-blank-lines answers as diff -B does: a change is ignored only when
// every line of it on both sides is blank; a blank line replaced by text is a
// change. The cases use empty lines (diff calls only those blank unless white
// space is ignored too) and have one longest alignment, so both tools must
// name the same lines.
TEST(VelmarchDiffTool, IgnoringBlankLinesAgreesWithDiff) {
  if (testos::UnderWine()) GTEST_SKIP() << "GNU diff is a Linux program, which a Windows program under Wine cannot start";
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  struct TCase {
    const char* Name;
    QByteArray Left, Right;
    QStringList Options;     // velmarch-diff's, besides --ignore-blank-lines
    QStringList DiffOptions; // diff's, besides -B
  };
  const TCase Cases[] = {
      {"blank line replaced by text", "a\n\nb\n", "a\nX\nb\n", {}, {}},
      {"text replaced by blank lines", "a\nX\nb\n", "a\n\n\nb\n", {}, {}},
      {"blank line deleted", "a\n\nb\n", "a\nb\n", {}, {}},
      {"blank lines inserted", "a\nb\n", "a\n\n\nb\n\n", {}, {}},
      {"blank line beside a change", "a\n\nb\nc\n", "a\nb\nX\n", {}, {}},
      {"blank lines inside a deletion", "a\n\nx\n\nb\n", "a\nb\n", {}, {}},
      {"fewer blank lines", "a\n\n\n\nb\n", "a\n\nb\n", {}, {}},
      {"blank first and last lines", "\na\nb\n\n", "a\nX\n", {}, {}},
      {"space line with all white space ignored", "a\n  \nb\n", "a\nb\n", {"--ignore-all-space"}, {"-w"}},
      {"space line replaced, all white space ignored", "a\n \t \nb\n", "a\nX\nb\n", {"--ignore-all-space"}, {"-w"}},
      {"case and blank lines", "A\n\nb\n", "a\nB\n", {"--ignore-case"}, {"-i"}},
      {"equal", "a\nb\n", "a\nb\n", {}, {}},
  };
  const QString L = Dir.filePath(QStringLiteral("left.txt")), R = Dir.filePath(QStringLiteral("right.txt"));
  for (const TCase& C : Cases) {
    WriteFile(L, C.Left);
    WriteFile(R, C.Right);
    QProcess Diff;
    Diff.start(QStringLiteral("diff"), QStringList{"-B"} + C.DiffOptions + QStringList{L, R});
    ASSERT_TRUE(Diff.waitForFinished(30000)) << C.Name << ": diff did not run";
    const QByteArray DiffOut = Diff.readAllStandardOutput();
    ASSERT_LT(Diff.exitCode(), 2) << C.Name << ": " << Diff.readAllStandardError().toStdString();
    const TRun Run = RunTool(QStringList{"--changes", "--ignore-blank-lines"} + C.Options + QStringList{L, R});
    EXPECT_EQ(Run.ExitCode, Diff.exitCode()) << C.Name << "\ndiff -B:\n" << DiffOut.toStdString();
    const TChangedLines Expected = ChangedLinesOfNormalDiff(DiffOut), Got = ChangedLinesOfRows(Run.Out);
    EXPECT_EQ(Got, Expected) << C.Name << ": velmarch-diff " << Describe(Got) << ", diff -B " << Describe(Expected);
  }
}

// A file name holding a line break is quoted in the headers, as diff does.
TEST(VelmarchDiffTool, UnifiedHeadersQuoteANameWithALineBreak) {
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  if (testos::IsWindows()) GTEST_SKIP() << "Windows file names cannot hold a line break";
  const QString Odd = Dir.filePath(QStringLiteral("two\nlines.txt"));
  const QString Plain = Dir.filePath(QStringLiteral("plain.txt"));
  WriteFile(Odd, "a\n");
  WriteFile(Plain, "b\n");
  const TRun Run = RunTool({"-u", Odd, Plain});
  EXPECT_EQ(Run.ExitCode, 1);
  EXPECT_TRUE(Run.Out.startsWith("--- \"" + Dir.path().toUtf8() + "/two\\nlines.txt\"\t")) << Run.Out.toStdString();
  EXPECT_TRUE(Run.Out.contains("\n+++ " + Plain.toUtf8() + "\t")) << Run.Out.toStdString();
}

// -u prints a unified diff that GNU patch turns into the right file.
TEST(VelmarchDiffTool, UnifiedDiffAppliesToTheLeftFile) {
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  const QString Five = Dir.filePath("five.txt");
  const QString FiveChanged = Dir.filePath("five-changed.txt");
  WriteFile(Five, "a\nb\nc\nd\ne\n");
  WriteFile(FiveChanged, "a\nb\nX\nd\ne\n");
  struct TCase {
    QStringList Args;
    QString From, To;
    int ContextLines;
  };
  const TCase Cases[] = {
      {{"-u"}, Five, FiveChanged, 4},
      {{"--unified"}, Five, FiveChanged, 4},
      {{"--unified=0"}, Five, FiveChanged, 0},
      {{"--unified=1"}, Five, FiveChanged, 2},
      {{"--unified=10"}, Five, FiveChanged, 4},
      // LF against a byte-order mark, CR LF and no final line end: every line changes.
      {{"-u"}, Left, Right, 0},
  };
  const QString Copy = Dir.filePath("copy.txt");
  for (const TCase& C : Cases) {
    const TRun Run = RunTool(C.Args + QStringList{C.From, C.To});
    EXPECT_EQ(Run.ExitCode, 1) << C.Args.join(' ').toStdString() << Run.Err.toStdString();
    EXPECT_TRUE(Run.Out.startsWith("--- " + C.From.toUtf8() + "\t")) << Run.Out.toStdString();
    EXPECT_EQ(Run.Out.count("\n "), C.ContextLines) << Run.Out.toStdString();
    if (testos::UnderWine()) continue;  // said at the end
    QFile::remove(Copy);
    ASSERT_TRUE(QFile::copy(C.From, Copy));
    QFile(Copy).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    QProcess Patch;
    Patch.start(QStringLiteral("patch"), {QStringLiteral("--quiet"), Copy});
    ASSERT_TRUE(Patch.waitForStarted(10000));
    Patch.write(Run.Out);
    Patch.closeWriteChannel();
    ASSERT_TRUE(Patch.waitForFinished(30000));
    EXPECT_EQ(Patch.exitCode(), 0) << Patch.readAllStandardError().toStdString();
    QFile Patched(Copy), Expected(C.To);
    ASSERT_TRUE(Patched.open(QIODevice::ReadOnly) && Expected.open(QIODevice::ReadOnly));
    EXPECT_EQ(Patched.readAll(), Expected.readAll()) << C.Args.join(' ').toStdString();
  }
  const TRun Same = RunTool({"-u", Left, Left});
  EXPECT_EQ(Same.ExitCode, 0);
  EXPECT_TRUE(Same.Out.isEmpty());
  for (const char* Bad : {"--unified=", "--unified=-1", "--unified=x", "--unified=3x"}) {
    const TRun Run = RunTool({Bad, Left, Right});
    EXPECT_EQ(Run.ExitCode, 2) << Bad;
    EXPECT_FALSE(Run.Err.isEmpty()) << Bad;
  }
  if (testos::UnderWine())
    GTEST_SKIP() << "the patches were not applied: GNU patch is a Linux program, which a Windows program under Wine "
                    "cannot start";
}

// Generated pairs of some thousand source-like lines, edited here and there:
// the patch -u prints turns the left file into the right one byte for byte,
// applied by git apply and by GNU patch. The pairs mix what the patch writer
// treats apart: ASCII lines, UTF-8 and ANSI text outside ASCII, a byte-order
// mark, CR LF and a missing final line end.
TEST(VelmarchDiffTool, UnifiedDiffOfGeneratedPairsAppliesWithGitAndPatch) {
  if (testos::UnderWine())
    GTEST_SKIP() << "git apply and GNU patch are Linux programs, which a Windows program under Wine cannot start";
  struct TCase {
    const char* Name;
    int Lines;
    int EditPercent;
    const char* Text;  // a line outside ASCII in the file's encoding, or ""
    QByteArray Mark;   // the byte-order mark both files start with
    const char* LineEnd;
    bool RightEndsOpen;  // the right file's last line has no line end
  };
  const TCase Cases[] = {
      {"ascii-lf", 4000, 30, "", "", "\n", false},
      {"ascii-crlf-open-end", 3000, 5, "", "", "\r\n", true},
      {"utf8", 3000, 10, "    // gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xE6\x97\xA5\xE6\x9C\xAC", "", "\n", false},
      {"utf8-mark", 2000, 10, "  s = \"na\xC3\xAFve\";", "\xEF\xBB\xBF", "\n", true},
      {"ansi", 3000, 10, "  // caf\xE9 \xE0 la cr\xE8me", "", "\n", false},
  };
  std::mt19937 Rng(20270104);
  const auto Pick = [&](int N) { return int(Rng() % unsigned(N)); };
  static const char* const Common[] = {"}", "", "  }", "    return 0;", "  {", "{", "    break;"};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    std::vector<QByteArray> Left;
    for (int I = 0; I < C.Lines; ++I) {
      const int P = Pick(100);
      if (P < 25) Left.push_back(Common[Pick(7)]);
      else if (P < 30 && C.Text[0] != '\0') Left.push_back(C.Text);
      else Left.push_back("    v_" + QByteArray::number(Pick(10000)) + " = f(" + QByteArray::number(Pick(100)) + ");");
    }
    std::vector<QByteArray> Right;
    for (const QByteArray& Line : Left) {
      if (Pick(100) >= C.EditPercent) {
        Right.push_back(Line);
        continue;
      }
      switch (Pick(3)) {
        case 0: Right.push_back(Line + " // edited"); break;
        case 1: break;
        default: Right.push_back(Line); Right.push_back(C.Text[0] ? QByteArray(C.Text) + " 2" : QByteArray("  new();"));
      }
    }
    const auto Join = [&](const std::vector<QByteArray>& Lines, bool Open) {
      QByteArray Bytes = C.Mark;
      for (const QByteArray& Line : Lines) Bytes += Line + C.LineEnd;
      if (Open) Bytes.chop(qsizetype(std::strlen(C.LineEnd)));
      return Bytes;
    };
    const QByteArray Expected = Join(Right, C.RightEndsOpen);
    ASSERT_TRUE(QDir(Dir.path()).mkpath("a") && QDir(Dir.path()).mkpath("b"));
    WriteFile(Dir.filePath("a/file.txt"), Join(Left, false));
    WriteFile(Dir.filePath("b/file.txt"), Expected);
    const TRun Diff = RunTool({"-u", "a/file.txt", "b/file.txt"}, {}, Dir.path());
    ASSERT_EQ(Diff.ExitCode, 1) << Diff.Err.toStdString();
    struct TApply {
      const char* Program;
      QStringList Args;
    };
    const TApply Tools[] = {
        {"git", {"apply", "-p1", "--whitespace=nowarn", "-"}},
        {"patch", {"-p1", "--fuzz=0", "--quiet"}},
    };
    for (const TApply& Tool : Tools) {
      const QString Work = Dir.filePath(Tool.Program);
      ASSERT_TRUE(QDir().mkpath(Work));
      WriteFile(Work + "/file.txt", Join(Left, false));
      const TRun Applied = RunProgram(Tool.Program, Tool.Args, {}, Work, Diff.Out);
      EXPECT_EQ(Applied.ExitCode, 0) << Tool.Program << ": " << Applied.Err.toStdString() << Applied.Out.toStdString();
      QFile Patched(Work + "/file.txt");
      ASSERT_TRUE(Patched.open(QIODevice::ReadOnly));
      EXPECT_TRUE(Patched.readAll() == Expected) << Tool.Program << " gave another file";
    }
  }
}

}  // namespace
