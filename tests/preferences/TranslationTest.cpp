// The translation table's format, Translate, the choice and storage of the
// interface language, and Qt's own texts following it.
#include "QtTranslations.h"
#include "TestOs.h"
#include "Translate.h"
#include "TranslationTable.h"
#include "UserStringValue.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString& Text, std::ostream* Out) { *Out << '"' << Text.toStdString() << '"'; }

namespace {

// Source, German and French columns.
const QByteArray ThreeLanguages =
    "3\n"
    "English\nDeutsch\nFran\xC3\xA7" "ais\n"
    "en\nde\nfr\n"
    "Ready.\nBereit.\nPr\xC3\xAAt.\n"
    "File\nDatei\n\n"
    "Ready.\nZweites Bereit.\nDeuxi\xC3\xA8me\n";

class TTranslationFixture : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* Name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
      Saved.append(qgetenv(Name));
      qunsetenv(Name);
    }
    qputenv("LANG", "de_DE.UTF-8");
    QDir(Store.path()).removeRecursively();
    QDir().mkpath(Store.path());
    qputenv("APPDATA", Store.path().toLocal8Bit());
  }
  void TearDown() override {
    const char* Names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    for (int I = 0; I < 3; ++I) {
      if (Saved[I].isEmpty())
        qunsetenv(Names[I]);
      else
        qputenv(Names[I], Saved[I]);
    }
    LoadTranslation(Folder.filePath(QStringLiteral("missing.dt")));
  }
  QString WriteTable(const QByteArray& Bytes) {
    const QString FileName = Folder.filePath(QStringLiteral("transl.dt"));
    QFile File(FileName);
    EXPECT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
    File.write(Bytes);
    return FileName;
  }
  // Why the system language is not German, or null when it is: LANG makes
  // it German elsewhere; Windows takes it from the user's settings, which
  // scripts/test-windows-app.sh makes German by starting Wine so.
  static const char* NoGermanSystem() {
    if (!testos::IsWindows() || DefaultLanguageCode() == QStringLiteral("de")) return nullptr;
    return "Windows' system language is not German here (under Wine, start the suite with LC_ALL=de_DE.UTF-8)";
  }
  static void StoreLanguage(const QString& Code) {
    ASSERT_TRUE(platform::WriteUserStringValue(u"Velmarch", u"CurrentLanguage", Code.toStdU16String()));
  }

  QTemporaryDir Folder;
  QTemporaryDir Store;
  QList<QByteArray> Saved;
  // The registry value on Windows, which no temporary APPDATA holds.
  testos::TUserValueSandbox StoredLanguage{QStringLiteral("Velmarch"), QStringLiteral("CurrentLanguage")};
};

}  // namespace

TEST(TranslationTable, CellsByRowAndColumn) {
  const auto Table = ParseTranslationTable(ThreeLanguages);
  ASSERT_TRUE(Table);
  EXPECT_EQ(Table->Columns, 3);
  EXPECT_EQ(Table->Rows, 5);
  EXPECT_EQ(Table->Cell(2, 0), QStringLiteral("Français"));
  EXPECT_EQ(Table->Cell(1, 1), QStringLiteral("de"));
  EXPECT_EQ(Table->Cell(1, 3), QStringLiteral("Datei"));
  EXPECT_EQ(Table->Cell(2, 3), QString());
}

