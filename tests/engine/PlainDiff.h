#pragma once
// The line alignment written plainly, step by step, with QString comparisons
// and full LCS rows: slow, obviously right, the reference the engine is
// checked against (and the plain peer of the engine benchmark).

#include "RowModel.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace PlainDiff {

inline bool IsWs(QChar C) { return C == u'\t' || C == u' '; }

inline bool IsBlank(const QString& S) {
  for (QChar C : S)
    if (C.unicode() > 0x20) return false;
  return true;
}

inline QString NormalizeLine(const QString& Line, const TDiffOptions& O) {
  QString S = Line;
  if (O.IgnoreLeadingWhiteSpace) {
    qsizetype I = 0;
    while (I < S.size() && IsWs(S[I])) ++I;
    S = S.mid(I);
  }
  if (O.IgnoreTrailingWhiteSpace) {
    qsizetype E = S.size();
    while (E > 0 && IsWs(S[E - 1])) --E;
    S = S.left(E);
  }
  if (O.IgnoreAllWhiteSpace) {
    QString T;
    for (QChar C : S)
      if (!IsWs(C)) T += C;
    S = T;
  } else if (O.IgnoreWsAmount) {
    QString T;
    for (qsizetype I = 0; I < S.size();) {
      if (IsWs(S[I])) {
        T += u' ';
        while (I < S.size() && IsWs(S[I])) ++I;
      } else {
        T += S[I++];
      }
    }
    S = T;
  }
  if (O.IgnoreBlankLines && IsBlank(S)) S.clear();
  if (O.IgnoreCase)
    for (qsizetype I = 0; I < S.size(); ++I)  // U+0130's simple lower case is 'i'; Qt keeps it as is
      S[I] = S[I].unicode() == 0x0130 ? QChar(u'i') : QChar(char16_t(QChar::toLower(char32_t(S[I].unicode()))));
  return S;
}

struct TChange {
  std::int32_t LS, LL, RS, RL;
};

inline TChange FindChangeRange(const QString& L, const QString& R) {
  const auto CL = std::int32_t(L.size());
  const auto CR = std::int32_t(R.size());
  std::int32_t I = 0;
  while (I < CL && I < CR && L[I] == R[I]) ++I;
  std::int32_t J = 0;
  while (J < CL - I && J < CR - I && L[CL - 1 - J] == R[CR - 1 - J]) ++J;
  return {I, CL - I - J, I, CR - I - J};
}

class TPlainDiff {
 public:
  QStringList NA, NB;
  std::vector<std::pair<std::int32_t, std::int32_t>> Matches;

  std::vector<std::int32_t> ForwardLcsRow(int aLo, int aHi, int bLo, int bHi) const {
    const int w = bHi - bLo;
    std::vector<std::int32_t> prev(std::size_t(w) + 1, 0), cur(std::size_t(w) + 1, 0);
    for (int a = aLo; a < aHi; ++a) {
      cur[0] = 0;
      for (int i = 0; i < w; ++i)
        cur[i + 1] = NA[a] == NB[bLo + i] ? prev[i] + 1 : std::max(cur[i], prev[i + 1]);
      prev = cur;
    }
    return prev;
  }

  std::vector<std::int32_t> BackwardLcsRow(int aLo, int aHi, int bLo, int bHi) const {
    const int w = bHi - bLo;
    std::vector<std::int32_t> prev(std::size_t(w) + 1, 0), cur(std::size_t(w) + 1, 0);
    for (int a = aHi - 1; a >= aLo; --a) {
      cur[0] = 0;
      for (int j = 0; j < w; ++j)
        cur[j + 1] = NA[a] == NB[bHi - 1 - j] ? prev[j] + 1 : std::max(cur[j], prev[j + 1]);
      prev = cur;
    }
    return prev;
  }

