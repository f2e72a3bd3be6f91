#include "SettingsFile.h"

#include "AppDataFolder.h"
#include "AppInfo.h"
#include "SharedReadFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cstring>

namespace {

// A settings file holds a few short strings and two path histories; one
// larger than this is not a settings file and is not read into memory.
constexpr qint64 MaxSettingsFileSize = 16 * 1024 * 1024;

class TSettingsWriter {
 public:
  void Integer(std::int32_t Value) {
    const auto U = std::uint32_t(Value);
    const char Bytes[4] = {char(U & 0xFF), char((U >> 8) & 0xFF), char((U >> 16) & 0xFF), char((U >> 24) & 0xFF)};
    FBytes.append(Bytes, 4);
  }
  void Color(std::uint32_t Value) { Integer(std::int32_t(Value)); }
  void Boolean(bool Value) { FBytes.append(char(Value ? 1 : 0)); }
  void String(const QString& Value) {
    Integer(std::int32_t(Value.size()));
    for (const QChar C : Value) {
      const char16_t U = C.unicode();
      FBytes.append(char(U & 0xFF));
      FBytes.append(char(U >> 8));
    }
  }
  void Strings(const QStringList& Values) {
    Integer(std::int32_t(Values.size()));
    for (const QString& Value : Values) String(Value);
  }
  QByteArray Bytes() const { return FBytes; }

 private:
  QByteArray FBytes;
};

// Each read returns false when the field runs past the end; the target is
// then left as it was.
class TSettingsReader {
 public:
  explicit TSettingsReader(const QByteArray& Bytes) : FData(Bytes.constData()), FRemaining(Bytes.size()) {}

  bool Integer(std::int32_t& Value) {
    if (FRemaining < 4) return false;
    const auto* P = reinterpret_cast<const unsigned char*>(FData);
    Value = std::int32_t(std::uint32_t(P[0]) | std::uint32_t(P[1]) << 8 | std::uint32_t(P[2]) << 16 |
                         std::uint32_t(P[3]) << 24);
    Skip(4);
    return true;
  }
  bool Color(std::uint32_t& Value) {
    std::int32_t Raw = 0;
    if (!Integer(Raw)) return false;
    Value = std::uint32_t(Raw);
    return true;
  }
  bool Boolean(bool& Value) {
    if (FRemaining < 1) return false;
    Value = *FData != 0;
    Skip(1);
    return true;
  }
  // A length of 0 or less is the empty string. The length is checked
  // against the bytes that remain before the string is allocated.
  bool String(QString& Value) {
    std::int32_t Length = 0;
    if (!Integer(Length)) return false;
    if (Length <= 0) {
      Value.clear();
      return true;
    }
    if (qsizetype(Length) > FRemaining / 2) return false;
    QString Text(Length, Qt::Uninitialized);
    const auto* P = reinterpret_cast<const unsigned char*>(FData);
    for (qsizetype I = 0; I < Length; ++I) Text[I] = QChar(char16_t(P[2 * I] | P[2 * I + 1] << 8));
    Skip(2 * qsizetype(Length));
    Value = std::move(Text);
    return true;
  }
  // Appends Count entries to Values as they are read, so a cut-off list
  // holds the entries before the cut. A count of 0 or less reads nothing.
  bool Entries(std::int32_t Count, QStringList& Values) {
    // Every entry takes at least its 4-byte length: a count beyond that
    // cannot be met, and nothing is reserved for it.
    if (Count > 0 && qsizetype(Count) <= FRemaining / 4) Values.reserve(Count);
    for (std::int32_t I = 0; I < Count; ++I) {
      QString Entry;
      if (!String(Entry)) return false;
      Values.append(std::move(Entry));
    }
    return true;
  }

 private:
  void Skip(qsizetype N) {
    FData += N;
    FRemaining -= N;
  }
  const char* FData;
  qsizetype FRemaining;
};

}  // namespace

QString GetSettingsFileName() {
  // SettingsBaseFolder is APPDATA (else the program's folder) on Windows;
  // elsewhere APPDATA, else $XDG_CONFIG_HOME or ~/.config, which is where
  // Qt keeps an application's per-user configuration.
  const QString Base = QString::fromStdU16String(platform::SettingsBaseFolder());
  const QString Folder = QDir::cleanPath(Base + QLatin1Char('/') + ApplicationTitle());
  QDir().mkpath(Folder);
  return QDir::toNativeSeparators(Folder + QStringLiteral("/settings.dt"));
}

