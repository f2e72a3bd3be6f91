#pragma once
// The reference for the common-token marks: the whole (n+1) x (m+1) table of
// 16-bit counts, walked back from its end, matching equal tokens and, on a
// tie, skipping a token of A. Quadratic memory; the tests compare the
// program's linear-memory walk against it.

#include "InlineHighlights.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

struct TOracleMarks {
  std::vector<bool> MatchedA;
  std::vector<bool> MatchedB;
};

// Equal(I, J) tells whether item I of A equals item J of B. Empty when the
// counts would not fit 16 bits.
template <class TEqual>
std::optional<TOracleMarks> MarkByCountTable(std::size_t N, std::size_t M, TEqual Equal) {
  TOracleMarks Marks;
  Marks.MatchedA.assign(N, false);
  Marks.MatchedB.assign(M, false);
  if (N > 32767 || M > 32767) return std::nullopt;
  const std::size_t W = M + 1;
  std::vector<std::int16_t> L((N + 1) * W, 0);
  for (std::size_t I = 1; I <= N; ++I)
    for (std::size_t J = 1; J <= M; ++J)
      L[I * W + J] = Equal(I - 1, J - 1) ? std::int16_t(L[(I - 1) * W + J - 1] + 1)
                                         : std::max(L[(I - 1) * W + J], L[I * W + J - 1]);
  std::size_t I = N;
  std::size_t J = M;
  while (I > 0 && J > 0) {
    if (Equal(I - 1, J - 1)) {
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

inline bool OracleTokensEqual(const TWordToken& A, const TWordToken& B, bool IgnoreCase) {
  if (A.Len != B.Len) return false;
  for (std::int32_t K = 0; K < A.Len; ++K) {
    char16_t Ua = A.Text[K].unicode();
    char16_t Ub = B.Text[K].unicode();
    if (IgnoreCase) {
      if (Ua >= u'A' && Ua <= u'Z') Ua = char16_t(Ua + 32);
      if (Ub >= u'A' && Ub <= u'Z') Ub = char16_t(Ub + 32);
    }
    if (Ua != Ub) return false;
  }
  return true;
}

inline std::optional<TOracleMarks> MarkCommonTokensByTable(const TWordTokens& A, const TWordTokens& B,
                                                           bool IgnoreCase) {
  return MarkByCountTable(A.size(), B.size(), [&](std::size_t I, std::size_t J) {
    return OracleTokensEqual(A[I], B[J], IgnoreCase);
  });
}
