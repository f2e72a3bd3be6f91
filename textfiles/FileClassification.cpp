// File classification: the rule table over a file's first bytes, and the
// list of complex-document extensions.
#include "FileClassification.h"

#include "CommandError.h"
#include "StreamFile.h"
#include "TextEncoding.h"
#include "Translate.h"
#include "Utf8Validation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <string_view>

namespace {

using namespace std::string_view_literals;

constexpr std::array ComplexDocumentExtensions = {
    ".docx"sv, ".xlsx"sv, ".pptx"sv, ".doc"sv,  ".xls"sv,  ".ppt"sv,  ".pdf"sv,   ".jpg"sv,    ".jpeg"sv,
    ".png"sv,  ".gif"sv,  ".bmp"sv,  ".tif"sv,  ".tiff"sv, ".webp"sv, ".ico"sv,   ".zip"sv,    ".rar"sv,
    ".7z"sv,   ".tar"sv,  ".gz"sv,   ".mp3"sv,  ".wav"sv,  ".ogg"sv,  ".flac"sv,  ".mp4"sv,    ".avi"sv,
    ".mkv"sv,  ".mov"sv,  ".exe"sv,  ".dll"sv,  ".bin"sv,  ".ttf"sv,  ".otf"sv,   ".woff"sv,   ".woff2"sv,
    ".psd"sv,  ".ai"sv,   ".dwg"sv,  ".mdb"sv,  ".accdb"sv, ".sqlite"sv, ".eml"sv, ".msg"sv,
};
static_assert(ComplexDocumentExtensions.size() == 44);

bool StartsWith(const QByteArray& Sample, std::string_view Mark) {
  return Sample.size() >= qsizetype(Mark.size()) && std::string_view(Sample.constData(), Mark.size()) == Mark;
}

QString DisplayName(const QString& Path) { return QDir::toNativeSeparators(Path); }

// The first DiagnoseSampleSize bytes of the file (all of a shorter one).
QByteArray ReadSample(const QString& Path) {
  QFile File(Path);
  if (!File.open(QIODevice::ReadOnly))
    throw ECommandError(Translate(QStringLiteral("Cannot open file \"%1\". %2")).arg(DisplayName(Path), File.errorString()));
  QByteArray Sample(qsizetype(DiagnoseSampleSize), Qt::Uninitialized);
  qsizetype Got = 0;
  while (Got < Sample.size()) {
    const qint64 N = File.read(Sample.data() + Got, Sample.size() - Got);
    if (N < 0)
      throw ECommandError(
          Translate(QStringLiteral("Cannot read file \"%1\". %2")).arg(DisplayName(Path), File.errorString()));
    if (N == 0) break;
    Got += qsizetype(N);
  }
  Sample.truncate(Got);
  return Sample;
}

// The first byte below 0x20 other than TAB, LF and CR, or -1.
int FirstControlByte(const QByteArray& Sample) {
  for (const char C : Sample) {
    const auto B = static_cast<unsigned char>(C);
    if (B < 0x20 && B != 0x09 && B != 0x0A && B != 0x0D) return B;
  }
  return -1;
}

}  // namespace

bool IsExistingFile(const QString& Path) {
  const QFileInfo Info(Path);
  return !Path.isEmpty() && Info.exists() && Info.isFile();
}

bool IsStreamFile(const QString& Path) {
  return platform::StreamKindOf(Path.toStdU16String()) != platform::StreamKind::None;
}

bool IsExistingFolder(const QString& Path) {
  const QFileInfo Info(Path);
  return !Path.isEmpty() && Info.exists() && Info.isDir();
}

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