TEST(TranslationTable, LineEndingsByteOrderMarkAndCellsAsTheyStand) {
  const struct {
    const char* Name;
    QByteArray Bytes;
  } Cases[] = {
      {"LF", "2\nEnglish\nDeutsch\nen\nde\n File \n Datei\t\n"},
      {"CR LF, no final break", "2\r\nEnglish\r\nDeutsch\r\nen\r\nde\r\n File \r\n Datei\t"},
      {"CR", "2\rEnglish\rDeutsch\ren\rde\r File \r Datei\t\r"},
      {"mixed, with a byte-order mark", "\xEF\xBB\xBF" "2\nEnglish\r\nDeutsch\ren\nde\r\n File \r Datei\t\n"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const auto Table = ParseTranslationTable(Case.Bytes);
    ASSERT_TRUE(Table);
    EXPECT_EQ(Table->Rows, 3);
    EXPECT_EQ(Table->Cell(0, 0), QStringLiteral("English"));
    EXPECT_EQ(Table->Cell(0, 2), QStringLiteral(" File "));
    EXPECT_EQ(Table->Cell(1, 2), QStringLiteral(" Datei\t"));
  }
}

TEST(TranslationTable, LinesAfterTheLastCompleteRowAreIgnored) {
  // N = 3 and 8 lines: names and codes, and one line left over.
  const auto Table = ParseTranslationTable("3\nA\nB\nC\na\nb\nc\nleft over\n");
  ASSERT_TRUE(Table);
  EXPECT_EQ(Table->Rows, 2);
  EXPECT_EQ(Table->Cells.size(), 6);
}

TEST(TranslationTable, DamagedTablesGiveNothing) {
  const struct {
    const char* Name;
    QByteArray Bytes;
  } Cases[] = {
      {"empty file", ""},
      {"first line not a number", "two\nEnglish\nDeutsch\nen\nde\n"},
      {"hexadecimal count", "0x2\nEnglish\nDeutsch\nen\nde\n"},
      {"zero languages", "0\nEnglish\nen\n"},
      {"negative count", "-2\nEnglish\nDeutsch\nen\nde\n"},
      {"count larger than the lines allow", "3\nEnglish\nDeutsch\nen\nde\n"},
      {"only the names row", "2\nEnglish\nDeutsch\n"},
      {"huge count", "2147483647\nEnglish\nen\n"},
      {"count beyond 32 bits", "99999999999\nEnglish\nen\n"},
  };
  for (const auto& Case : Cases) EXPECT_FALSE(ParseTranslationTable(Case.Bytes)) << Case.Name;
}

TEST_F(TTranslationFixture, SystemLanguageChoosesTheColumnAndTextsMatchExactly) {
  if (const char* Why = NoGermanSystem()) GTEST_SKIP() << Why;
  LoadTranslation(WriteTable(ThreeLanguages));
  EXPECT_EQ(CurrentLanguageCode(), QStringLiteral("de"));
  EXPECT_EQ(CurrentLanguageIndex(), 1);
  EXPECT_EQ(Translate(QStringLiteral("Ready.")), QStringLiteral("Bereit."));  // the first of two equal sources
  EXPECT_EQ(Translate(QStringLiteral("ready.")), QStringLiteral("ready."));   // case counts
  EXPECT_EQ(Translate(QStringLiteral("Ready")), QStringLiteral("Ready"));
  EXPECT_EQ(Translate(QStringLiteral("Not in the table")), QStringLiteral("Not in the table"));
  ASSERT_EQ(LanguageCount(), 3);
  EXPECT_EQ(LanguageDisplayName(2), QStringLiteral("Français"));
  EXPECT_EQ(LanguageCodeOf(2), QStringLiteral("fr"));
}

TEST_F(TTranslationFixture, EmptyCellFallsBackToTheSource) {
  StoreLanguage(QStringLiteral("fr"));
  LoadTranslation(WriteTable(ThreeLanguages));
  EXPECT_EQ(Translate(QStringLiteral("File")), QStringLiteral("File"));
  EXPECT_EQ(Translate(QStringLiteral("Ready.")), QStringLiteral("Prêt."));
}

TEST_F(TTranslationFixture, StoredCodeComparesWithoutCase) {
  StoreLanguage(QStringLiteral("FR"));
  LoadTranslation(WriteTable(ThreeLanguages));
  EXPECT_EQ(CurrentLanguageIndex(), 2);
  EXPECT_EQ(CurrentLanguageCode(), QStringLiteral("FR"));
}

TEST_F(TTranslationFixture, UnknownStoredCodeShowsTheSourceTexts) {
  StoreLanguage(QStringLiteral("xx"));
  LoadTranslation(WriteTable(ThreeLanguages));
  EXPECT_EQ(CurrentLanguageIndex(), 0);
  EXPECT_EQ(Translate(QStringLiteral("Ready.")), QStringLiteral("Ready."));
}

TEST_F(TTranslationFixture, StoredValueThatIsNotAStringIsIgnored) {
  if (const char* Why = NoGermanSystem()) GTEST_SKIP() << Why;
  // A number in the registry, or a folder where the value's file should be.
  ASSERT_TRUE(testos::StoreNonStringUserValue(QStringLiteral("Velmarch"), QStringLiteral("CurrentLanguage")));
  LoadTranslation(WriteTable(ThreeLanguages));
  EXPECT_EQ(CurrentLanguageCode(), QStringLiteral("de"));
  EXPECT_EQ(CurrentLanguageIndex(), 1);
}

TEST_F(TTranslationFixture, MissingOrDamagedTableShowsTheSourceTexts) {
  for (const QString& FileName : {Folder.filePath(QStringLiteral("missing.dt")),
                                  WriteTable("not a number\nEnglish\nDeutsch\nen\nde\nReady.\nBereit.\n"),
                                  WriteTable("9\nEnglish\nDeutsch\nen\nde\nReady.\nBereit.\n")}) {
    LoadTranslation(FileName);
    EXPECT_EQ(LanguageCount(), 0);
    EXPECT_EQ(CurrentLanguageIndex(), 0);
    EXPECT_EQ(Translate(QStringLiteral("Ready.")), QStringLiteral("Ready."));
  }
}

TEST_F(TTranslationFixture, SelectedLanguageIsStoredAndChosenAtTheNextStart) {
  LoadTranslation(WriteTable(ThreeLanguages));
  SelectLanguage(2);
  EXPECT_EQ(Translate(QStringLiteral("Ready.")), QStringLiteral("Prêt."));
  ASSERT_TRUE(SaveCurrentLanguage());
  LoadTranslation(WriteTable(ThreeLanguages));
  EXPECT_EQ(CurrentLanguageIndex(), 2);
  // Column 0: every text returns to the source, and its code is stored.
  SelectLanguage(0);
  EXPECT_EQ(Translate(QStringLiteral("Ready.")), QStringLiteral("Ready."));
  ASSERT_TRUE(SaveCurrentLanguage());
  std::u16string Stored;
  ASSERT_EQ(platform::ReadUserStringValue(u"Velmarch", u"CurrentLanguage", Stored), platform::UserValueRead::Found);
  EXPECT_EQ(QString::fromStdU16String(Stored), QStringLiteral("en"));
}

TEST_F(TTranslationFixture, DefaultLanguageCodeFollowsTheSystemLanguage) {
  if (testos::IsWindows())
    GTEST_SKIP() << "Windows takes the system language from the user's settings, not from LANG; the other tests "
                    "check it with Wine started in German";
  const struct {
    const char* Locale;
    const char* Code;
  } Cases[] = {{"de_DE.UTF-8", "de"}, {"zh_CN.UTF-8", "cn"}, {"ja_JP", "jp"}, {"ko_KR", "kr"},
               {"pt_BR", "pt"},       {"ar_EG", "ar"},       {"sv_SE", "en"}, {"C", "en"}};
  for (const auto& Case : Cases) {
    qputenv("LANG", Case.Locale);
    EXPECT_EQ(DefaultLanguageCode(), QLatin1String(Case.Code)) << Case.Locale;
  }
}

TEST_F(TTranslationFixture, QtsOwnTextsFollowTheLanguage) {
  if (const char* Why = NoGermanSystem()) GTEST_SKIP() << Why;
  LoadTranslation(WriteTable(ThreeLanguages));
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
  SelectLanguage(2);
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Annuler"));
  SelectLanguage(0);
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

// Numbers, dates and Qt's system locale follow the language, as a start in
// it would have them; English keeps a system locale that is English already
// (or C, as in the tests).
TEST_F(TTranslationFixture, TheLocaleFollowsTheLanguage) {
  StoreLanguage(QStringLiteral("de"));
  LoadTranslation(WriteTable(ThreeLanguages));
  EXPECT_EQ(QLocale().language(), QLocale::German);
  EXPECT_EQ(QLocale::system().language(), QLocale::German);
  EXPECT_EQ(QLocale::system().decimalPoint(), QStringLiteral(","));
  SelectLanguage(2);
  EXPECT_EQ(QLocale().language(), QLocale::French);
  EXPECT_EQ(QLocale::system().monthName(3), QStringLiteral("mars"));
  SelectLanguage(0);
  for (const QLocale& Locale : {QLocale(), QLocale::system()}) {
    EXPECT_TRUE(Locale.language() == QLocale::C || Locale.language() == QLocale::English) << Locale.name().toStdString();
    EXPECT_EQ(Locale.decimalPoint(), QStringLiteral("."));
  }
}

// Widgets learn of every switch, also between two languages Qt has no
// translation for (no translator comes or goes).
TEST_F(TTranslationFixture, EverySwitchAnnouncesALanguageChange) {
  struct TCounter : QObject {
    int Changes = 0;
    bool eventFilter(QObject*, QEvent* Event) override {
      Changes += Event->type() == QEvent::LanguageChange;
      return false;
    }
  } Counter;
  QCoreApplication::instance()->installEventFilter(&Counter);
  StoreLanguage(QStringLiteral("el"));
  LoadTranslation(WriteTable("2\nEnglish\nEllinika\nen\nel\nFile\nArxeio\n"));
  ASSERT_EQ(CurrentLanguageIndex(), 1);
  Counter.Changes = 0;
  SelectLanguage(0);
  EXPECT_GE(Counter.Changes, 1);
  Counter.Changes = 0;
  SelectLanguage(1);
  EXPECT_GE(Counter.Changes, 1);
  QCoreApplication::instance()->removeEventFilter(&Counter);
}

TEST(QtTranslations, LocaleNamesForTheLanguageCodes) {
  EXPECT_EQ(QtLocaleNameForLanguageCode(QStringLiteral("jp")), QStringLiteral("ja"));
  EXPECT_EQ(QtLocaleNameForLanguageCode(QStringLiteral("kr")), QStringLiteral("ko"));
  EXPECT_EQ(QtLocaleNameForLanguageCode(QStringLiteral("CN")), QStringLiteral("zh_CN"));
  EXPECT_EQ(QtLocaleNameForLanguageCode(QStringLiteral("en")), QString());
}

namespace {

// The table beside the program wins; an installation's share/velmarch is
// the fallback; with neither, the name beside the program (which then reads
// as no table).
TEST(TranslationTableLocation, BesideTheProgramElseTheInstalledShareFolder) {
  QTemporaryDir Root;
  ASSERT_TRUE(Root.isValid());
  const QDir Dir(Root.path());
  ASSERT_TRUE(Dir.mkpath("bin") && Dir.mkpath("share/velmarch"));
  const QString Bin = Dir.filePath("bin");
  const auto Touch = [](const QString& FileName) {
    QFile File(FileName);
    return File.open(QIODevice::WriteOnly);
  };
  EXPECT_EQ(TranslationTableFileNameFor(Bin), Dir.filePath("bin/transl.dt"));
  ASSERT_TRUE(Touch(Dir.filePath("share/velmarch/transl.dt")));
  EXPECT_EQ(TranslationTableFileNameFor(Bin), Dir.filePath("share/velmarch/transl.dt"));
  ASSERT_TRUE(Touch(Dir.filePath("bin/transl.dt")));
  EXPECT_EQ(TranslationTableFileNameFor(Bin), Dir.filePath("bin/transl.dt"));
}

}  // namespace

TEST(PluralForms, EachLanguagesRuleForWholeNumbers) {
  const struct {
    const char* Code;
    std::vector<int> Indexes;  // for 0, 1, 2, 3, 5, 11, 12, 22, 25, 101, 111
  } Cases[] = {
      {"en", {1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1}}, {"de", {1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {"fr", {0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1}}, {"pt", {0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {"jp", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}, {"cs", {2, 0, 1, 1, 2, 2, 2, 2, 2, 2, 2}},
      {"pl", {2, 0, 1, 1, 2, 2, 2, 1, 2, 2, 2}}, {"ar", {0, 1, 2, 3, 3, 4, 4, 4, 4, 5, 4}},
  };
  const int Counts[] = {0, 1, 2, 3, 5, 11, 12, 22, 25, 101, 111};
  for (const auto& Case : Cases)
    for (std::size_t I = 0; I < std::size(Counts); ++I) {
      EXPECT_EQ(PluralFormIndex(QLatin1String(Case.Code), Counts[I]), Case.Indexes[I]) << Case.Code << " " << Counts[I];
      EXPECT_LT(Case.Indexes[I], PluralFormCount(QLatin1String(Case.Code)));
    }
}

// Every language with 1, 2 and 5 of a counted unit, the three forms of Czech
// and Polish included.
TEST_F(TTranslationFixture, ByteCountsInEveryLanguageIn1And2And5) {
  LoadTranslation(QStringLiteral(VELMARCH_TRANSLATION_TABLE));
  const QString Bytes = QStringLiteral("%d byte‖%d bytes");
  const struct {
    const char* Code;
    const char* One;
    const char* Two;
    const char* Five;
  } Cases[] = {
      {"en", "1 byte", "2 bytes", "5 bytes"},         {"ar", "1 بايت", "2 بايت", "5 بايت"},
      {"cn", "1 字节", "2 字节", "5 字节"},           {"cs", "1 bajt", "2 bajty", "5 bajtů"},
      {"de", "1 Byte", "2 Bytes", "5 Bytes"},         {"el", "1 byte", "2 byte", "5 byte"},
      {"es", "1 byte", "2 bytes", "5 bytes"},         {"fr", "1 octet", "2 octets", "5 octets"},
      {"hu", "1 bájt", "2 bájt", "5 bájt"},           {"it", "1 byte", "2 byte", "5 byte"},
      {"jp", "1 バイト", "2 バイト", "5 バイト"},     {"kr", "1바이트", "2바이트", "5바이트"},
      {"nl", "1 byte", "2 bytes", "5 bytes"},         {"pl", "1 bajt", "2 bajty", "5 bajtów"},
      {"pt", "1 byte", "2 bytes", "5 bytes"},         {"tr", "1 bayt", "2 bayt", "5 bayt"},
  };
  ASSERT_EQ(std::size(Cases), std::size_t(LanguageCount()));
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Code);
    for (int C = 0; C < LanguageCount(); ++C)
      if (LanguageCodeOf(C) == QLatin1String(Case.Code)) SelectLanguage(C);
    ASSERT_EQ(CurrentLanguageCode(), QLatin1String(Case.Code));
    for (const auto& [Count, Expected] : {std::pair{1, Case.One}, std::pair{2, Case.Two}, std::pair{5, Case.Five}})
      EXPECT_EQ(TranslateCount(Bytes, Count).replace(QStringLiteral("%d"), QString::number(Count)),
                QString::fromUtf8(Expected));
  }
}

// Every counted text of the table in every language: 1, 2 and 5 each get a
// form that shows the number (Arabic may name one and two in words), and
// where a language has a singular apart from its plural (en, de, el, es,
// fr, it, nl, pt), 2 and 5 share the plural while 1 has the singular.
TEST_F(TTranslationFixture, EveryCountedTextIn1And2And5) {
  LoadTranslation(QStringLiteral(VELMARCH_TRANSLATION_TABLE));
  QFile File(QStringLiteral(VELMARCH_TRANSLATION_TABLE));
  ASSERT_TRUE(File.open(QIODevice::ReadOnly));
  const auto Parsed = ParseTranslationTable(File.readAll());
  ASSERT_TRUE(Parsed);
  const TTranslationTable& Table = *Parsed;
  QStringList Counted;
  for (int Row = 2; Row < Table.Rows; ++Row)
    if (Table.Cell(0, Row).contains(PluralFormSeparator)) Counted << Table.Cell(0, Row);
  ASSERT_GE(Counted.size(), 15);
  const auto Filled = [](const QString& Forms, int Count) {
    // The numbered forms ("%1 of %2 pairs") take the count in each place.
    QString Text = TranslateCount(Forms, Count);
    for (const char* Placeholder : {"%d", "%1", "%2"}) Text.replace(QLatin1String(Placeholder), QString::number(Count));
    return Text;
  };
  for (int C = 0; C < LanguageCount(); ++C) {
    SelectLanguage(C);
    const QString Code = LanguageCodeOf(C);
    for (const QString& Forms : Counted) {
      SCOPED_TRACE(Code.toStdString() + ": " + Forms.toStdString());
      for (const int Count : {1, 2, 5}) {
        if (Code != QLatin1String("ar") || Count == 5) {
          EXPECT_TRUE(Filled(Forms, Count).contains(QString::number(Count)));
        }
      }
      const bool TwoForms = Translate(Forms).count(PluralFormSeparator) == 1;
      if (PluralFormCount(Code) != 2 || !TwoForms) continue;
      EXPECT_EQ(Filled(Forms, 5), Filled(Forms, 2).replace(QLatin1Char('2'), QLatin1Char('5')));
      EXPECT_NE(Filled(Forms, 1), Filled(Forms, 2).replace(QLatin1Char('2'), QLatin1Char('1')));
    }
  }
}

TEST_F(TTranslationFixture, CountedTextsOfTheDeliveredTableIn1And2And5) {
  LoadTranslation(QStringLiteral(VELMARCH_TRANSLATION_TABLE));
  const QString Lines = QStringLiteral("%d line (left file)‖%d lines (left file)");
  const QString Files = QStringLiteral("%d file could not be read.‖%d files could not be read.");
  const struct {
    const char* Code;
    const char* Line1;
    const char* Lines2;
    const char* File1;
    const char* Files5;
  } Cases[] = {
      {"en", "1 line (left file)", "2 lines (left file)", "1 file could not be read.", "5 files could not be read."},
      {"de", "1 Zeile (linke Datei)", "2 Zeilen (linke Datei)", "1 Datei konnte nicht gelesen werden.",
       "5 Dateien konnten nicht gelesen werden."},
      {"el", "1 γραμμή (αριστερό αρχείο)", "2 γραμμές (αριστερό αρχείο)", "Δεν ήταν δυνατή η ανάγνωση 1 αρχείου.",
       "Δεν ήταν δυνατή η ανάγνωση 5 αρχείων."},
      {"es", "1 línea (archivo izquierdo)", "2 líneas (archivo izquierdo)", "No se pudo leer 1 archivo.",
       "No se pudieron leer 5 archivos."},
      {"fr", "1 ligne (fichier de gauche)", "2 lignes (fichier de gauche)", "1 fichier n'a pas pu être lu.",
       "5 fichiers n'ont pas pu être lus."},
      {"it", "1 riga (file sinistro)", "2 righe (file sinistro)", "Impossibile leggere 1 file.",
       "Impossibile leggere 5 file."},
      {"nl", "1 regel (linkerbestand)", "2 regels (linkerbestand)", "1 bestand kon niet worden gelezen.",
       "5 bestanden konden niet worden gelezen."},
      {"pt", "1 linha (arquivo esquerdo)", "2 linhas (arquivo esquerdo)", "Não foi possível ler 1 arquivo.",
       "Não foi possível ler 5 arquivos."},
  };
  const auto Filled = [](const QString& Forms, int Count) {
    return TranslateCount(Forms, Count).replace(QStringLiteral("%d"), QString::number(Count));
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Code);
    int Column = -1;
    for (int C = 0; C < LanguageCount(); ++C)
      if (LanguageCodeOf(C) == QLatin1String(Case.Code)) Column = C;
    ASSERT_GE(Column, 0);
    SelectLanguage(Column);
    EXPECT_EQ(Filled(Lines, 1), QString::fromUtf8(Case.Line1));
    EXPECT_EQ(Filled(Lines, 2), QString::fromUtf8(Case.Lines2));
    EXPECT_EQ(Filled(Lines, 5), Filled(Lines, 2).replace(QLatin1Char('2'), QLatin1Char('5')));
    EXPECT_EQ(Filled(Files, 1), QString::fromUtf8(Case.File1));
    EXPECT_EQ(Filled(Files, 5), QString::fromUtf8(Case.Files5));
    EXPECT_EQ(Filled(Files, 2), Filled(Files, 5).replace(QLatin1Char('5'), QLatin1Char('2')));
  }
}
