// Reading text files: detection, decoding, line splitting and failures, on
// real files in a temporary folder.
#include "CommandError.h"
#include "TestOs.h"
#include "TextEncoding.h"
#include "TextForm.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string_view>
#include <thread>

using namespace std::literals;

namespace {

QByteArray B(std::string_view Bytes) { return QByteArray(Bytes.data(), qsizetype(Bytes.size())); }
QString U(std::u16string_view Text) { return QString(reinterpret_cast<const QChar*>(Text.data()), qsizetype(Text.size())); }

struct TLoaded {
  QStringList Lines;
  TTextEncoding Encoding;
  bool HasBOM;
  QString EncName;
  TLineEndStyle LineEnds = {TLineEnd::Cr, false};
};

// Loads Path into r's fields, as the form the reader fills in.
void LoadInto(const QString& Path, TLoaded& r) {
  TTextForm Form{r.Encoding, r.HasBOM, r.LineEnds};
  LoadTextFile(Path, r.Lines, Form, r.EncName);
  r.Encoding = Form.Encoding;
  r.HasBOM = Form.HasBOM;
  r.LineEnds = Form.LineEnds;
}

class TextFileReaderTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(FDir.isValid()); }

  QString Write(const QString& Name, const QByteArray& Bytes) {
    const QString path = FDir.filePath(Name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    EXPECT_EQ(file.write(Bytes), Bytes.size());
    return path;
  }

  // Loads into outputs that hold a previous side's values, as the workspace's do.
  static TLoaded Load(const QString& Path) {
    TLoaded r = Previous();
    LoadInto(Path, r);
    return r;
  }

  static TLoaded Previous() { return {{"old line 1", "old line 2"}, TTextEncoding::Utf16BE, true, "previous"}; }

  // Loads a file that must fail; checks that the outputs were left alone and
  // returns the error's message (empty when there was no error).
  static QString LoadError(const QString& Path) {
    TLoaded r = Previous();
    QString message;
    try {
      LoadInto(Path, r);
      ADD_FAILURE() << "no error";
    } catch (const ECommandError& e) {
      message = e.Message();
    }
    ExpectUnchanged(r);
    return message;
  }

  static void ExpectUnchanged(const TLoaded& r) {
    const TLoaded p = Previous();
    EXPECT_EQ(r.Lines, p.Lines);
    EXPECT_EQ(r.Encoding, p.Encoding);
    EXPECT_EQ(r.HasBOM, p.HasBOM);
    EXPECT_EQ(r.LineEnds, p.LineEnds);
    EXPECT_EQ(r.EncName, p.EncName);
  }

  QTemporaryDir FDir;
};

struct TDetectCase {
  const char* Name;
  QByteArray Bytes;
  TTextEncoding Encoding;
  bool HasBOM;
  const char* EncName;
  QStringList Lines;
};

