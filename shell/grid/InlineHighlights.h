#pragma once
// Word-level highlights inside a changed line: the line and its partner are
// split into word and separator tokens, a longest common subsequence of the
// tokens is found, and every token of the drawn line outside it is
// highlighted. Pure Qt Core; computed afresh each time a cell is painted.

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

// The count table holds 16-bit signed values.
inline constexpr int MaxLcsTokens = 32767;
inline constexpr std::int64_t MaxLcsTableBytes = 64LL * 1024 * 1024;

// Marks the tokens of a longest common subsequence of A and B (ASCII letters
// compared without case when IgnoreCase). On a tie the walk back skips a
// token of A. Empty when the table would exceed the 16-bit counts or
// MaxLcsTableBytes.
std::optional<TTokenMarks> MarkCommonTokens(const TWordTokens& A, const TWordTokens& B, bool IgnoreCase);

// Drops empty ranges, sorts by Start (stable) and merges ranges that overlap
// or touch.
THighlightRanges NormalizeHighlightRanges(THighlightRanges Ranges);

// The stretches of DrawnLine that are not part of the common tokens, sorted,
// disjoint and not touching. A pair too large for the token table gets the
// changed stretch between the common prefix and suffix of the raw lines.
THighlightRanges ComputeInlineHighlights(const QString& DrawnLine, const QString& OtherLine, bool IgnoreCase);
