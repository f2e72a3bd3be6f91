// File classification: the rule table over a file's first bytes, and the
// list of complex-document extensions.
#include "FileClassification.h"

#include "CommandError.h"
#include "SharedReadFile.h"
#include "StreamFile.h"
#include "TextEncoding.h"
#include "Translate.h"
#include "Utf8Validation.h"

#include <QDir>

#include <algorithm>
#include <array>
#include <string_view>

namespace {

using namespace std::string_view_literals;

// Entries are lower case and keep their dot, because IsComplexDocumentExtension lowers the name's
// extension and searches for an exact match. An entry such as "PDF" would never be found.
constexpr std::array ComplexDocumentExtensions = {
    ".docx"sv, ".xlsx"sv, ".pptx"sv, ".doc"sv,  ".xls"sv,  ".ppt"sv,  ".pdf"sv,   ".jpg"sv,    ".jpeg"sv,
    ".png"sv,  ".gif"sv,  ".bmp"sv,  ".tif"sv,  ".tiff"sv, ".webp"sv, ".ico"sv,   ".zip"sv,    ".rar"sv,
    ".7z"sv,   ".tar"sv,  ".gz"sv,   ".mp3"sv,  ".wav"sv,  ".ogg"sv,  ".flac"sv,  ".mp4"sv,    ".avi"sv,
    ".mkv"sv,  ".mov"sv,  ".exe"sv,  ".dll"sv,  ".bin"sv,  ".ttf"sv,  ".otf"sv,   ".woff"sv,   ".woff2"sv,
    ".psd"sv,  ".ai"sv,   ".dwg"sv,  ".mdb"sv,  ".accdb"sv, ".sqlite"sv, ".eml"sv, ".msg"sv,
};
// Adding or removing an entry means changing this number too, or the build stops.
static_assert(ComplexDocumentExtensions.size() == 44);

// The size test comes first so that the view never reaches past a sample shorter than the mark: a
// file holding the single byte FF gives false for FF FE.
bool StartsWith(const QByteArray& Sample, std::string_view Mark) {
  return Sample.size() >= qsizetype(Mark.size()) && std::string_view(Sample.constData(), Mark.size()) == Mark;
}

QString DisplayName(const QString& Path) { return QDir::toNativeSeparators(Path); }

std::u16string_view PlatformPath(const QString& Path) {
  return {reinterpret_cast<const char16_t*>(Path.utf16()), std::size_t(Path.size())};
}

// The first DiagnoseSampleSize bytes of the file (all of a shorter one).
// Read by the exact name (any length, bytes that are not text included).
QByteArray ReadSample(const QString& Path) {
  std::string Bytes;
  const platform::ReadFileResult Result = platform::ReadFileStartShared(PlatformPath(Path), DiagnoseSampleSize, Bytes);
  const QString Reason = QString::fromStdU16String(Result.SystemReason);
  switch (Result.Status) {
    case platform::ReadFileStatus::Ok: break;
    case platform::ReadFileStatus::OpenFailed:
    case platform::ReadFileStatus::TooLarge:
      throw ECommandError(Translate(QStringLiteral("Cannot open file \"%1\". %2")).arg(DisplayName(Path), Reason));
    case platform::ReadFileStatus::ReadFailed:
      throw ECommandError(Translate(QStringLiteral("Cannot read file \"%1\". %2")).arg(DisplayName(Path), Reason));
  }
  return QByteArray(Bytes.data(), qsizetype(Bytes.size()));
}

// The first byte below 0x20 other than TAB, LF and CR, or -1.
int FirstControlByte(const QByteArray& Sample) {
  for (const char C : Sample) {
    // Where char is signed, a byte such as 0xE9 would be negative without this cast and pass for a
    // value below 0x20.
    const auto B = static_cast<unsigned char>(C);
    if (B < 0x20 && B != 0x09 && B != 0x0A && B != 0x0D) return B;
  }
  return -1;
}

}  // namespace

platform::PathKind PathKindOf(const QString& Path) {
  return Path.isEmpty() ? platform::PathKind::Missing : platform::KindOfPath(PlatformPath(Path));
}

bool IsExistingFile(const QString& Path) { return PathKindOf(Path) == platform::PathKind::Regular; }

bool IsStreamFile(const QString& Path) {
  const platform::PathKind Kind = PathKindOf(Path);
  return Kind == platform::PathKind::Pipe || Kind == platform::PathKind::NullDevice;
}

bool IsExistingFolder(const QString& Path) { return PathKindOf(Path) == platform::PathKind::Folder; }

bool DiagnoseFile(const QString& Path, QString& Reason) {
  Reason.clear();
  if (!IsExistingFile(Path)) {
    Reason = Translate(QStringLiteral("File does not exist."));
    return false;
  }
  const QByteArray Sample = ReadSample(Path);
  if (Sample.isEmpty()) {
    Reason = Translate(QStringLiteral("Empty file."));
    return true;
  }
  if (StartsWith(Sample, "\xEF\xBB\xBF"sv)) {
    Reason = Translate(QStringLiteral("UTF-8 BOM detected."));
    return true;
  }
  if (StartsWith(Sample, "\xFF\xFE"sv)) {
    Reason = Translate(QStringLiteral("UTF-16 LE BOM detected."));
    return true;
  }
  if (StartsWith(Sample, "\xFE\xFF"sv)) {
    Reason = Translate(QStringLiteral("UTF-16 BE BOM detected."));
    return true;
  }
  if (Sample.contains('\0')) {
    Reason = Translate(QStringLiteral("Contains null bytes -> binary."));
    return false;
  }
  // As the reader decides: well-formed UTF-8 only (ill-formed bytes are ANSI).
  if (IsValidUtf8(Sample.constData(), Sample.size()) && FindInvalidUtf8(Sample.constData(), Sample.size()) < 0) {
    Reason = Translate(QStringLiteral("Valid UTF-8 (no BOM)."));
    return true;
  }
  if (const int Control = FirstControlByte(Sample); Control >= 0) {
    // Formatted from the untranslated text, as the byte's value must stay readable.
    Reason = QStringLiteral("Control byte $%1 detected ? binary.")
                 .arg(QString::number(Control, 16).toUpper().rightJustified(2, QLatin1Char('0')));
    return false;
  }
  Reason = Translate(QStringLiteral("ANSI text (no binary sequences detected)."));
  return true;
}

bool IsComplexDocumentExtension(const QString& Path) {
  // The extension starts at the last '.' after the last path delimiter or
  // drive colon; only that last extension counts.
  qsizetype Start = -1;
  // Searching backwards finds the last dot first: "a.tar.gz" gives ".gz". In "docs.pdf/readme" the
  // slash is met before any dot, so Start stays -1 and the folder's ending is not taken for the
  // file's.
  for (qsizetype I = Path.size() - 1; I >= 0; --I) {
    const QChar C = Path[I];
    if (C == QLatin1Char('.')) {
      Start = I;
      break;
    }
    if (C == QLatin1Char('\\') || C == QLatin1Char('/') || C == QLatin1Char(':')) break;
  }
  if (Start < 0) return false;
  std::string Extension;
  for (qsizetype I = Start; I < Path.size(); ++I) {
    const char16_t C = Path[I].unicode();
    if (C >= 0x80) return false;  // no listed extension holds anything but ASCII
    Extension.push_back(C >= 'A' && C <= 'Z' ? char(C - 'A' + 'a') : char(C));
  }
  return std::find(ComplexDocumentExtensions.begin(), ComplexDocumentExtensions.end(), Extension) !=
         ComplexDocumentExtensions.end();
}