TEST_F(TextFileReaderTest, DetectsEncodingAndDecodesLines) {
  const TDetectCase cases[] = {
      {"empty file", "", TTextEncoding::Ansi, false, "ANSI", {}},
      {"UTF-8 mark alone", B("\xEF\xBB\xBF"), TTextEncoding::Utf8, true, "UTF-8 with BOM", {}},
      {"UTF-16 LE mark alone", B("\xFF\xFE"), TTextEncoding::Utf16LE, true, "UTF-16 LE with BOM", {}},
      {"UTF-16 BE mark alone", B("\xFE\xFF"), TTextEncoding::Utf16BE, true, "UTF-16 BE with BOM", {}},
      {"EF BB is no mark", B("\xEF\xBB"), TTextEncoding::Ansi, false, "ANSI", {U(u"\u00EF\u00BB")}},
      {"ASCII", "one\r\ntwo\r\n", TTextEncoding::Ansi, false, "ANSI/ASCII", {"one", "two"}},
      {"ASCII with NUL", B("a\0b\n"sv), TTextEncoding::Ansi, false, "ANSI/ASCII", {U(u"a\0b"sv)}},
      {"UTF-16 LE without mark", B("h\0i\0\n\0"sv), TTextEncoding::Ansi, false, "ANSI/ASCII",
       {U(u"h\0i\0"sv), U(u"\0"sv)}},
      {"UTF-32 LE taken as UTF-16 LE", B("\xFF\xFE\0\0a\0\0\0"sv), TTextEncoding::Utf16LE, true, "UTF-16 LE with BOM",
       {U(u"\0a\0"sv)}},
      {"UTF-8 without mark", B("caf\xC3\xA9\n"), TTextEncoding::Utf8, false, "UTF-8", {U(u"caf\u00E9")}},
      {"UTF-8 with mark", B("\xEF\xBB\xBF" "a\r\n\xE2\x82\xAC"), TTextEncoding::Utf8, true, "UTF-8 with BOM",
       {"a", U(u"\u20AC")}},
      {"only the first mark is skipped", B("\xEF\xBB\xBF\xEF\xBB\xBF" "a"), TTextEncoding::Utf8, true, "UTF-8 with BOM",
       {U(u"\uFEFFa")}},
      {"Windows-1252 e acute", B("caf\xE9"), TTextEncoding::Ansi, false, "ANSI", {U(u"caf\u00E9")}},
      {"Windows-1252 specials", B("\x80 \x81\x9F\n"), TTextEncoding::Ansi, false, "ANSI", {U(u"\u20AC \u0081\u0178")}},
      {"cut multi-byte sequence", B("caf\xC3"), TTextEncoding::Ansi, false, "ANSI", {U(u"caf\u00C3")}},
      {"UTF-16 LE", B("\xFF\xFE" "a\0\r\0\n\0\xE9\0"sv), TTextEncoding::Utf16LE, true, "UTF-16 LE with BOM",
       {"a", U(u"\u00E9")}},
      {"UTF-16 BE, odd final byte ignored", B("\xFE\xFF\0a\0\r\0\n\0b\0"sv), TTextEncoding::Utf16BE, true,
       "UTF-16 BE with BOM", {"a", "b"}},
      {"UTF-16 is not validated", B("\xFF\xFE\x3D\xD8\x00\xDE\x00\xD8"sv), TTextEncoding::Utf16LE, true,
       "UTF-16 LE with BOM", {U(u"\U0001F600\xD800")}},
  };
  for (const TDetectCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString path = Write("case.txt", c.Bytes);
    const TDetectedEncoding detected = DetectEncoding(path);
    EXPECT_EQ(detected.Encoding, c.Encoding);
    EXPECT_EQ(detected.HasBOM, c.HasBOM);
    EXPECT_EQ(detected.EncName, QString(c.EncName));

    const TLoaded r = Load(path);
    EXPECT_EQ(r.Lines, c.Lines);
    EXPECT_EQ(r.Encoding, c.Encoding);
    EXPECT_EQ(r.HasBOM, c.HasBOM);
    EXPECT_EQ(r.EncName, QString(c.EncName));
  }
}

struct TLineCase {
  const char* Name;
  QByteArray Bytes;
  QStringList Lines;
};

TEST_F(TextFileReaderTest, SplitsLinesAtEveryKindOfLineEnd) {
  const TLineCase cases[] = {
      {"CR LF, LF and CR", "a\r\nb\nc\r", {"a", "b", "c"}},
      {"LF LF", "a\n\n", {"a", ""}},
      {"CR LF alone", "\r\n", {""}},
      {"LF CR is two line ends", "\n\r", {"", ""}},
      {"LF CR between text", "a\n\rb", {"a", "", "b"}},
      {"CR CR LF", "a\r\r\nb", {"a", "", "b"}},
      {"CR alone", "\r", {""}},
      {"no terminator", "a", {"a"}},
      {"three LFs", "\n\n\n", {"", "", ""}},
      {"controls stay in the line", "a\x0c\tb\x01\x1b\n", {"a\x0c\tb\x01\x1b"}},
      {"trailing blanks kept", "  x  \r\n\t\r\n", {"  x  ", "\t"}},
  };
  for (const TLineCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Load(Write("lines.txt", c.Bytes)).Lines, c.Lines);
    EXPECT_EQ(SplitIntoLines(QString::fromLatin1(c.Bytes)), c.Lines);
    EXPECT_EQ(SplitIntoSharedLines(QString::fromLatin1(c.Bytes)), c.Lines);
  }
}

