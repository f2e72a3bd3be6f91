#pragma once
// The translation table "transl.dt": UTF-8 text, one cell per line. Line 1
// is the number N of languages; then row 0 (the N display names), row 1 (the
// N codes) and one row of N cells per text, column 0 holding the English
// source text. Lines after the last complete row are ignored.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

struct TTranslationTable {
  int Columns = 0;
  int Rows = 0;
  QStringList Cells;  // row by row: the cell of column c in row r is Cells[r * Columns + c]

  const QString& Cell(int Column, int Row) const { return Cells[qsizetype(Row) * Columns + Column]; }
};

// The table in Bytes, or nothing when it is damaged: a first line that is
// not a positive decimal number, or fewer lines than the names and codes of
// every column need. Nothing is allocated for a count the lines cannot meet.
std::optional<TTranslationTable> ParseTranslationTable(const QByteArray& Bytes);
