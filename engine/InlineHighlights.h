#pragma once
// Word-level highlights inside a changed line: the line and its partner are
// split into word and separator tokens, a longest common subsequence of the
// tokens is found, and every token of the drawn line outside it is
// highlighted. Pure Qt Core; memory linear in the token counts.

#include <QList>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <vector>

// One highlighted stretch of a line, in UTF-16 code units from 0.
struct THighlightRange {
  std::int32_t Start = 0;
  std::int32_t Len = 0;
  friend bool operator==(const THighlightRange&, const THighlightRange&) = default;
};
using THighlightRanges = QList<THighlightRange>;

// A maximal run of word characters or of separator characters. Text views
// the line the token came from.
struct TWordToken {
  QStringView Text;
  std::int32_t Start = 0;
  std::int32_t Len = 0;
};
using TWordTokens = std::vector<TWordToken>;

// Word characters: ASCII digits and letters, the underscore and every code
// unit above 0x7F. Everything else separates words.
bool IsWordChar(QChar C);

// The tokens view Line, so it must outlive them.
TWordTokens SplitWordTokens(const QString& Line);
TWordTokens SplitWordTokens(QString&&) = delete;

struct TTokenMarks {
  std::vector<bool> MatchedA;
  std::vector<bool> MatchedB;
};

// The most tokens a side (after a common tail) that are compared token by
// token; the time grows with the product of the two counts.
inline constexpr int MaxLcsTokens = 32767;

// Marks the tokens of a longest common subsequence of A and B (ASCII letters
// compared without case when IgnoreCase): the one found by walking the count
// table back from its end, matching equal tokens and, on a tie, skipping a
// token of A. Empty when a side has more than MaxLcsTokens tokens before its
// common tail.
std::optional<TTokenMarks> MarkCommonTokens(const TWordTokens& A, const TWordTokens& B, bool IgnoreCase);

// Drops empty ranges, sorts by Start (stable) and merges ranges that overlap
// or touch.
THighlightRanges NormalizeHighlightRanges(THighlightRanges Ranges);

// The stretches of DrawnLine that are not part of the common tokens, sorted,
// disjoint and not touching. A pair with too many tokens gets the
// changed stretch between the common prefix and suffix of the raw lines.
THighlightRanges ComputeInlineHighlights(const QString& DrawnLine, const QString& OtherLine, bool IgnoreCase);
