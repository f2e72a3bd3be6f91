#include "Translate.h"

#include "AppInfo.h"
#include "InterfaceLocale.h"
#include "QtTranslations.h"
#include "TranslationTable.h"
#include "UiLanguage.h"
#include "UserStringValue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <optional>

namespace {

// A translation table is a few hundred short texts in a few languages; a
// larger file is not one.
constexpr qint64 MaxTableFileSize = 16 * 1024 * 1024;

const std::u16string_view LanguageValueName = u"CurrentLanguage";

// Written only at start-up, before any window exists, and read without
// locking from the user-interface thread afterwards.
std::optional<TTranslationTable> Table;
int LanguageIndex = 0;
QString LanguageCode;

std::optional<TTranslationTable> ReadTable(const QString& FileName) {
  QFile File(FileName);
  if (!File.open(QIODevice::ReadOnly) || File.size() > MaxTableFileSize) return std::nullopt;
  const QByteArray Bytes = File.read(MaxTableFileSize + 1);
  if (Bytes.size() > MaxTableFileSize) return std::nullopt;
  return ParseTranslationTable(Bytes);
}

QString StoredOrDefaultLanguageCode() {
  std::u16string Stored;
  // A stored value that is not a string is ignored.
  if (platform::ReadUserStringValue(ApplicationTitle().toStdU16String(), LanguageValueName, Stored) ==
      platform::UserValueRead::Found)
    return QString::fromStdU16String(Stored);
  return DefaultLanguageCode();
}

}  // namespace

QString Translate(const QString& Text) {
  if (LanguageIndex <= 0 || !Table) return Text;
  const TTranslationTable& T = *Table;
  for (int Row = 0; Row < T.Rows; ++Row) {
    if (T.Cell(0, Row) != Text) continue;
    const QString& Translation = T.Cell(LanguageIndex, Row);
    return Translation.isEmpty() ? Text : Translation;
  }
  return Text;
}

QString TranslationTableFileNameFor(const QString& ProgramFolder) {
  const QString Beside = QDir(ProgramFolder).filePath(QStringLiteral("transl.dt"));
  if (QFile::exists(Beside)) return Beside;
  const QString Installed = QDir(ProgramFolder).filePath(QStringLiteral("../share/velmarch/transl.dt"));
  return QFile::exists(Installed) ? QDir::cleanPath(Installed) : Beside;
}

QString TranslationTableFileName() { return TranslationTableFileNameFor(QCoreApplication::applicationDirPath()); }

void LoadTranslation(const QString& TableFileName) {
  LanguageCode = StoredOrDefaultLanguageCode();
  LanguageIndex = 0;
  Table = ReadTable(TableFileName);
  if (Table) {
    for (int Column = 0; Column < Table->Columns; ++Column) {
      if (Table->Cell(Column, 1).compare(LanguageCode, Qt::CaseInsensitive) == 0) {
        LanguageIndex = Column;
        break;
      }
    }
  }
  // The locale of the language shown (column 0's without a match), then
  // Qt's texts, whose change the widgets are told of.
  ApplyInterfaceLocale(LanguageCodeOf(LanguageIndex));
  InstallQtTranslations(LanguageIndex > 0 ? LanguageCode : QString());
}

QString DefaultLanguageCode() { return QString::fromStdU16String(platform::DefaultLanguageCode()); }

int LanguageCount() { return Table ? Table->Columns : 0; }

QString LanguageDisplayName(int Column) {
  return Column >= 0 && Column < LanguageCount() ? Table->Cell(Column, 0) : QString();
}

QString LanguageCodeOf(int Column) {
  return Column >= 0 && Column < LanguageCount() ? Table->Cell(Column, 1) : QString();
}

int CurrentLanguageIndex() { return LanguageIndex; }

QString CurrentLanguageCode() { return LanguageCode; }

void SelectLanguage(int Column) {
  if (Column < 0 || Column >= LanguageCount()) return;
  LanguageIndex = Column;
  LanguageCode = LanguageCodeOf(Column);
  // The locale first: the widgets told of the change read it.
  ApplyInterfaceLocale(LanguageCode);
  InstallQtTranslations(Column > 0 ? LanguageCode : QString());
}

bool SaveCurrentLanguage() {
  return platform::WriteUserStringValue(ApplicationTitle().toStdU16String(), LanguageValueName,
                                        LanguageCode.toStdU16String());
}

bool IsRightToLeftLanguage(const QString& Code) { return Code.compare(QLatin1String("ar"), Qt::CaseInsensitive) == 0; }