  void AlignRange(int aLo, int aHi, int bLo, int bHi) {
    if (aHi == aLo || bHi == bLo) return;
    if (aHi - aLo == 1) {
      for (int c = bLo; c < bHi; ++c)
        if (NA[aLo] == NB[c]) {
          Matches.push_back({aLo, c});
          return;
        }
      return;
    }
    const int mid = aLo + (aHi - aLo) / 2;
    const int w = bHi - bLo;
    const auto F = ForwardLcsRow(aLo, mid, bLo, bHi);
    const auto G = BackwardLcsRow(mid, aHi, bLo, bHi);
    int best = -1, bestK = 0;
    for (int k = 0; k <= w; ++k)
      if (F[k] + G[w - k] > best) {
        best = F[k] + G[w - k];
        bestK = k;
      }
    const int split = bLo + bestK;
    AlignRange(aLo, mid, bLo, split);
    AlignRange(mid, aHi, split, bHi);
  }
};

inline TDiffItems ComputeDiff(const QStringList& Left, const QStringList& Right, const TDiffOptions& O) {
  const int n = int(Left.size()), m = int(Right.size());
  TPlainDiff P;
  for (int i = 0; i < n; ++i) P.NA << PlainDiff::NormalizeLine(Left[i], O);
  for (int j = 0; j < m; ++j) P.NB << PlainDiff::NormalizeLine(Right[j], O);
  P.AlignRange(0, n, 0, m);
  std::stable_sort(P.Matches.begin(), P.Matches.end(),
                   [](const auto& X, const auto& Y) { return X.first < Y.first; });

  // First assembly.
  TDiffItems Raw;
  int i = 0, j = 0;
  for (const auto& [a, b] : P.Matches) {
    for (; i < a; ++i) Raw.push_back({i, -1, dkLeftOnly, -1, 0, -1, 0});
    for (; j < b; ++j) Raw.push_back({-1, j, dkRightOnly, -1, 0, -1, 0});
    Raw.push_back({a, b, dkEqual, -1, 0, -1, 0});
    i = a + 1;
    j = b + 1;
  }
  for (; i < n; ++i) Raw.push_back({i, -1, dkLeftOnly, -1, 0, -1, 0});
  for (; j < m; ++j) Raw.push_back({-1, j, dkRightOnly, -1, 0, -1, 0});

  // Pairing of runs.
  TDiffItems Result;
  for (std::size_t r = 0; r < Raw.size();) {
    if (Raw[r].Kind == dkEqual) {
      Result.push_back(Raw[r++]);
      continue;
    }
    std::vector<std::int32_t> Pl, Q;
    for (; r < Raw.size() && Raw[r].Kind != dkEqual; ++r) {
      if (Raw[r].Kind == dkLeftOnly) Pl.push_back(Raw[r].LeftIndex);
      if (Raw[r].Kind == dkRightOnly) Q.push_back(Raw[r].RightIndex);
    }
    // Blank-line rule: a run whose lines are all blank on both sides is equal.
    bool AllBlank = O.IgnoreBlankLines;
    for (const std::int32_t L : Pl) AllBlank = AllBlank && IsBlank(Left[L]);
    for (const std::int32_t R : Q) AllBlank = AllBlank && IsBlank(Right[R]);
    const std::size_t c = std::min(Pl.size(), Q.size());
    for (std::size_t t = 0; t < c; ++t) {
      const TChange ch = PlainDiff::FindChangeRange(Left[Pl[t]], Right[Q[t]]);
      if (AllBlank)
        Result.push_back({Pl[t], Q[t], dkEqual, -1, 0, -1, 0});
      else
        Result.push_back({Pl[t], Q[t], dkDifferent, ch.LS, ch.LL, ch.RS, ch.RL});
    }
    for (std::size_t t = c; t < Pl.size(); ++t) Result.push_back({Pl[t], -1, AllBlank ? dkEqual : dkLeftOnly, -1, 0, -1, 0});
    for (std::size_t t = c; t < Q.size(); ++t) Result.push_back({-1, Q[t], AllBlank ? dkEqual : dkRightOnly, -1, 0, -1, 0});
  }
  return Result;
}

}  // namespace PlainDiff
