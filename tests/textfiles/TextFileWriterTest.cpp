// Saving: the exact bytes for every encoding and kind of line end, the round
// trip of loaded files, characters the ANSI code page lacks, the mode bits of
// a replaced file, and a write that fails part-way.
#include "CommandError.h"
#include "FileWriting.h"
#include "TestOs.h"
#include "TextEncoding.h"
#include "TextFileWriter.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <string_view>
#include <vector>

using namespace std::literals;

namespace {

QByteArray B(std::string_view Bytes) { return QByteArray(Bytes.data(), qsizetype(Bytes.size())); }

QByteArray ReadAll(const QString& Path) {
  QFile File(Path);
  EXPECT_TRUE(File.open(QIODevice::ReadOnly)) << Path.toStdString();
  return File.readAll();
}

TTextForm CrLfForm(TTextEncoding Encoding, bool HasBOM) { return {Encoding, HasBOM, {TLineEnd::CrLf, true}}; }

class TextFileWriterTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(FDir.isValid()); }
  QString Path(const QString& Name) const { return FDir.filePath(Name); }
  QString Write(const QString& Name, const QByteArray& Bytes) {
    QFile File(Path(Name));
    EXPECT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
    EXPECT_EQ(File.write(Bytes), Bytes.size());
    return Path(Name);
  }
  QTemporaryDir FDir;
};

struct TEncodeCase {
  std::string Name;
  TTextEncoding Encoding;
  bool HasBOM;
  QByteArray Expected;
};

TEST_F(TextFileWriterTest, BytesForEveryEncoding) {
  const QStringList Lines = {QStringLiteral("a\u00E9"), QString(), QStringLiteral("\u20AC")};
  const std::vector<TEncodeCase> Cases = {
      {"UTF-8 without mark", TTextEncoding::Utf8, false, B("a\xC3\xA9\r\n\r\n\xE2\x82\xAC\r\n")},
      {"UTF-8 with one mark", TTextEncoding::Utf8, true, B("\xEF\xBB\xBF" "a\xC3\xA9\r\n\r\n\xE2\x82\xAC\r\n")},
      {"UTF-16 LE", TTextEncoding::Utf16LE, true, B("\xFF\xFE" "a\0\xE9\0\r\0\n\0\r\0\n\0\xAC\x20\r\0\n\0"sv)},
      {"UTF-16 BE", TTextEncoding::Utf16BE, true, B("\xFE\xFF" "\0a\0\xE9\0\r\0\n\0\r\0\n\x20\xAC\0\r\0\n"sv)},
      {"UTF-16 always gets its mark", TTextEncoding::Utf16LE, false,
       B("\xFF\xFE" "a\0\xE9\0\r\0\n\0\r\0\n\0\xAC\x20\r\0\n\0"sv)},
      {"ANSI, no mark", TTextEncoding::Ansi, false, B("a\xE9\r\n\r\n\x80\r\n")},
  };
  for (const TEncodeCase& Case : Cases) {
    EXPECT_EQ(EncodeTextFile(Lines, CrLfForm(Case.Encoding, Case.HasBOM)), Case.Expected) << Case.Name;
    const QString File = Path(QStringLiteral("out.txt"));
    SaveTextFile(File, Lines, CrLfForm(Case.Encoding, Case.HasBOM));
    EXPECT_EQ(ReadAll(File), Case.Expected) << Case.Name;
  }
}

TEST_F(TextFileWriterTest, NoLinesGiveOnlyThePreamble) {
  EXPECT_EQ(EncodeTextFile({}, CrLfForm(TTextEncoding::Utf8, true)), B("\xEF\xBB\xBF"));
  EXPECT_EQ(EncodeTextFile({}, CrLfForm(TTextEncoding::Utf8, false)), QByteArray());
  EXPECT_EQ(EncodeTextFile({}, CrLfForm(TTextEncoding::Utf16BE, true)), B("\xFE\xFF"));
  EXPECT_EQ(EncodeTextFile({}, CrLfForm(TTextEncoding::Ansi, false)), QByteArray());
  EXPECT_EQ(EncodeTextFile({}, {TTextEncoding::Ansi, false, {TLineEnd::Lf, false}}), QByteArray());
  SaveTextFile(Path(QStringLiteral("empty.txt")), {}, CrLfForm(TTextEncoding::Ansi, false));
  EXPECT_EQ(ReadAll(Path(QStringLiteral("empty.txt"))), QByteArray());
}

