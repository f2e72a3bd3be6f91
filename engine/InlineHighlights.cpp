#include "InlineHighlights.h"

#include "CommonSymbolWalk.h"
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

bool TextsEqual(QStringView A, QStringView B, bool IgnoreCase) {
  if (A.size() != B.size()) return false;
  for (qsizetype K = 0; K < A.size(); ++K) {
    const char16_t Ua = A[K].unicode();
    const char16_t Ub = B[K].unicode();
    if (Ua == Ub) continue;
    if (!IgnoreCase || AsciiLower(Ua) != AsciiLower(Ub)) return false;
  }
  return true;
}

bool TokensEqual(const TWordToken& A, const TWordToken& B, bool IgnoreCase) {
  return TextsEqual(A.Text, B.Text, IgnoreCase);
}

// Numbers the distinct token texts (equal under the letter case rule) in
// one open-addressing table, without an allocation per token.
class TTokenSymbols {
 public:
  TTokenSymbols(std::size_t Tokens, bool IgnoreCase) : FIgnoreCase(IgnoreCase) {
    std::size_t Capacity = 16;
    while (Capacity < 2 * Tokens) Capacity *= 2;
    FSlots.assign(Capacity, -1);
    FTexts.reserve(Tokens);
  }

  std::int32_t Of(QStringView Text) {
    const std::size_t Mask = FSlots.size() - 1;
    for (std::size_t Slot = Hash(Text) & Mask;; Slot = (Slot + 1) & Mask) {
      std::int32_t& Symbol = FSlots[Slot];
      if (Symbol < 0) {
        Symbol = std::int32_t(FTexts.size());
        FTexts.push_back(Text);
        return Symbol;
      }
      if (TextsEqual(FTexts[std::size_t(Symbol)], Text, FIgnoreCase)) return Symbol;
    }
  }

  std::int32_t Count() const { return std::int32_t(FTexts.size()); }

 private:
  std::size_t Hash(QStringView Text) const {
    std::uint64_t H = 14695981039346656037ULL;  // FNV-1a
    for (QChar C : Text) H = (H ^ (FIgnoreCase ? AsciiLower(C.unicode()) : C.unicode())) * 1099511628211ULL;
    return std::size_t(H ^ (H >> 32));
  }

  bool FIgnoreCase;
  std::vector<std::int32_t> FSlots;  // symbol per slot, -1 when free
  std::vector<QStringView> FTexts;   // the first text of each symbol
};

}  // namespace

std::optional<TTokenMarks> MarkCommonTokens(const TWordTokens& A, const TWordTokens& B, bool IgnoreCase) {
  TTokenMarks Marks;
  Marks.MatchedA.assign(A.size(), false);
  Marks.MatchedB.assign(B.size(), false);

  // The walk back starts at the ends and matches a common tail token by token,
  // so the tail is marked here and left out of the comparison.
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

  // Equal tokens get the same symbol.
  TTokenSymbols Symbols(N + M, IgnoreCase);
  auto SymbolsOf = [&](const TWordTokens& Tokens, std::size_t Count) {
    std::vector<std::int32_t> Result(Count);
    for (std::size_t K = 0; K < Count; ++K) Result[K] = Symbols.Of(Tokens[K].Text);
    return Result;
  };
  const std::vector<std::int32_t> SymbolsA = SymbolsOf(A, N);
  const std::vector<std::int32_t> SymbolsB = SymbolsOf(B, M);

  std::vector<bool> MatchedA;
  std::vector<bool> MatchedB;
  MarkCommonSymbols(SymbolsA, SymbolsB, Symbols.Count(), MatchedA, MatchedB);
  std::copy(MatchedA.begin(), MatchedA.end(), Marks.MatchedA.begin());
  std::copy(MatchedB.begin(), MatchedB.end(), Marks.MatchedB.begin());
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
