#include "DiffEngine.h"

#include "DiffEngineInternal.h"
#include "ItemAssembly.h"
#include "LineAlignment.h"
#include "LineInterner.h"

#include <utility>

TDiffItems ComputeDiffWithBudget(const QStringList& Left, const QStringList& Right, const TDiffOptions& Options,
                                 std::int64_t WalkBudget, TSplitMethod Method) {
  TInternedLines Lines = InternLines(Left, Right, Options);
  const std::vector<TMatch> Matches =
      AlignLines(std::move(Lines.Left), std::move(Lines.Right), Lines.SymbolCount, WalkBudget, Method);
  return AssembleItems(Matches, Left, Right, Options);
}

TDiffItems ComputeDiff(const QStringList& Left, const QStringList& Right, const TDiffOptions& Options) {
  return ComputeDiffWithBudget(Left, Right, Options, DefaultWalkBudget(Left.size(), Right.size()));
}
