/*
 * Turns the bytes of a table file into a grid of cells: the text is decoded and cut into lines,
 * the first line gives the column count, and the lines after it become whole rows.
 */
#include "TranslationTable.h"

#include <QStringDecoder>

namespace {

// Lines end with CR LF, LF or CR; the last line break is optional.
QStringList SplitLines(const QString& Text) {
  QStringList Lines;
  qsizetype Start = 0;
  const qsizetype Size = Text.size();
  for (qsizetype I = 0; I < Size; ++I) {
    const QChar C = Text[I];
    if (C != QLatin1Char('\r') && C != QLatin1Char('\n')) continue;
    Lines.append(Text.mid(Start, I - Start));
    // Steps over the LF of a CR LF pair; it would otherwise count as an empty line and shift every
    // later cell.
    if (C == QLatin1Char('\r') && I + 1 < Size && Text[I + 1] == QLatin1Char('\n')) ++I;
    Start = I + 1;
  }
  if (Start < Size) Lines.append(Text.mid(Start));
  return Lines;
}

}  // namespace

std::optional<TTranslationTable> ParseTranslationTable(const QByteArray& Bytes) {
  // The decoder skips a leading byte-order mark.
  QStringDecoder Decoder(QStringDecoder::Utf8);
  const QStringList Lines = SplitLines(Decoder.decode(Bytes));
  if (Lines.isEmpty()) return std::nullopt;
  bool Ok = false;
  const int Columns = Lines.front().toInt(&Ok, 10);
  if (!Ok || Columns < 1) return std::nullopt;
  // Integer division drops an incomplete last row: 11 lines with 3 columns give 10 / 3 = 3 rows,
  // and the tenth cell is left out.
  const qsizetype Rows = (Lines.size() - 1) / Columns;
  if (Rows < 2) return std::nullopt;
  TTranslationTable Table;
  Table.Columns = Columns;
  Table.Rows = int(Rows);
  Table.Cells = Lines.mid(1, Rows * Columns);
  return Table;
}
