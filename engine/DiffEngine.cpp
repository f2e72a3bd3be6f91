#include "DiffEngine.h"

#include "DiffEngineInternal.h"
#include "ItemAssembly.h"
#include "LineAlignment.h"
#include "LineInterner.h"

TDiffItems ComputeDiffWithBudget(const QStringList& Left, const QStringList& Right, const TDiffOptions& Options,
                                 std::int64_t WalkBudget, TSplitMethod Method) {
  const TInternedLines Lines = InternLines(Left, Right, Options);
  const std::vector<TMatch> Matches = AlignLines(Lines.Left, Lines.Right, Lines.SymbolCount, WalkBudget, Method);
  return AssembleItems(Matches, Left, Right, Options);
}

TDiffItems ComputeDiff(const QStringList& Left, const QStringList& Right, const TDiffOptions& Options) {
  return ComputeDiffWithBudget(Left, Right, Options, DefaultWalkBudget(Left.size(), Right.size()));
}