// Lines that share the decoded text behave as lines of their own: each ends
// in a NUL, outlives the text, and changing one leaves the others alone.
TEST_F(TextFileReaderTest, SharedLinesActAsSeparateStrings) {
  QStringList lines = SplitIntoSharedLines(QString::fromLatin1("alpha\r\nbeta\n\ngamma"));
  ASSERT_EQ(lines, QStringList({"alpha", "beta", "", "gamma"}));
  for (const QString& line : lines) EXPECT_EQ(line.utf16()[line.size()], u'\0') << line.toStdString();
  QStringList copy = lines;
  lines[0].append(QStringLiteral("++"));
  lines[1][0] = u'B';
  lines.removeAt(2);
  EXPECT_EQ(lines, QStringList({"alpha++", "Beta", "gamma"}));
  EXPECT_EQ(copy, QStringList({"alpha", "beta", "", "gamma"}));
  // The last line left holding the text may grow in place without touching freed neighbours.
  QString last = copy[3];
  lines.clear();
  copy.clear();
  last.append(QString(100, u'x'));
  EXPECT_EQ(last, QStringLiteral("gamma") + QString(100, u'x'));
}

TEST_F(TextFileReaderTest, LineEndStyleAndFinalTerminatorDoNotChangeTheLines) {
  const QStringList expected = {"first", "", "third"};
  for (const char* bytes : {"first\r\n\r\nthird\r\n", "first\n\nthird\n", "first\n\nthird", "first\r\n\r\nthird",
                            "first\r\rthird\r"}) {
    SCOPED_TRACE(bytes);
    EXPECT_EQ(Load(Write("ends.txt", bytes)).Lines, expected);
  }
}

TEST_F(TextFileReaderTest, Utf8WithAndWithoutMarkGiveTheSameLines) {
  const QByteArray text = "caf\xC3\xA9\r\n\xE2\x82\xAC 5\r\n";
  const TLoaded withMark = Load(Write("bom.txt", "\xEF\xBB\xBF" + text));
  const TLoaded withoutMark = Load(Write("nobom.txt", text));
  EXPECT_EQ(withMark.Lines, withoutMark.Lines);
  EXPECT_EQ(withMark.Lines, QStringList({U(u"caf\u00E9"), U(u"\u20AC 5")}));
  EXPECT_EQ(withMark.EncName, "UTF-8 with BOM");
  EXPECT_EQ(withoutMark.EncName, "UTF-8");
}

// Behind a UTF-8 mark, ill-formed bytes are an error that says which byte
// and where; without the mark the same bytes are ANSI text, read as such.
TEST_F(TextFileReaderTest, IllFormedUtf8FailsBehindAMarkAndIsAnsiWithout) {
  struct Case {
    const char* Name;
    QByteArray Bytes;
    const char* Error;  // after the file's name; nullptr: read as ANSI
  };
  const Case cases[] = {
      {"mark and stray E9", B("\xEF\xBB\xBF" "abc\xE9" "def\r\n"), "byte E9 at offset 6."},
      {"mark and lone continuation", B("\xEF\xBB\xBF\x80"), "byte 80 at offset 3."},
      {"mark and cut sequence at end", B("\xEF\xBB\xBF" "ok\xC3"), "byte C3 at offset 5."},
      {"mark and overlong NUL", B("\xEF\xBB\xBF" "a\xC0\x80" "b"), "byte C0 at offset 4."},
      {"overlong C0 80", B("a\xC0\x80" "b"), nullptr},
      {"overlong C0 AF", B("x\xC0\xAF"), nullptr},
      {"CESU-8 surrogate pair", B("\xED\xA0\xBD\xED\xB8\x80\n"), nullptr},
      {"above U+10FFFF", B("\xF4\x90\x80\x80"), nullptr},
      {"F5 lead", B("ok \xF5\x80\x80\x80"), nullptr},
      {"overlong three-byte", B("\xE0\x80\xAF"), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString path = Write("bad utf8.txt", c.Bytes);
    if (c.Error) {
      EXPECT_EQ(DetectEncoding(path).Encoding, TTextEncoding::Utf8);
      EXPECT_EQ(LoadError(path),
                QString("The file \"%1\" is not valid UTF-8: %2").arg(QDir::toNativeSeparators(path), c.Error));
      continue;
    }
    EXPECT_EQ(DetectEncoding(path).Encoding, TTextEncoding::Ansi);
    const TLoaded r = Load(path);
    EXPECT_EQ(r.Encoding, TTextEncoding::Ansi);
    EXPECT_EQ(r.EncName, "ANSI");
    // One line, every byte a character of its own.
    ASSERT_EQ(r.Lines.size(), 1);
    EXPECT_EQ(r.Lines[0].size(), c.Bytes.size() - (c.Bytes.endsWith('\n') ? 1 : 0));
  }
}

TEST_F(TextFileReaderTest, FileThatCannotBeOpenedFailsNamingTheFile) {
  const QString missing = FDir.filePath("no such file.txt");
  const QString folder = FDir.filePath("a folder");
  ASSERT_TRUE(QDir().mkpath(folder));
  for (const QString& path : {missing, folder}) {
    SCOPED_TRACE(path.toStdString());
    EXPECT_THROW(DetectEncoding(path), ECommandError);
    const QString message = LoadError(path);
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(path))) << message.toStdString();
    EXPECT_TRUE(message.startsWith("Cannot open file")) << message.toStdString();
    // The system's reason follows the file name.
    EXPECT_GT(message.size(), QString("Cannot open file \"%1\". ").arg(QDir::toNativeSeparators(path)).size())
        << message.toStdString();
  }
}

