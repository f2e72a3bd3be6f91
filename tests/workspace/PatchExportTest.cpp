// The comparison as a unified diff, applied with GNU patch and git apply to a
// copy of the left file: the result must be the right file, byte for byte.

#include "DiffEngine.h"
#include "LineEndStyle.h"
#include "PatchExport.h"
#include "TextEncoding.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

QByteArray ReadAll(const QString& Path) {
  QFile File(Path);
  return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("<unreadable>");
}

bool WriteAll(const QString& Path, const QByteArray& Bytes) {
  QDir().mkpath(QFileInfo(Path).path());
  QFile File(Path);
  return File.open(QIODevice::WriteOnly) && File.write(Bytes) == Bytes.size();
}

TPatchSide LoadSide(const QString& Root, const QString& Relative) {
  TPatchSide Side;
  Side.Path = Relative;
  QString EncName;
  LoadTextFile(Root + QLatin1Char('/') + Relative, Side.Lines, Side.Encoding, Side.HasBOM, EncName);
  Side.LineEnds = DetectLineEndStyleOfFile(Root + QLatin1Char('/') + Relative, Side.Encoding);
  return Side;
}

// Runs a patch tool in Dir with the patch on standard input; returns its exit code.
int RunTool(const QString& Program, const QStringList& Args, const QString& Dir, const QByteArray& Patch,
            QByteArray* Output) {
  QProcess Process;
  Process.setWorkingDirectory(Dir);
  Process.setProcessChannelMode(QProcess::MergedChannels);
  Process.start(Program, Args);
  if (!Process.waitForStarted(10000)) return -1;
  Process.write(Patch);
  Process.closeWriteChannel();
  if (!Process.waitForFinished(30000)) {
    Process.kill();
    Process.waitForFinished(5000);
    return -1;
  }
  *Output = Process.readAll();
  return Process.exitStatus() == QProcess::NormalExit ? Process.exitCode() : -1;
}

struct TPatchCase {
  const char* Name;
  QByteArray Left;
  QByteArray Right;
  TDiffOptions Options = {};
  int Context = DefaultPatchContext;
  QByteArray Result = {};  // what the patched left file holds, when not Right
};

void PrintTo(const TPatchCase& Case, std::ostream* Out) { *Out << Case.Name; }

QByteArray Numbered(int From, int To, const char* Eol, int ChangedEvery = 0) {
  QByteArray Out;
  for (int I = From; I <= To; ++I) {
    Out += "line " + QByteArray::number(I);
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
    // Differences the options ignore stay out of the patch; lines present on one side only do not.
    {"IgnoreCaseLeavesCaseAlone", "Hello\nWorld\n", "hello\nWorld\n", IgnoringCase(), 3, "Hello\nWorld\n"},
    {"IgnoredBlankLinesAndSpace", "a\n\nb\n  c\nd\n", "a\nb\nc\n\nd\ne\n", IgnoringBlankLinesAndSpace(), 3,
     "a\nb\n  c\n\nd\ne\n"},
};

class PatchExportTest : public ::testing::TestWithParam<TPatchCase> {};

TEST_P(PatchExportTest, PatchTurnsLeftIntoRight) {
  const TPatchCase& Case = GetParam();
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  ASSERT_TRUE(WriteAll(Dir.filePath("a/file.txt"), Case.Left));
  ASSERT_TRUE(WriteAll(Dir.filePath("b/file.txt"), Case.Right));
  const TPatchSide Left = LoadSide(Dir.path(), QStringLiteral("a/file.txt"));
  const TPatchSide Right = LoadSide(Dir.path(), QStringLiteral("b/file.txt"));
  const QByteArray Patch =
      FormatUnifiedDiff(Left, Right, ComputeDiff(Left.Lines, Right.Lines, Case.Options), Case.Options, Case.Context);
  const QByteArray Expected = Case.Result.isNull() ? Case.Right : Case.Result;
  ASSERT_EQ(Patch.isEmpty(), Case.Left == Expected) << Patch.toStdString();

  struct TTool {
    const char* Name;
    QString Program;
    QStringList Args;
  };
  const TTool Tools[] = {
      {"patch", QStringLiteral("patch"), {QStringLiteral("-p1"), QStringLiteral("--quiet")}},
      {"git apply", QStringLiteral("git"),
       {QStringLiteral("apply"), QStringLiteral("-p1"), QStringLiteral("--whitespace=nowarn"),
        QStringLiteral("--unidiff-zero"), QStringLiteral("-")}},
  };
  for (const TTool& Tool : Tools) {
    const QString Work = Dir.filePath(QStringLiteral("work-") + QString::fromLatin1(Tool.Name).remove(' '));
    ASSERT_TRUE(WriteAll(Work + QStringLiteral("/file.txt"), Case.Left));
    if (Patch.isEmpty()) continue;
    QByteArray Output;
    EXPECT_EQ(RunTool(Tool.Program, Tool.Args, Work, Patch, &Output), 0)
        << Tool.Name << ": " << Output.toStdString() << "\n" << Patch.toStdString();
    EXPECT_EQ(ReadAll(Work + QStringLiteral("/file.txt")), Expected) << Tool.Name << "\n" << Patch.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(RealPairs, PatchExportTest, ::testing::ValuesIn(PatchCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(PatchExport, HeadersHunksAndMissingLineEndMarker) {
  TPatchSide Left;
  Left.Path = QStringLiteral("left.txt");
  Left.Modified = QDateTime(QDate(2026, 12, 21), QTime(1, 30, 54, 123), QTimeZone(3600));
  Left.Lines = {QStringLiteral("a"), QStringLiteral("b")};
  Left.LineEnds = {false, false};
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

TEST(PatchExport, Utf16SideIsWrittenAsUtf8WithANote) {
  TPatchSide Left;
  Left.Path = QStringLiteral("l");
  Left.Encoding = TTextEncoding::Utf16LE;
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
      {"", TTextEncoding::Utf8, {false, true}},
      {"a\nb\n", TTextEncoding::Utf8, {false, true}},
      {"a\r\nb\r\n", TTextEncoding::Ansi, {true, true}},
      {"a\r\nb", TTextEncoding::Ansi, {true, false}},
      {"a\r\nb\nc\n", TTextEncoding::Utf8, {false, true}},
      {QByteArray("\xff\xfe" "a\0\r\0\n\0b\0", 10), TTextEncoding::Utf16LE, {true, false}},
      {QByteArray("\xfe\xff\0a\0\r\0\n", 8), TTextEncoding::Utf16BE, {true, true}},
  };
  for (const TCase& C : Cases)
    EXPECT_EQ(DetectLineEndStyle(C.Bytes, C.Encoding), C.Expected) << C.Bytes.toHex().toStdString();
}

}  // namespace