TEST_F(TextFileWriterTest, LoadedFilesComeBackByteForByte) {
  // Every byte value but CR and LF inside the lines of the ANSI file.
  QByteArray AllBytes;
  for (int Value = 0; Value < 256; ++Value) {
    if (Value == '\r' || Value == '\n') continue;
    AllBytes.append(char(Value));
    if (Value % 32 == 31) AllBytes.append("\r\n");
  }
  AllBytes.append("\r\n\r\n");  // an empty last line, then the final line end
  const std::vector<std::pair<std::string, QByteArray>> Files = {
      {"ANSI, all byte values", AllBytes},
      {"ANSI/ASCII", B("plain\r\n\tindented \r\n\r\n")},
      {"UTF-8", B("caf\xC3\xA9\r\n\xF0\x9F\x98\x80 wide\r\n")},
      {"UTF-8 with BOM", B("\xEF\xBB\xBF" "caf\xC3\xA9\r\n\xEF\xBB\xBF second mark is text\r\n")},
      {"UTF-16 LE", B("\xFF\xFE" "a\0\xE9\0\r\0\n\0=\xD8\0\xDE\r\0\n\0"sv)},
      {"UTF-16 BE", B("\xFE\xFF" "\0a\0\xE9\0\r\0\n\xD8=\xDE\0\0\r\0\n"sv)},
      {"UTF-16 LE with a lone surrogate", B("\xFF\xFE" "\0\xD8x\0\r\0\n\0"sv)},
  };
  for (const auto& [Name, Bytes] : Files) {
    const QString Source = Write(QStringLiteral("source.txt"), Bytes);
    QStringList Lines;
    TTextForm Form;
    QString EncName;
    LoadTextFile(Source, Lines, Form, EncName);
    const QString Saved = Path(QStringLiteral("saved.txt"));
    SaveTextFile(Saved, Lines, Form);
    EXPECT_EQ(ReadAll(Saved), Bytes) << Name << " (" << EncName.toStdString() << ")";
  }
}

TEST_F(TextFileWriterTest, EachKindOfLineEndAndTheFinalOneAreWrittenAsTheFormSays) {
  const QStringList Lines = {QStringLiteral("a"), QStringLiteral("b")};
  struct TCase {
    std::string Name;
    TTextForm Form;
    QByteArray Expected;
  };
  const std::vector<TCase> Cases = {
      {"LF", {TTextEncoding::Utf8, false, {TLineEnd::Lf, true}}, B("a\nb\n")},
      {"CR", {TTextEncoding::Ansi, false, {TLineEnd::Cr, true}}, B("a\rb\r")},
      {"LF, no final line end", {TTextEncoding::Utf8, false, {TLineEnd::Lf, false}}, B("a\nb")},
      {"CR LF, no final line end", {TTextEncoding::Utf8, true, {TLineEnd::CrLf, false}}, B("\xEF\xBB\xBF" "a\r\nb")},
      {"UTF-16 LE, CR", {TTextEncoding::Utf16LE, true, {TLineEnd::Cr, true}}, B("\xFF\xFE" "a\0\r\0b\0\r\0"sv)},
      {"UTF-16 BE, LF, no final", {TTextEncoding::Utf16BE, true, {TLineEnd::Lf, false}}, B("\xFE\xFF" "\0a\0\n\0b"sv)},
  };
  for (const TCase& Case : Cases) EXPECT_EQ(EncodeTextFile(Lines, Case.Form), Case.Expected) << Case.Name;
  // An empty last line keeps its line end: without it the line would be gone when read again.
  EXPECT_EQ(EncodeTextFile({QStringLiteral("a"), QString()}, {TTextEncoding::Utf8, false, {TLineEnd::Lf, false}}),
            B("a\n\n"));
}

// A replaced file keeps its whole mode, set-ID bits included, and its owner
// (when this user may give it back: root may).
TEST_F(TextFileWriterTest, AReplacedFileKeepsItsModeBitsAndOwner) {
  const QString Target = Write(QStringLiteral("tool.sh"), B("#!/bin/sh\n"));
  const bool Root = testos::IgnoresFilePermissions();
  if (!testos::SetModeAndOwner(Target, 06754, Root ? 4321 : -1, Root ? 4322 : -1))
    GTEST_SKIP() << "no mode bits to set here";
  const platform::FileAttributes Before = platform::AttributesOf(Target.toStdU16String());
  ASSERT_TRUE(Before.Known);
  SaveTextFile(Target, {QStringLiteral("#!/bin/sh"), QStringLiteral("exit 0")}, {TTextEncoding::Utf8, false, {TLineEnd::Lf, true}});
  EXPECT_EQ(ReadAll(Target), B("#!/bin/sh\nexit 0\n"));
  const platform::FileAttributes After = platform::AttributesOf(Target.toStdU16String());
  EXPECT_EQ(After.Mode, 06754u);
  EXPECT_EQ(After.Owner, Before.Owner);
  EXPECT_EQ(After.Group, Before.Group);
  // A new file gets the usual mode, nothing of another file's.
  const QString Fresh = Path(QStringLiteral("fresh.txt"));
  SaveTextFile(Fresh, {QStringLiteral("x")}, CrLfForm(TTextEncoding::Utf8, false));
  EXPECT_EQ(platform::AttributesOf(Fresh.toStdU16String()).Mode & 07000u, 0u);
}

