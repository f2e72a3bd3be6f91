#pragma once
// Line alignment: a longest common subsequence of normalised lines; the
// unmatched stretches between matches are the hunks of the result.

#include "DiffTypes.h"

#include <QString>
#include <QStringList>

// The changed stretch of a changed line: between the longest common prefix
// and the longest common suffix of the two raw lines.
struct TChangeRange {
  std::int32_t LeftChangeStart = 0;
  std::int32_t LeftChangeLen = 0;
  std::int32_t RightChangeStart = 0;
  std::int32_t RightChangeLen = 0;
  friend bool operator==(const TChangeRange&, const TChangeRange&) = default;
};

// The comparison key of one line under the options.
QString NormalizeLine(const QString& Line, const TDiffOptions& Options);

TChangeRange FindChangeRange(const QString& LeftText, const QString& RightText);

// Aligns the two line lists. Pure: reads the lists, returns a new result.
// Safe to call from several threads at once on separate inputs.
TDiffHunks ComputeHunks(const QStringList& Left, const QStringList& Right, const TDiffOptions& Options);

// True when every line of the hunk, on both sides, is blank: with blank
// lines ignored such a hunk is no difference (as diff -B and git count it);
// a hunk holding any other line stays a difference whole.
bool HunkIsBlankOnly(const TDiffHunk& Hunk, const QStringList& Left, const QStringList& Right);
