#include "InlineHighlights.h"

#include "DiffEngine.h"

#include <algorithm>

bool IsWordChar(QChar C) {
  const char16_t U = C.unicode();
  return (U >= u'0' && U <= u'9') || (U >= u'a' && U <= u'z') || (U >= u'A' && U <= u'Z') || U == u'_' ||
         U > 0x7F;
}

TWordTokens SplitWordTokens(const QString& Line) {
  TWordTokens Tokens;
  const qsizetype N = Line.size();
  qsizetype I = 0;
  while (I < N) {
    const bool Word = IsWordChar(Line[I]);
    qsizetype J = I + 1;
    while (J < N && IsWordChar(Line[J]) == Word) ++J;
    Tokens.push_back({QStringView(Line).mid(I, J - I), std::int32_t(I), std::int32_t(J - I)});
    I = J;
  }
  return Tokens;
}

namespace {

char16_t AsciiLower(char16_t U) { return (U >= u'A' && U <= u'Z') ? char16_t(U + (u'a' - u'A')) : U; }

bool TokensEqual(const TWordToken& A, const TWordToken& B, bool IgnoreCase) {
  if (A.Len != B.Len) return false;
  const QChar* Pa = A.Text.data();
  const QChar* Pb = B.Text.data();
  for (std::int32_t K = 0; K < A.Len; ++K) {
    const char16_t Ua = Pa[K].unicode();
    const char16_t Ub = Pb[K].unicode();
    if (Ua == Ub) continue;
    if (!IgnoreCase || AsciiLower(Ua) != AsciiLower(Ub)) return false;
  }
  return true;
}

}  // namespace

std::optional<TTokenMarks> MarkCommonTokens(const TWordTokens& A, const TWordTokens& B, bool IgnoreCase) {
  TTokenMarks Marks;
  Marks.MatchedA.assign(A.size(), false);
  Marks.MatchedB.assign(B.size(), false);

  // The walk back starts at the ends and matches a common tail token by token
  // before it reads the table, so the tail is marked here and left out of the
  // table: same marks, smaller table.
  std::size_t N = A.size();
  std::size_t M = B.size();
  while (N > 0 && M > 0 && TokensEqual(A[N - 1], B[M - 1], IgnoreCase)) {
    Marks.MatchedA[N - 1] = true;
    Marks.MatchedB[M - 1] = true;
    --N;
    --M;
  }
  if (N == 0 || M == 0) return Marks;

  if (N > std::size_t(MaxLcsTokens) || M > std::size_t(MaxLcsTokens)) return std::nullopt;
  const std::int64_t Cells = std::int64_t(N + 1) * std::int64_t(M + 1);
  if (Cells * std::int64_t(sizeof(std::int16_t)) > MaxLcsTableBytes) return std::nullopt;

  const std::size_t W = M + 1;
  std::vector<std::int16_t> L(std::size_t(Cells), 0);
  for (std::size_t I = 1; I <= N; ++I) {
    std::int16_t* Row = &L[I * W];
    const std::int16_t* Prev = &L[(I - 1) * W];
    for (std::size_t J = 1; J <= M; ++J) {
      if (TokensEqual(A[I - 1], B[J - 1], IgnoreCase))
        Row[J] = std::int16_t(Prev[J - 1] + 1);
      else
        Row[J] = std::max(Prev[J], Row[J - 1]);
    }
  }

  std::size_t I = N;
  std::size_t J = M;
  while (I > 0 && J > 0) {
    if (TokensEqual(A[I - 1], B[J - 1], IgnoreCase)) {
      Marks.MatchedA[I - 1] = true;
      Marks.MatchedB[J - 1] = true;
      --I;
      --J;
    } else if (L[(I - 1) * W + J] >= L[I * W + J - 1]) {
      --I;
    } else {
      --J;
    }
  }
  return Marks;
}

THighlightRanges NormalizeHighlightRanges(THighlightRanges Ranges) {
  Ranges.removeIf([](const THighlightRange& R) { return R.Len <= 0; });
  std::stable_sort(Ranges.begin(), Ranges.end(),
                   [](const THighlightRange& X, const THighlightRange& Y) { return X.Start < Y.Start; });
  THighlightRanges Result;
  for (const THighlightRange& R : Ranges) {
    if (!Result.isEmpty()) {
      THighlightRange& Built = Result.last();
      const std::int64_t BuiltEnd = std::int64_t(Built.Start) + Built.Len;
      if (R.Start <= BuiltEnd) {
        const std::int64_t End = std::max(BuiltEnd, std::int64_t(R.Start) + R.Len);
        Built.Len = std::int32_t(std::min<std::int64_t>(End - Built.Start, INT32_MAX));
        continue;
      }
    }
    Result.append(R);
  }
  return Result;
}

THighlightRanges ComputeInlineHighlights(const QString& DrawnLine, const QString& OtherLine, bool IgnoreCase) {
  const TWordTokens A = SplitWordTokens(DrawnLine);
  const TWordTokens B = SplitWordTokens(OtherLine);
  const std::optional<TTokenMarks> Marks = MarkCommonTokens(A, B, IgnoreCase);
  THighlightRanges Ranges;
  if (!Marks) {
    const TChangeRange Change = FindChangeRange(DrawnLine, OtherLine);
    Ranges.append({Change.LeftChangeStart, Change.LeftChangeLen});
    return NormalizeHighlightRanges(Ranges);
  }
  for (std::size_t K = 0; K < A.size(); ++K)
    if (!Marks->MatchedA[K]) Ranges.append({A[K].Start, A[K].Len});
  return NormalizeHighlightRanges(Ranges);
}
