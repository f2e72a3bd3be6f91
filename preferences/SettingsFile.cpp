#include "SettingsFile.h"

#include "AppDataFolder.h"
#include "AppInfo.h"
#include "SharedReadFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cstring>
#include <type_traits>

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

namespace {

using enum TSettingsFieldKind;
using V = TSettingsValues;

constexpr TSettingsField Fields[] = {
    {&V::FormatNumber, FormatNumber, 1},
    {&V::LeftDialogFolder, String, 2},
    {&V::RightDialogFolder, String, 3},
    {&V::fIgnoreWhitespace, Boolean, 4},
    {&V::fIgnoreWSAmount, Boolean, 5},
    {&V::fIgnoreLeadingWS, Boolean, 6},
    {&V::fIgnoreTrailingWS, Boolean, 7},
    {&V::fIgnoreBlankLiness, Boolean, 8},
    {&V::fIgnoreCase, Boolean, 9},
    {&V::ShowLineNumbers, Boolean, 10},
    {&V::ShowGridLines, Boolean, 11},
    {&V::GridFontColor, Color, 12},
    {&V::GridFontSize, Integer, 13},
    {&V::GridFontName, String, 14},
    {&V::fColorAddedLines, Color, 15},
    {&V::fColorRemovedLines, Color, 16},
    {&V::fColorChangedLines, Color, 17},
    {&V::fColorDifferentTextInLine, Color, 18},
    {&V::LeftHistory, History, 19},   // and 20
    {&V::RightHistory, History, 21},  // and 22
    {&V::WindowMaximized, Boolean, 23},
    {&V::WindowLeft, Integer, 24},
    {&V::WindowTop, Integer, 25},
    {&V::WindowWidth, Integer, 26},
    {&V::WindowHeight, Integer, 27},
    {&V::ColWidth1, Integer, 28},
    {&V::ColWidth2, Integer, 29},
    {&V::CompareFolderContents, Boolean, 30},
    {&V::FolderExcludePatterns, String, 31},
    {&V::ShowSummary, Boolean, 32},
    {&V::FolderIncludePatterns, String, 33},
    {&V::FolderUseGitIgnore, Boolean, 34},
};

constexpr bool PositionsFollowEachOther() {
  int Next = 1;
  for (const TSettingsField& Field : Fields) {
    if (Field.Position != Next) return false;
    Next += Field.Kind == History ? 2 : 1;
  }
  return Next == SettingsFieldCount + 1;
}

void Write(TSettingsWriter& W, const TSettingsValues& Values, const TSettingsField& Field) {
  std::visit(
      [&](auto Member) {
        const auto& Value = Values.*Member;
        using T = std::remove_cvref_t<decltype(Value)>;
        if constexpr (std::is_same_v<T, std::int32_t>)
          W.Integer(Field.Kind == FormatNumber ? 1 : Value);
        else if constexpr (std::is_same_v<T, std::uint32_t>)
          W.Color(Value);
        else if constexpr (std::is_same_v<T, bool>)
          W.Boolean(Value);
        else if constexpr (std::is_same_v<T, QString>)
          W.String(Value);
        else
          W.Strings(Value);
      },
      Field.Member);
}

// Reads one field into Values; Completed counts each position read in full. False
// when the field runs past the end.
bool Read(TSettingsReader& R, TSettingsValues& Values, const TSettingsField& Field, int& Completed) {
  return std::visit(
      [&](auto Member) {
        auto& Value = Values.*Member;
        using T = std::remove_cvref_t<decltype(Value)>;
        bool Ok = false;
        if constexpr (std::is_same_v<T, std::int32_t>) {
          Ok = R.Integer(Value);
        } else if constexpr (std::is_same_v<T, std::uint32_t>) {
          Ok = R.Color(Value);
        } else if constexpr (std::is_same_v<T, bool>) {
          Ok = R.Boolean(Value);
        } else if constexpr (std::is_same_v<T, QString>) {
          Ok = R.String(Value);
        } else {
          // A history is emptied as soon as its count is read.
          std::int32_t Count = 0;
          if (!R.Integer(Count)) return false;
          ++Completed;
          Value.clear();
          Ok = R.Entries(Count, Value);
        }
        if (Ok) ++Completed;
        return Ok;
      },
      Field.Member);
}

}  // namespace

static_assert(PositionsFollowEachOther(), "the settings fields' positions follow each other up to SettingsFieldCount");

std::span<const TSettingsField> SettingsFields() { return Fields; }

bool SettingsFieldRead(int FieldsRead, const TSettingsMember& Member) {
  for (const TSettingsField& Field : Fields)
    if (Field.Member == Member) return Field.Position <= FieldsRead;
  return false;
}

QByteArray EncodeSettings(const TSettingsValues& Values) {
  TSettingsWriter W;
  for (const TSettingsField& Field : Fields) Write(W, Values, Field);
  return W.Bytes();
}

int DecodeSettings(const QByteArray& Bytes, TSettingsValues& Values) {
  TSettingsReader R(Bytes);
  int Completed = 0;
  // The first field that runs past the end ends the reading.
  for (const TSettingsField& Field : Fields)
    if (!Read(R, Values, Field, Completed)) break;
  return Completed;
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