TEST_F(TextFileWriterTest, CountsCharactersTheAnsiCodePageLacks) {
  struct TCase {
    QStringList Lines;
    qsizetype Count;
  };
  const std::vector<TCase> Cases = {
      {{QStringLiteral("plain ASCII")}, 0},
      {{QStringLiteral("\u00E9\u20AC\u0178\u0081")}, 0},  // all in Windows-1252
      {{QStringLiteral("\u0101 and \u4E2D")}, 2},
      {{QStringLiteral("\u0101\u0101"), QStringLiteral("\u0101")}, 3},
      {{QString::fromUcs4(U"\U0001F600")}, 1},  // a surrogate pair is one character
      {{QString(QChar(0xD800))}, 1},             // a lone surrogate
  };
  for (const TCase& Case : Cases)
    EXPECT_EQ(CountAnsiUnmappable(Case.Lines), Case.Count) << Case.Lines.join(QLatin1Char('|')).toStdString();
  // The count is the same either way; Windows' best fit writes 'a' for U+0101.
  EXPECT_EQ(EncodeTextFile({QStringLiteral("\u0101x")}, CrLfForm(TTextEncoding::Ansi, false)),
            B(testos::AnsiBestFit() ? "ax\r\n" : "?x\r\n"));
}

TEST_F(TextFileWriterTest, AFileThatCannotBeCreatedIsReported) {
  const QString Missing = Path(QStringLiteral("no such folder/out.txt"));
  try {
    SaveTextFile(Missing, {QStringLiteral("x")}, CrLfForm(TTextEncoding::Utf8, false));
    ADD_FAILURE() << "no error";
  } catch (const ECommandError& Error) {
    const QString Expected = QStringLiteral("Cannot create file \"%1\".").arg(QDir::toNativeSeparators(Missing));
    EXPECT_TRUE(Error.Message().startsWith(Expected)) << Error.what();
  }
}

// A write that fails part-way (the file-size limit of a child process, as a
// full disk would) leaves the old file as it was, reports the error and
// leaves no temporary file behind. A small text is held in the file's write
// buffer and reaches the disk only when it is flushed, so its failure shows
// only there; a large one fails in the write itself.
TEST_F(TextFileWriterTest, AWriteThatFailsPartWayKeepsTheOldFile) {
  struct TCase {
    const char* Name;
    qsizetype Lines;
    long long Limit;
  };
  const TCase Cases[] = {
      {"about 200 KB, 64 KB allowed", 2000, 64 * 1024},
      {"about 10 KB, 4 KB allowed", 100, 4 * 1024},
  };
  const QByteArray Old = B("the old contents\r\n");
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const QString Target = Write(QStringLiteral("target.txt"), Old);
    const QStringList Text(Case.Lines, QString(100, QLatin1Char('x')));

    const int Status = testos::RunWithFileSizeLimit(Case.Limit, [&] {
      try {
        SaveTextFile(Target, Text, CrLfForm(TTextEncoding::Utf8, false));
      } catch (const ECommandError& Error) {
        const bool Named = Error.Message().startsWith(QStringLiteral("Cannot write file \""));
        // The reason is the system's, not "Unknown error".
        const bool Reason = Error.Message().contains(testos::FileTooLargeReason());
        return !Named ? 4 : Reason ? 0 : 5;
      }
      return 2;  // reported success
    });
    if (Status < 0) GTEST_SKIP() << testos::NoFileSizeLimitReason();
    EXPECT_EQ(Status, 0) << "2: success reported; 3: no limit; 4: wrong message; 5: no reason";
    EXPECT_EQ(ReadAll(Target), Old);
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files), QStringList{QStringLiteral("target.txt")});

    // Without the limit the same save replaces the file.
    SaveTextFile(Target, Text, CrLfForm(TTextEncoding::Utf8, false));
    EXPECT_EQ(ReadAll(Target).size(), Case.Lines * 102);
  }
}

}  // namespace
