#include "ItemAssembly.h"

#include "DiffEngine.h"
#include "LineNormalizer.h"

namespace {

// True when every line of Lines[Begin .. End) is blank.
bool AllBlank(const QStringList& Lines, std::int32_t Begin, std::int32_t End) {
  for (std::int32_t I = Begin; I < End; ++I)
    if (!IsBlankLine(Lines.at(I))) return false;
  return true;
}

// The run of unmatched lines Left[I .. ALimit) and Right[J .. BLimit): pairs
// by position first, then the surplus of either side. With blank lines
// ignored, a run whose lines are all blank on both sides is no difference and
// its rows are equal; a run holding any other line stays a difference whole,
// its blank lines included (as diff -B and git do).
void AppendRun(std::int32_t I, std::int32_t ALimit, std::int32_t J, std::int32_t BLimit, const QStringList& Left,
               const QStringList& Right, bool IgnoreBlankLines, TDiffItems& Items) {
  if (I == ALimit && J == BLimit) return;
  const bool Ignored = IgnoreBlankLines && AllBlank(Left, I, ALimit) && AllBlank(Right, J, BLimit);
  while (I < ALimit && J < BLimit) {
    if (Ignored) {
      Items.push_back({I, J, dkEqual, -1, 0, -1, 0});
    } else {
      const TChangeRange Range = FindChangeRange(Left.at(I), Right.at(J));
      Items.push_back({I, J, dkDifferent, Range.LeftChangeStart, Range.LeftChangeLen, Range.RightChangeStart,
                       Range.RightChangeLen});
    }
    ++I;
    ++J;
  }
  for (; I < ALimit; ++I) Items.push_back({I, -1, Ignored ? dkEqual : dkLeftOnly, -1, 0, -1, 0});
  for (; J < BLimit; ++J) Items.push_back({-1, J, Ignored ? dkEqual : dkRightOnly, -1, 0, -1, 0});
}

}  // namespace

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

TDiffItems AssembleItems(const std::vector<TMatch>& Matches, const QStringList& Left, const QStringList& Right,
                         const TDiffOptions& Options) {
  TDiffItems Items;
  Items.reserve(std::size_t(Left.size() + Right.size()) - Matches.size());
  std::int32_t I = 0;
  std::int32_t J = 0;
  for (const TMatch& Match : Matches) {
    AppendRun(I, Match.L, J, Match.R, Left, Right, Options.IgnoreBlankLines, Items);
    Items.push_back({Match.L, Match.R, dkEqual, -1, 0, -1, 0});
    I = Match.L + 1;
    J = Match.R + 1;
  }
  AppendRun(I, std::int32_t(Left.size()), J, std::int32_t(Right.size()), Left, Right, Options.IgnoreBlankLines,
            Items);
  return Items;
}
