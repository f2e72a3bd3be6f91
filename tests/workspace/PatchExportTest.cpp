// The comparison as a unified diff, applied with GNU patch and git apply to a
// copy of the left file: the result must be the right file, byte for byte.

#include "RowModel.h"
#include "LineEndStyle.h"
#include "PatchExport.h"
#include "TestOs.h"
#include "TextEncoding.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// A file that cannot be opened yields a marker instead of empty bytes, so a missing result cannot
// pass for the empty file that the EmptyRight case expects.
QByteArray ReadAll(const QString& Path) {
  QFile File(Path);
  return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("<unreadable>");
}

// Creates the parent folders first, because the a, b and work folders do not exist when a case
// starts. A short write counts as failure, since the byte count has to match.
bool WriteAll(const QString& Path, const QByteArray& Bytes) {
  QDir().mkpath(QFileInfo(Path).path());
  QFile File(Path);
  return File.open(QIODevice::WriteOnly) && File.write(Bytes) == Bytes.size();
}

TPatchSide LoadSide(const QString& Root, const QString& Relative) {
  TPatchSide Side;
  Side.Path = Relative;
  QString EncName;
  LoadTextFile(Root + QLatin1Char('/') + Relative, Side.Lines, Side.Form, EncName);
  return Side;
}

// Runs a patch tool in Dir with the patch on standard input; returns its exit code.
int RunTool(const QString& Program, const QStringList& Args, const QString& Dir, const QByteArray& Patch,
            QByteArray* Output) {
  // A tool that does not start, hangs or crashes gives -1, which the caller's comparison with 0
  // rejects like any failing exit code. On a failed start or a timeout Output is left untouched.
  QProcess Process;
  Process.setWorkingDirectory(Dir);
  // The tool's error text lands in Output too, so the caller can print it and search it for
  // "offset" and "fuzz".
  Process.setProcessChannelMode(QProcess::MergedChannels);
  Process.start(Program, Args);
  if (!Process.waitForStarted(10000)) return -1;
  Process.write(Patch);
  // The tools read the patch up to end of file; with the channel left open they would wait for
  // more input until the timeout.
  Process.closeWriteChannel();
  if (!Process.waitForFinished(30000)) {
    Process.kill();
    // Gives the killed process time to end before the QProcess object is destroyed.
    Process.waitForFinished(5000);
    return -1;
  }
  *Output = Process.readAll();
  return Process.exitStatus() == QProcess::NormalExit ? Process.exitCode() : -1;
}

