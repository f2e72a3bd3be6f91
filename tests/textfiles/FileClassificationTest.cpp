// File classification: the rule table on real files, the sample limit, and
// the extension list.
#include "CommandError.h"
#include "FileClassification.h"
#include "TestOs.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string_view>

using namespace std::literals;

namespace {

QByteArray B(std::string_view Bytes) { return QByteArray(Bytes.data(), qsizetype(Bytes.size())); }

class FileClassificationTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(FDir.isValid()); }

  QString Write(const QString& Name, const QByteArray& Bytes) {
    const QString Path = FDir.filePath(Name);
    QFile File(Path);
    EXPECT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
    EXPECT_EQ(File.write(Bytes), Bytes.size());
    return Path;
  }

  QTemporaryDir FDir;
};

struct TDiagnoseCase {
  const char* Name;
  QByteArray Bytes;
  bool Text;
  const char* Reason;
};

TEST_F(FileClassificationTest, RuleTableInOrder) {
  const QByteArray Utf8Cut = QByteArray(4095, 'a') + B("\xC3\xA9");  // the 4096th byte starts a pair
  const TDiagnoseCase Cases[] = {
      {"empty", {}, true, "Empty file."},
      {"UTF-8 mark", B("\xEF\xBB\xBFhello"), true, "UTF-8 BOM detected."},
      {"UTF-8 mark alone", B("\xEF\xBB\xBF"), true, "UTF-8 BOM detected."},
      {"UTF-16 LE mark alone", B("\xFF\xFE"), true, "UTF-16 LE BOM detected."},
      {"UTF-16 LE mark before nulls", B("\xFF\xFE\0\0"sv), true, "UTF-16 LE BOM detected."},
      {"UTF-16 BE mark", B("\xFE\xFF\0a"sv), true, "UTF-16 BE BOM detected."},
      {"cut UTF-8 mark", B("\xEF\xBB"), true, "ANSI text (no binary sequences detected)."},
      {"UTF-16 without mark", B("a\0b\0"sv), false, "Contains null bytes -> binary."},
      {"null after valid UTF-8", B("\xC3\xA9\0"sv), false, "Contains null bytes -> binary."},
      {"UTF-8 without mark", B("caf\xC3\xA9\r\n"), true, "Valid UTF-8 (no BOM)."},
      {"control bytes beside UTF-8", B("\x0C\x1B\xC3\xA9"), true, "Valid UTF-8 (no BOM)."},
      {"form feed in ASCII", B("page\x0Cnext"), false, "Control byte $0C detected ? binary."},
      {"escape in ASCII", B("\x1B[0m"), false, "Control byte $1B detected ? binary."},
      {"first control byte wins", B("a\x01\x1F"), false, "Control byte $01 detected ? binary."},
      {"tab, line feed and return pass", B("a\tb\r\nc\n"), true, "ANSI text (no binary sequences detected)."},
      {"DEL passes", B("a\x7F"), true, "ANSI text (no binary sequences detected)."},
      {"single-byte code page", B("na\xEFve \xE9t\xE9"), true, "ANSI text (no binary sequences detected)."},
      // UTF-8 in shape only is ANSI, as the reader reads it.
      {"overlong NUL", B("a\xC0\x80" "b"), true, "ANSI text (no binary sequences detected)."},
      {"CESU-8 surrogates", B("\xED\xA0\xBD\xED\xB8\x80"), true, "ANSI text (no binary sequences detected)."},
      {"UTF-8 cut at the sample end", Utf8Cut, true, "ANSI text (no binary sequences detected)."},
      {"control byte past the sample", QByteArray(4096, 'a') + B("\x01"), true,
       "ANSI text (no binary sequences detected)."},
      {"null past the sample", QByteArray(4096, 'a') + B("\0"sv), true, "ANSI text (no binary sequences detected)."},
  };
  for (const TDiagnoseCase& Case : Cases) {
    QString Reason = "stale";
    EXPECT_EQ(DiagnoseFile(Write("sample.bin", Case.Bytes), Reason), Case.Text) << Case.Name;
    EXPECT_EQ(Reason, QString::fromUtf8(Case.Reason)) << Case.Name;
  }
}

TEST_F(FileClassificationTest, MissingPathsAndFoldersDoNotExist) {
  const QString Missing = FDir.filePath("missing.txt");
  const QString Dangling = FDir.filePath("dangling.txt");
  if (const QString Failure = testos::MakeSymbolicLink(Missing, Dangling); !Failure.isEmpty())
    GTEST_SKIP() << "no symbolic link: " << Failure.toStdString();
  for (const QString& Path : {Missing, FDir.path(), Dangling, QString()}) {
    QString Reason;
    EXPECT_FALSE(DiagnoseFile(Path, Reason)) << Path.toStdString();
    EXPECT_EQ(Reason, "File does not exist.");
  }
}