QByteArray EncodeSettings(const TSettingsValues& V) {
  TSettingsWriter W;
  W.Integer(1);
  W.String(V.LeftDialogFolder);
  W.String(V.RightDialogFolder);
  for (const bool Option : {V.fIgnoreWhitespace, V.fIgnoreWSAmount, V.fIgnoreLeadingWS, V.fIgnoreTrailingWS,
                            V.fIgnoreBlankLiness, V.fIgnoreCase, V.ShowLineNumbers, V.ShowGridLines})
    W.Boolean(Option);
  W.Color(V.GridFontColor);
  W.Integer(V.GridFontSize);
  W.String(V.GridFontName);
  for (const std::uint32_t Color :
       {V.fColorAddedLines, V.fColorRemovedLines, V.fColorChangedLines, V.fColorDifferentTextInLine})
    W.Color(Color);
  W.Strings(V.LeftHistory);
  W.Strings(V.RightHistory);
  W.Boolean(V.WindowMaximized);
  for (const std::int32_t Number :
       {V.WindowLeft, V.WindowTop, V.WindowWidth, V.WindowHeight, V.ColWidth1, V.ColWidth2})
    W.Integer(Number);
  W.Boolean(V.CompareFolderContents);
  W.String(V.FolderExcludePatterns);
  W.Boolean(V.ShowSummary);
  W.String(V.FolderIncludePatterns);
  W.Boolean(V.FolderUseGitIgnore);
  return W.Bytes();
}

int DecodeSettings(const QByteArray& Bytes, TSettingsValues& V) {
  TSettingsReader R(Bytes);
  int Fields = 0;
  // Each step reads one field; the first that fails ends the reading.
  const auto Step = [&Fields](bool Ok) {
    if (Ok) ++Fields;
    return Ok;
  };
  // A history is emptied as soon as its count is read.
  const auto History = [&](QStringList& List) {
    std::int32_t Count = 0;
    if (!Step(R.Integer(Count))) return false;
    List.clear();
    return Step(R.Entries(Count, List));
  };
  Step(R.Integer(V.FormatNumber)) && Step(R.String(V.LeftDialogFolder)) && Step(R.String(V.RightDialogFolder)) &&
      Step(R.Boolean(V.fIgnoreWhitespace)) && Step(R.Boolean(V.fIgnoreWSAmount)) &&
      Step(R.Boolean(V.fIgnoreLeadingWS)) && Step(R.Boolean(V.fIgnoreTrailingWS)) &&
      Step(R.Boolean(V.fIgnoreBlankLiness)) && Step(R.Boolean(V.fIgnoreCase)) &&
      Step(R.Boolean(V.ShowLineNumbers)) && Step(R.Boolean(V.ShowGridLines)) && Step(R.Color(V.GridFontColor)) &&
      Step(R.Integer(V.GridFontSize)) && Step(R.String(V.GridFontName)) && Step(R.Color(V.fColorAddedLines)) &&
      Step(R.Color(V.fColorRemovedLines)) && Step(R.Color(V.fColorChangedLines)) &&
      Step(R.Color(V.fColorDifferentTextInLine)) && History(V.LeftHistory) && History(V.RightHistory) &&
      Step(R.Boolean(V.WindowMaximized)) && Step(R.Integer(V.WindowLeft)) && Step(R.Integer(V.WindowTop)) &&
      Step(R.Integer(V.WindowWidth)) && Step(R.Integer(V.WindowHeight)) && Step(R.Integer(V.ColWidth1)) &&
      Step(R.Integer(V.ColWidth2)) && Step(R.Boolean(V.CompareFolderContents)) &&
      Step(R.String(V.FolderExcludePatterns)) && Step(R.Boolean(V.ShowSummary)) &&
      Step(R.String(V.FolderIncludePatterns)) && Step(R.Boolean(V.FolderUseGitIgnore));
  return Fields;
}

TSettingsRead ReadSettingsFile(const QString& FileName, TSettingsValues& Values) {
  const QFileInfo Info(FileName);
  if (!Info.exists()) return {TSettingsReadStatus::NoFile, 0};
  if (!Info.isFile() || Info.size() > MaxSettingsFileSize) return {TSettingsReadStatus::OpenFailed, 0};
  std::string Bytes;
  const platform::ReadFileResult Result = platform::ReadWholeFileShared(FileName.toStdU16String(), Bytes);
  if (Result.Status != platform::ReadFileStatus::Ok || qint64(Bytes.size()) > MaxSettingsFileSize)
    return {TSettingsReadStatus::OpenFailed, 0};
  return {TSettingsReadStatus::Read, DecodeSettings(QByteArray::fromStdString(Bytes), Values)};
}

bool WriteSettingsFile(const QString& FileName, const TSettingsValues& Values, QString* Error) {
  QSaveFile File(FileName);
  File.setDirectWriteFallback(true);
  const auto Failed = [&File, Error] {
    if (Error) *Error = File.errorString();
    return false;
  };
  if (!File.open(QIODevice::WriteOnly)) return Failed();
  const QByteArray Bytes = EncodeSettings(Values);
  // flush() on its own: a failure to write the buffered bytes is not
  // reported by commit().
  if (File.write(Bytes) != Bytes.size() || !File.flush()) {
    Failed();
    File.cancelWriting();
    return false;
  }
  return File.commit() || Failed();
}
