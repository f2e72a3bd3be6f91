#include "ItemAssembly.h"

#include "DiffEngine.h"
#include "LineNormalizer.h"

namespace {

// The run of unmatched lines Left[I .. ALimit) and Right[J .. BLimit): pairs
// by position first, then the surplus of either side.
void AppendRun(std::int32_t I, std::int32_t ALimit, std::int32_t J, std::int32_t BLimit, const QStringList& Left,
               const QStringList& Right, TDiffItems& Items) {
  while (I < ALimit && J < BLimit) {
    const TChangeRange Range = FindChangeRange(Left.at(I), Right.at(J));
    Items.push_back({I, J, dkDifferent, Range.LeftChangeStart, Range.LeftChangeLen, Range.RightChangeStart,
                     Range.RightChangeLen});
    ++I;
    ++J;
  }
  for (; I < ALimit; ++I) Items.push_back({I, -1, dkLeftOnly, -1, 0, -1, 0});
  for (; J < BLimit; ++J) Items.push_back({-1, J, dkRightOnly, -1, 0, -1, 0});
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
    AppendRun(I, Match.L, J, Match.R, Left, Right, Items);
    Items.push_back({Match.L, Match.R, dkEqual, -1, 0, -1, 0});
    I = Match.L + 1;
    J = Match.R + 1;
  }
  AppendRun(I, std::int32_t(Left.size()), J, std::int32_t(Right.size()), Left, Right, Items);

  if (Options.IgnoreBlankLines) {
    for (TDiffItem& Item : Items) {
      const bool Blank = (Item.LeftIndex >= 0 && IsBlankLine(Left.at(Item.LeftIndex))) ||
                         (Item.RightIndex >= 0 && IsBlankLine(Right.at(Item.RightIndex)));
      if (Blank) Item = {Item.LeftIndex, Item.RightIndex, dkEqual, -1, 0, -1, 0};
    }
  }
  return Items;
}