TEST_F(FileClassificationTest, LinksAreFollowed) {
  const QString Target = Write("target.txt", B("plain\n"));
  const QString Link = FDir.filePath("link.txt");
  if (const QString Failure = testos::MakeSymbolicLink(Target, Link); !Failure.isEmpty())
    GTEST_SKIP() << "no symbolic link: " << Failure.toStdString();
  QString Reason;
  EXPECT_TRUE(DiagnoseFile(Link, Reason));
  EXPECT_EQ(Reason, "ANSI text (no binary sequences detected).");
}

TEST_F(FileClassificationTest, UnreadableFileRaisesTheOpenError) {
  const QString Path = Write("locked.txt", B("text"));
  const testos::TLockedFile Locked(Path);
  if (!Locked.Failure().isEmpty()) GTEST_SKIP() << Locked.Failure().toStdString();
  QString Reason;
  try {
    DiagnoseFile(Path, Reason);
    ADD_FAILURE() << "no error";
  } catch (const ECommandError& Error) {
    EXPECT_TRUE(Error.Message().startsWith("Cannot open file \"" + QDir::toNativeSeparators(Path) + "\". "))
        << Error.Message().toStdString();
  }
}

TEST(DiagnoseFile, FailedReadRaisesTheReadError) {
  // Opening succeeds, reading from offset 0 fails (EIO), even for root.
  if (testos::UnderWine()) GTEST_SKIP() << "reads Linux's /proc/self/mem, which Wine shows through drive Z: with other behaviour";
  const QString Path = "/proc/self/mem";
  QString Reason;
  try {
    DiagnoseFile(Path, Reason);
    ADD_FAILURE() << "no error";
  } catch (const ECommandError& Error) {
    EXPECT_TRUE(Error.Message().startsWith("Cannot read file \"/proc/self/mem\". ")) << Error.Message().toStdString();
  }
}

TEST(IsComplexDocumentExtension, LastExtensionAsciiCaseOnly) {
  const struct {
    const char* Path;
    bool Expected;
  } Cases[] = {
      {"REPORT.PDF", true},
      {"C:\\docs\\Letter.Docx", true},
      {"/home/me/photo.jpeg", true},
      {"font.woff2", true},
      {"db.sqlite", true},
      {"mail.msg", true},
      {"archive.tar.gz", true},
      {"notes.txt", false},
      {"Makefile", false},
      {"archive.tar.bz2", false},
      {"archive.gz.txt", false},
      {"C:\\dir.pdf\\readme", false},  // the dot belongs to a folder name
      {"dir.pdf/readme", false},
      {"C:.pdf", true},
      {"C:pdf", false},
      {".pdf", true},
      {"trailing.", false},
      {"", false},
      {"x.pdf ", false},
      {"x.P\u0130F", false},  // dotted capital I is not ASCII and stays as it is
      {"x.\uFF50df", false},  // fullwidth p
  };
  for (const auto& Case : Cases)
    EXPECT_EQ(IsComplexDocumentExtension(QString::fromUtf8(Case.Path)), Case.Expected) << Case.Path;
}

TEST(IsComplexDocumentExtension, EveryListedExtensionInAnyAsciiCase) {
  const char* Listed[] = {".docx", ".xlsx", ".pptx", ".doc",  ".xls",  ".ppt",   ".pdf",  ".jpg", ".jpeg",
                          ".png",  ".gif",  ".bmp",  ".tif",  ".tiff", ".webp",  ".ico",  ".zip", ".rar",
                          ".7z",   ".tar",  ".gz",   ".mp3",  ".wav",  ".ogg",   ".flac", ".mp4", ".avi",
                          ".mkv",  ".mov",  ".exe",  ".dll",  ".bin",  ".ttf",   ".otf",  ".woff", ".woff2",
                          ".psd",  ".ai",   ".dwg",  ".mdb",  ".accdb", ".sqlite", ".eml", ".msg"};
  for (const char* Extension : Listed) {
    const QString Name = QStringLiteral("file") + QString::fromLatin1(Extension);
    EXPECT_TRUE(IsComplexDocumentExtension(Name)) << Extension;
    EXPECT_TRUE(IsComplexDocumentExtension(Name.toUpper())) << Extension;
    EXPECT_FALSE(IsComplexDocumentExtension(Name + "q")) << Extension;
  }
}

}  // namespace
