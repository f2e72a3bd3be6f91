// The translation table delivered with the program: its languages, and
// every translation keeping its source text's placeholders.
#include "Translate.h"
#include "TranslationTable.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Uses EXPECT, not ASSERT, because googletest's fatal checks can only leave functions that return
// void. A table that cannot be read is recorded as a failure and an empty one is returned.
TTranslationTable DeliveredTable() {
  QFile File(QStringLiteral(VELMARCH_TRANSLATION_TABLE));
  EXPECT_TRUE(File.open(QIODevice::ReadOnly)) << VELMARCH_TRANSLATION_TABLE;
  const auto Table = ParseTranslationTable(File.readAll());
  EXPECT_TRUE(Table);
  return Table ? *Table : TTranslationTable{};
}

// printf-style placeholders in order ("%d", "%s", "%.1f", "%%"); Qt's
// numbered ones ("%1") may move, so they are sorted.
QStringList Placeholders(const QString& Text) {
  // "%%" is matched as a pair, so "%%d" yields "%%" and not "%d". For "%2 of %1: %d" the result is
  // "%d", "|", "%1", "%2", which equals that of "%1 of %2: %d".
  static const QRegularExpression Printf(QStringLiteral("%(?:%|\\.?[0-9]*[dsf])"));
  static const QRegularExpression Numbered(QStringLiteral("%[1-9]"));
  QStringList InOrder;
  for (const auto& Match : Printf.globalMatch(Text)) InOrder.append(Match.captured());
  QStringList Sorted;
  for (const auto& Match : Numbered.globalMatch(Text)) Sorted.append(Match.captured());
  Sorted.sort();
  return InOrder + QStringList{QStringLiteral("|")} + Sorted;
}

}  // namespace

TEST(DeliveredTable, SourceColumnThenTheFifteenLanguagesOfTheAutomaticChoice) {
  const TTranslationTable Table = DeliveredTable();
  const QStringList Codes = {"en", "ar", "cn", "cs", "de", "el", "es", "fr",
                             "hu", "it", "jp", "kr", "nl", "pl", "pt", "tr"};
  // Must stop the test on a mismatch, because the loop indexes Codes by the table's column number.
  // Row 0 holds the display names and row 1 the codes.
  ASSERT_EQ(Table.Columns, Codes.size());
  for (int Column = 0; Column < Table.Columns; ++Column) {
    EXPECT_EQ(Table.Cell(Column, 1), Codes[Column]);
    EXPECT_FALSE(Table.Cell(Column, 0).isEmpty()) << "display name of " << Codes[Column].toStdString();
  }
  EXPECT_EQ(Table.Cell(0, 0), QStringLiteral("English"));
}

TEST(DeliveredTable, EveryLanguageTranslatesEveryTextKeepingItsPlaceholders) {
  const TTranslationTable Table = DeliveredTable();
  QStringList Seen;
  for (int Row = 2; Row < Table.Rows; ++Row) {
    const QString& Source = Table.Cell(0, Row);
    EXPECT_FALSE(Seen.contains(Source)) << "twice: " << Source.toStdString();
    Seen.append(Source);
    for (int Column = 1; Column < Table.Columns; ++Column) {
      const QString& Text = Table.Cell(Column, Row);
      EXPECT_FALSE(Text.isEmpty()) << Table.Cell(Column, 1).toStdString() << " lacks " << Source.toStdString();
      if (!Source.contains(PluralFormSeparator)) {
        EXPECT_EQ(Placeholders(Text), Placeholders(Source))
            << Table.Cell(Column, 1).toStdString() << ": " << Text.toStdString();
        continue;
      }
      // A counted text: one form for every count, or one per plural category
      // of the language; each keeps the placeholders, though a form may name
      // its number in words instead of "%d" (Arabic's one and two).
      const QString Code = Table.Cell(Column, 1);
      const QStringList Forms = Text.split(PluralFormSeparator);
      EXPECT_TRUE(Forms.size() == 1 || Forms.size() == PluralFormCount(Code))
          << Code.toStdString() << ": " << Forms.size() << " forms in " << Text.toStdString();
      const QString Other = Source.split(PluralFormSeparator).last();
      QString Uncounted = Other;
      Uncounted.remove(QStringLiteral("%d"));
      for (const QString& Form : Forms)
        EXPECT_TRUE(Placeholders(Form) == Placeholders(Other) || Placeholders(Form) == Placeholders(Uncounted))
            << Code.toStdString() << ": " << Form.toStdString();
    }
  }
}
