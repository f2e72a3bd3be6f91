#include "DiffEngine.h"

#include "DiffEngineInternal.h"
#include "LineAlignment.h"
#include "LineInterner.h"

#include <utility>

TDiffHunks ComputeHunksWithBudget(const QStringList& Left, const QStringList& Right, const TDiffOptions& Options,
                                  std::int64_t WalkBudget, TSplitMethod Method) {
  TInternedLines Lines = InternLines(Left, Right, Options);
  const std::vector<TMatch> Matches =
      AlignLines(std::move(Lines.Left), std::move(Lines.Right), Lines.SymbolCount, WalkBudget, Method);
  return HunksFromMatches(Matches, std::int32_t(Left.size()), std::int32_t(Right.size()));
}

TDiffHunks ComputeHunks(const QStringList& Left, const QStringList& Right, const TDiffOptions& Options) {
  return ComputeHunksWithBudget(Left, Right, Options, DefaultWalkBudget(Left.size(), Right.size()));
}
