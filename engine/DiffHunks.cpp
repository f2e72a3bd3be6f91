// From matched line pairs to hunks, the blank-line test of a hunk, and the
// changed stretch of a changed line.

#include "DiffEngine.h"
#include "LineAlignment.h"
#include "LineNormalizer.h"

TDiffHunks HunksFromMatches(const std::vector<TMatch>& Matches, std::int32_t LeftCount, std::int32_t RightCount) {
  TDiffHunks Hunks;
  std::int32_t L = 0;
  std::int32_t R = 0;
  auto Gap = [&](std::int32_t NextL, std::int32_t NextR) {
    if (NextL > L || NextR > R) Hunks.push_back({{L, NextL - L}, {R, NextR - R}});
    L = NextL + 1;
    R = NextR + 1;
  };
  for (const TMatch& M : Matches) Gap(M.L, M.R);
  Gap(LeftCount, RightCount);
  return Hunks;
}

namespace {

bool AllBlank(const QStringList& Lines, TLineRange Range) {
  for (std::int32_t I = Range.Start; I < Range.End(); ++I)
    if (!IsBlankLine(Lines.at(I))) return false;
  return true;
}

}  // namespace

bool HunkIsBlankOnly(const TDiffHunk& Hunk, const QStringList& Left, const QStringList& Right) {
  return AllBlank(Left, Hunk.Left) && AllBlank(Right, Hunk.Right);
}

TChangeRange FindChangeRange(const QString& LeftText, const QString& RightText) {
  const qsizetype CL = LeftText.size();
  const qsizetype CR = RightText.size();
  const QChar* L = LeftText.constData();
  const QChar* R = RightText.constData();
  qsizetype I = 0;
  while (I < CL && I < CR && L[I] == R[I]) ++I;
  qsizetype J = 0;
  while (J < CL - I && J < CR - I && L[CL - 1 - J] == R[CR - 1 - J]) ++J;
  return {std::int32_t(I), std::int32_t(CL - I - J), std::int32_t(I), std::int32_t(CR - I - J)};
}