TEST_F(TextFileReaderTest, FilesOf2GiBOrMoreAreRefusedBeforeTheyAreRead) {
  for (const qint64 size : {MaxTextFileSize, MaxTextFileSize + 1}) {
    SCOPED_TRACE(size);
    // A sparse file: no disk space used, but reading it would take 2 GiB of memory.
    const QString path = FDir.filePath("huge.txt");
    {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      ASSERT_TRUE(file.resize(size));
    }
    const long long peakBefore = testos::PeakResidentKiB();
    EXPECT_THROW(DetectEncoding(path), ECommandError);
    const QString message = LoadError(path);
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(path))) << message.toStdString();
    EXPECT_TRUE(message.contains("2 GiB")) << message.toStdString();
    EXPECT_LT(testos::PeakResidentKiB() - peakBefore, 256 * 1024) << "the file was read";
  }
}

TEST_F(TextFileReaderTest, PipeWithoutSizeIsReadToItsEnd) {
  const QString path = FDir.filePath("pipe");
  if (const QString failure = testos::MakeFifo(path); !failure.isEmpty()) GTEST_SKIP() << failure.toStdString();
  // More than one read chunk, so the reader has to loop.
  QByteArray bytes;
  for (int i = 0; i < 20000; ++i) bytes += "pipe line " + QByteArray::number(i) + "\n";
  std::thread writer([&] {
    QFile out(path);
    if (out.open(QIODevice::WriteOnly)) out.write(bytes);
  });
  TLoaded r = Previous();
  EXPECT_NO_THROW(LoadInto(path, r));
  writer.join();
  ASSERT_EQ(r.Lines.size(), 20000);
  EXPECT_EQ(r.Lines.first(), "pipe line 0");
  EXPECT_EQ(r.Lines.last(), "pipe line 19999");
  EXPECT_EQ(r.EncName, "ANSI/ASCII");
}

TEST_F(TextFileReaderTest, FileThatReportsNoSizeIsReadToItsEnd) {
  // Files under /proc report size 0 but have contents.
  if (testos::UnderWine()) GTEST_SKIP() << "reads Linux's /proc/self/status, which Wine shows through drive Z: with other behaviour";
  const QString path = "/proc/self/status";
  if (!QFile::exists(path)) GTEST_SKIP() << "no " << path.toStdString();
  ASSERT_EQ(QFile(path).size(), 0);
  const TLoaded r = Load(path);
  ASSERT_FALSE(r.Lines.isEmpty());
  EXPECT_TRUE(r.Lines.first().startsWith("Name:")) << r.Lines.first().toStdString();
}

TEST_F(TextFileReaderTest, LargeFileLoadsCompletely) {
  // Long enough to cross the read and ASCII fast paths many times.
  QByteArray bytes;
  QStringList expected;
  for (int i = 0; i < 20000; ++i) {
    const QString line = QString("line %1 caf").arg(i) + QChar(0xE9);
    expected.append(line);
    bytes += line.toUtf8() + (i % 2 ? "\r\n" : "\n");
  }
  const TLoaded r = Load(Write("large.txt", bytes));
  EXPECT_EQ(r.EncName, "UTF-8");
  EXPECT_EQ(r.Lines, expected);
}

}  // namespace