// One left and right pair with the options and context to compare them under. PatchCases fills the
// fields by position, so a new field belongs at the end or every entry has to be adjusted.
struct TPatchCase {
  const char* Name;
  QByteArray Left;
  QByteArray Right;
  TDiffOptions Options = {};
  int Context = DefaultPatchContext;
  // Null, not merely empty, means that Right is expected. A case that should leave an empty file
  // can therefore say so with "".
  QByteArray Result = {};  // what the patched left file holds, when not Right
  const char* FileName = "file.txt";
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name in its messages
// instead of a dump of the struct's bytes.
void PrintTo(const TPatchCase& Case, std::ostream* Out) { *Out << Case.Name; }

QByteArray Numbered(int From, int To, const char* Eol, int ChangedEvery = 0) {
  QByteArray Out;
  for (int I = From; I <= To; ++I) {
    Out += "line " + QByteArray::number(I);
    // Zero means no changes and has to be tested first, or the remainder would divide by zero.
    if (ChangedEvery && I % ChangedEvery == 0) Out += " changed";
    Out += Eol;
  }
  return Out;
}

TDiffOptions IgnoringCase() {
  TDiffOptions O;
  O.IgnoreCase = true;
  return O;
}

TDiffOptions IgnoringBlankLines() {
  TDiffOptions O;
  O.IgnoreBlankLines = true;
  return O;
}

// Both options are needed where a pair differs in blank lines and in indentation, such as "  c"
// against "c".
TDiffOptions IgnoringBlankLinesAndSpace() {
  TDiffOptions O;
  O.IgnoreBlankLines = true;
  O.IgnoreAllWhiteSpace = true;
  return O;
}

const TPatchCase PatchCases[] = {
    {"LfEdits", Numbered(1, 40, "\n"), Numbered(1, 40, "\n", 9)},
    {"CrLfEdits", Numbered(1, 40, "\r\n"), Numbered(1, 40, "\r\n", 7)},
    {"CrLfInsertAndDelete", "a\r\nb\r\nc\r\nd\r\n", "a\r\nc\r\nnew\r\nd\r\n"},
    {"LeftWithoutFinalLineEnd", "a\nb\nc", "a\nb\nc\n"},
    {"RightWithoutFinalLineEnd", "a\nb\nc\n", "a\nb\nc"},
    {"BothWithoutFinalLineEnd", "a\nb\nc", "a\nB\nc"},
    {"CrLfWithoutFinalLineEnd", "one\r\ntwo", "one\r\nzwei"},
    {"EmptyLeft", "", "a\nb\n"},
    {"EmptyRight", "a\nb\n", ""},
    {"FileAgainstItself", Numbered(1, 30, "\r\n") + "last", Numbered(1, 30, "\r\n") + "last"},
    {"NoCommonLine", "a\nb\nc\n", "x\ny\n"},
    {"FarApartChangesMakeTwoHunks", Numbered(1, 60, "\n"), Numbered(1, 60, "\n", 30)},
    {"NoContext", Numbered(1, 20, "\n"), Numbered(1, 20, "\n", 5), {}, 0},
    {"AnsiBytes", "caf\xe9\r\nna\xef" "ve\r\n\x80 euro\r\n", "caf\xe9\r\nNa\xef" "ve\r\n\x80 euro\r\n"},
    {"LfAgainstCrLf", "a\nb\nc\n", "a\r\nB\r\nc\r\n"},
    {"ByteOrderMarkRemoved", "\xef\xbb\xbf" "bom\nsame\n", "bom\nsame\nmore\n"},
    {"ByteOrderMarkKept", "\xef\xbb\xbf" "bom\nsame\n", "\xef\xbb\xbf" "bom\nsame\nmore\n"},
    {"ByteOrderMarkAddedUnderOptions", "bom\nSame\n", "\xef\xbb\xbf" "bom\nsame\n", IgnoringCase(), 3,
     "\xef\xbb\xbf" "bom\nSame\n"},
    {"Utf8Text", "gr\xc3\xbc\xc3\x9f\ndrei\n", "gr\xc3\xbc\xc3\x9f" "e\ndrei\n"},
    {"HunkStartsWithADeletion", "a\r\nb\r\n", "x\na\nb\n"},
    {"NameWithALineBreak", "one\ntwo\n", "one\nTWO\n", {}, 3, {}, "new\nl\xc3\xa9 \"q\".txt"},
    // Differences the options ignore stay out of the patch, and so do the
    // blank lines the blank-line rule matched with nothing: the left file
    // keeps its own and gets none of the right file's. Other lines present on
    // one side only are changes.
    {"IgnoreCaseLeavesCaseAlone", "Hello\nWorld\n", "hello\nWorld\n", IgnoringCase(), 3, "Hello\nWorld\n"},
    {"IgnoredBlankLinesAndSpace", "a\n\nb\n  c\nd\n", "a\nb\nc\n\nd\ne\n", IgnoringBlankLinesAndSpace(), 3,
     "a\n\nb\n  c\nd\ne\n"},
    {"OnlyBlankLinesDiffer", "a\n\nb\n", "a\nb\n\n\n", IgnoringBlankLines(), 3, "a\n\nb\n"},
    {"BlankLineBesideAChange", "a\n\nb\nc\n", "a\nb\nX\n", IgnoringBlankLines(), 3, "a\n\nb\nX\n"},
    // A blank line is still deleted when keeping it would bring in the
    // wrong line end or the byte-order mark.
    {"BlankLineInOtherLineEnds", "a\r\n\r\nb\r\n", "a\nb\n", IgnoringBlankLines()},
    {"BlankFirstLineWithByteOrderMark", "\xef\xbb\xbf\na\n", "a\n", IgnoringBlankLines()},
    {"BlankLineAfterTheOpenLastLine", "a\n\n", "a", IgnoringBlankLines()},
    {"BlankLinesAroundAnOpenLastLine", "\nx\na\n\n\n", "x\nb", IgnoringBlankLines(), 3, "\nx\nb"},
    // A file of a byte-order mark only (an editor's empty UTF-8 file) has no
    // line, yet its mark must go, or come, where the file has it.
    {"MarkOnlyToEmpty", "\xef\xbb\xbf", ""},
    {"EmptyToMarkOnly", "", "\xef\xbb\xbf"},
    {"MarkOnlyToLines", "\xef\xbb\xbf", "x\ny\n"},
    {"LinesToMarkOnly", "x\ny\n", "\xef\xbb\xbf"},
    {"MarkOnlyToMarkAndLines", "\xef\xbb\xbf", "\xef\xbb\xbf" "x\ny\n"},
    {"MarkAndLinesToMarkOnly", "\xef\xbb\xbf" "x\ny\n", "\xef\xbb\xbf"},
    {"MarkOnlyToMarkAndOneLineEnd", "\xef\xbb\xbf", "\xef\xbb\xbf\n"},
    {"MarkAndOneLineEndToMarkOnly", "\xef\xbb\xbf\n", "\xef\xbb\xbf"},
    {"MarkOnlyToItself", "\xef\xbb\xbf", "\xef\xbb\xbf"},
    {"MarkOnlyToMarkAndIgnoredBlankLines", "\xef\xbb\xbf", "\xef\xbb\xbf\n\n", IgnoringBlankLines(), 3,
     "\xef\xbb\xbf"},
    {"MarkOnlyToIgnoredBlankLines", "\xef\xbb\xbf", "\n\n", IgnoringBlankLines(), 3, ""},
};

// Each hunk's counts match its body, and its right-hand start follows from
// its left-hand start and the lines the hunks before it added or removed, so
// patch tools find every hunk where it says it is.
void ExpectHunkHeadersAgreeWithBodies(const QByteArray& Patch) {
  // Body lines carry a prefix character, so file text that itself begins with "@@ -" is not
  // mistaken for a hunk header.
  const QList<QByteArray> Lines = Patch.split('\n');
  // Lines added minus lines removed by the hunks seen so far.
  qsizetype Shift = 0;
  for (qsizetype I = 0; I < Lines.size(); ++I) {
    const QByteArray& Line = Lines[I];
    if (!Line.startsWith("@@ -")) continue;
    const QList<QByteArray> Parts = Line.split(' ');
    // A failure here leaves this function but not the test that called it, which goes on to its
    // next check.
    ASSERT_GE(Parts.size(), 4) << Line.toStdString();
    // Drops the leading sign and splits at the comma. A missing count means one line: "-3" gives
    // start 3 and count 1.
    const auto Range = [](QByteArray Text, qsizetype& Start, qsizetype& Count) {
      const QList<QByteArray> Fields = Text.mid(1).split(',');
      Start = Fields[0].toLongLong();
      Count = Fields.size() > 1 ? Fields[1].toLongLong() : 1;
    };
    qsizetype LeftStart = 0, LeftCount = 0, RightStart = 0, RightCount = 0;
    Range(Parts[1], LeftStart, LeftCount);
    Range(Parts[2], RightStart, RightCount);
    // An empty range names the line before it.
    const qsizetype LeftFirst = LeftCount == 0 ? LeftStart : LeftStart - 1;
    const qsizetype RightFirst = RightCount == 0 ? RightStart : RightStart - 1;
    // Both positions count from zero here. For "@@ -0,0 +1,2 @@" the left is 0 because its range
    // is empty, the right is 1 - 1 = 0, and with no earlier hunk the shift is 0, so they agree.
    EXPECT_EQ(RightFirst, LeftFirst + Shift) << Line.toStdString() << "\n" << Patch.toStdString();
    qsizetype Removed = 0, Added = 0, Kept = 0;
    for (qsizetype J = I + 1; J < Lines.size() && !Lines[J].startsWith("@@ ") && !Lines[J].isEmpty(); ++J) {
      if (Lines[J].startsWith('-')) ++Removed;
      else if (Lines[J].startsWith('+')) ++Added;
      else if (Lines[J].startsWith(' ')) ++Kept;
    }
    EXPECT_EQ(LeftCount, Removed + Kept) << Line.toStdString();
    EXPECT_EQ(RightCount, Added + Kept) << Line.toStdString();
    // After a hunk "@@ -1,3 +1,5 @@" later hunks must start two lines further down on the right
    // than on the left.
    Shift += RightCount - LeftCount;
  }
}

class PatchExportTest : public ::testing::TestWithParam<TPatchCase> {};

TEST_P(PatchExportTest, PatchTurnsLeftIntoRight) {
  const TPatchCase& Case = GetParam();
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  const QString FileName = QString::fromUtf8(Case.FileName);
  if (testos::IsWindows() && FileName.contains(QLatin1Char('\n'))) GTEST_SKIP() << "Windows file names cannot hold a line break";
  ASSERT_TRUE(WriteAll(Dir.filePath("a/" + FileName), Case.Left));
  ASSERT_TRUE(WriteAll(Dir.filePath("b/" + FileName), Case.Right));
  const TPatchSide Left = LoadSide(Dir.path(), "a/" + FileName);
  const TPatchSide Right = LoadSide(Dir.path(), "b/" + FileName);
  const QByteArray Patch =
      FormatUnifiedDiff(Left, Right, ComputeDiff(Left.Lines, Right.Lines, Case.Options), Case.Options, Case.Context);
  const QByteArray Expected = Case.Result.isNull() ? Case.Right : Case.Result;
  ASSERT_EQ(Patch.isEmpty(), Case.Left == Expected) << Patch.toStdString();
  ExpectHunkHeadersAgreeWithBodies(Patch);
  if (testos::UnderWine()) GTEST_SKIP() << "GNU patch and git apply are Linux programs, which a Windows program under Wine cannot start";

  struct TTool {
    const char* Name;
    QString Program;
    QStringList Args;
  };
  const TTool Tools[] = {
      {"patch", QStringLiteral("patch"), {QStringLiteral("-p1"), QStringLiteral("--fuzz=0")}},
      {"git apply", QStringLiteral("git"),
       {QStringLiteral("apply"), QStringLiteral("-p1"), QStringLiteral("--whitespace=nowarn"),
        QStringLiteral("--unidiff-zero"), QStringLiteral("-")}},
  };
  for (const TTool& Tool : Tools) {
    const QString Work = Dir.filePath(QStringLiteral("work-") + QString::fromLatin1(Tool.Name).remove(' '));
    ASSERT_TRUE(WriteAll(Work + QLatin1Char('/') + FileName, Case.Left));
    if (Patch.isEmpty()) continue;
    QByteArray Output;
    EXPECT_EQ(RunTool(Tool.Program, Tool.Args, Work, Patch, &Output), 0)
        << Tool.Name << ": " << Output.toStdString() << "\n" << Patch.toStdString();
    // Every hunk applies where it says, without an offset or fuzz.
    EXPECT_FALSE(Output.contains("offset") || Output.contains("fuzz")) << Tool.Name << ": " << Output.toStdString();
    EXPECT_EQ(ReadAll(Work + QLatin1Char('/') + FileName), Expected) << Tool.Name << "\n" << Patch.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(RealPairs, PatchExportTest, ::testing::ValuesIn(PatchCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(PatchExport, HeadersHunksAndMissingLineEndMarker) {
  TPatchSide Left;
  Left.Path = QStringLiteral("left.txt");
  Left.Modified = QDateTime(QDate(2026, 12, 21), QTime(1, 30, 54, 123), QTimeZone(3600));
  Left.Lines = {QStringLiteral("a"), QStringLiteral("b")};
  Left.Form.LineEnds = {TLineEnd::Lf, false};
  TPatchSide Right;
  Right.Path = QStringLiteral("right.txt");
  Right.Lines = {QStringLiteral("a"), QStringLiteral("c")};
  const TDiffItems Items = {{0, 0, dkEqual}, {1, 1, dkDifferent}};
  EXPECT_EQ(FormatUnifiedDiff(Left, Right, Items, {}),
            QByteArray("--- left.txt\t2026-12-21 01:30:54.123000000 +0100\n"
                       "+++ right.txt\n"
                       "@@ -1,2 +1,2 @@\n"
                       " a\n"
                       "-b\n"
                       "\\ No newline at end of file\n"
                       "+c\n"));
}

// Only a name the header could not hold as it stands is quoted: one with a
// control character, or one that starts with a double quote. Windows paths,
// blanks and other letters stay readable.
TEST(PatchExport, HeaderNamesAreQuotedWhenTheyHoldAControlCharacter) {
  struct TCase {
    const char* Name;
    const char* Header;
  };
  // A quote inside a name does not force quoting, but one at the start does. Once a name is
  // quoted, its non-ASCII bytes are written in octal too: the last case turns C3 A9 into \303\251,
  // while the unquoted third name keeps its bytes.
  const TCase Cases[] = {
      {"plain.txt", "plain.txt"},
      {"C:\\Users\\Ann\\my file.txt", "C:\\Users\\Ann\\my file.txt"},
      {"gr\xc3\xb6\xc3\x9f" "e.txt", "gr\xc3\xb6\xc3\x9f" "e.txt"},
      {"a\"b", "a\"b"},
      {"x\ny", "\"x\\ny\""},
      {"tab\there", "\"tab\\there\""},
      {"cr\r\x01\x1b", "\"cr\\r\\001\\033\""},
      {"\"quoted\"", "\"\\\"quoted\\\"\""},
      {"l\xc3\xa9\n\\ \"", "\"l\\303\\251\\n\\\\ \\\"\""},
  };
  for (const TCase& Case : Cases)
    EXPECT_EQ(PatchHeaderName(QString::fromUtf8(Case.Name)), QByteArray(Case.Header)) << Case.Name;
}

TEST(PatchExport, Utf16SideIsWrittenAsUtf8WithANote) {
  TPatchSide Left;
  Left.Path = QStringLiteral("l");
  Left.Form.Encoding = TTextEncoding::Utf16LE;
  Left.Lines = {QString::fromUtf8("\xc3\xa9t\xc3\xa9")};
  TPatchSide Right = Left;
  Right.Path = QStringLiteral("r");
  Right.Lines = {QStringLiteral("ete")};
  const QByteArray Patch = FormatUnifiedDiff(Left, Right, {{0, 0, dkDifferent}}, {});
  EXPECT_TRUE(Patch.startsWith("# A side read as UTF-16 is written in this patch as UTF-8.\n--- l\n+++ r\n"))
      << Patch.toStdString();
  EXPECT_TRUE(Patch.contains("-\xc3\xa9t\xc3\xa9\n+ete\n")) << Patch.toStdString();
}

TEST(LineEndStyle, DetectsKindAndFinalLineEnd) {
  struct TCase {
    QByteArray Bytes;
    TTextEncoding Encoding;
    TLineEndStyle Expected;
  };
  const TCase Cases[] = {
      // No line end at all: the system's kind.
      {"", TTextEncoding::Utf8, {NativeLineEnd(), true}},
      {"a", TTextEncoding::Utf8, {NativeLineEnd(), false}},
      {"a\nb\n", TTextEncoding::Utf8, {TLineEnd::Lf, true}},
      {"a\r\nb\r\n", TTextEncoding::Ansi, {TLineEnd::CrLf, true}},
      {"a\r\nb", TTextEncoding::Ansi, {TLineEnd::CrLf, false}},
      {"a\rb\r", TTextEncoding::Ansi, {TLineEnd::Cr, true}},
      {"a\r\nb\nc\n", TTextEncoding::Utf8, {TLineEnd::Lf, true}},
      {"a\r\nb\rc\r\n", TTextEncoding::Utf8, {TLineEnd::CrLf, true}},
      {"a\rb\rc\n", TTextEncoding::Utf8, {TLineEnd::Cr, true}},
      {"a\nb\r", TTextEncoding::Utf8, {TLineEnd::Lf, true}},  // a tie: LF before CR
      {"a\nb\r\n", TTextEncoding::Utf8, {TLineEnd::CrLf, true}},  // a tie: CR LF first
      {QByteArray("\xff\xfe" "a\0\r\0\n\0b\0", 10), TTextEncoding::Utf16LE, {TLineEnd::CrLf, false}},
      {QByteArray("\xfe\xff\0a\0\r\0\n", 8), TTextEncoding::Utf16BE, {TLineEnd::CrLf, true}},
      {QByteArray("\xfe\xff\0a\0\r", 6), TTextEncoding::Utf16BE, {TLineEnd::Cr, true}},
  };
  for (const TCase& C : Cases)
    EXPECT_EQ(DetectLineEndStyle(C.Bytes, C.Encoding), C.Expected) << C.Bytes.toHex().toStdString();
}

}  // namespace
