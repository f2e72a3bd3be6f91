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
#include <QStringList>

#include <algorithm>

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

namespace {

enum TPluralRule { prOneOther, prZeroOneOther, prOnly, prCzech, prPolish, prArabic };

TPluralRule PluralRuleOf(const QString& Code) {
  if (Code == u"fr" || Code == u"pt") return prZeroOneOther;  // 0 and 1 take the singular (Brazilian Portuguese)
  if (Code == u"cn" || Code == u"jp" || Code == u"kr") return prOnly;
  if (Code == u"cs") return prCzech;
  if (Code == u"pl") return prPolish;
  if (Code == u"ar") return prArabic;
  return prOneOther;  // en, de, el, es, hu, it, nl, tr
}

}  // namespace

int PluralFormCount(const QString& Code) {
  switch (PluralRuleOf(Code)) {
    case prOnly:
      return 1;
    case prCzech:
    case prPolish:
      return 3;
    case prArabic:
      return 6;
    default:
      return 2;
  }
}

int PluralFormIndex(const QString& Code, std::int64_t Count) {
  const std::uint64_t N = Count < 0 ? 0 - std::uint64_t(Count) : std::uint64_t(Count);
  const std::uint64_t Mod10 = N % 10, Mod100 = N % 100;
  switch (PluralRuleOf(Code)) {
    case prOneOther:
      return N == 1 ? 0 : 1;
    case prZeroOneOther:
      return N <= 1 ? 0 : 1;
    case prOnly:
      return 0;
    case prCzech:  // one, few, other
      return N == 1 ? 0 : (N >= 2 && N <= 4) ? 1 : 2;
    case prPolish:  // one, few, many
      if (N == 1) return 0;
      return (Mod10 >= 2 && Mod10 <= 4 && !(Mod100 >= 12 && Mod100 <= 14)) ? 1 : 2;
    case prArabic:  // zero, one, two, few, many, other
      if (N <= 2) return int(N);
      if (Mod100 >= 3 && Mod100 <= 10) return 3;
      if (Mod100 >= 11) return 4;
      return 5;
  }
  return 0;
}

QString TranslateCount(const QString& Forms, std::int64_t Count) {
  const QString Translated = Translate(Forms);
  // A text without its translation keeps the English forms and rule.
  const QString Code = Translated == Forms ? QStringLiteral("en") : CurrentLanguageCode();
  const QStringList List = Translated.split(PluralFormSeparator);
  return List[std::min<qsizetype>(PluralFormIndex(Code, Count), List.size() - 1)];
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
