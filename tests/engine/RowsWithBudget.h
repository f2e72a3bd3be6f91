#pragma once
// The rows of a comparison whose hunks were found under a given walk budget
// and split method, so tests and benchmarks can force the Hirschberg split.

#include "DiffEngineInternal.h"
#include "RowModel.h"

inline TDiffItems ComputeDiffWithBudget(const QStringList& Left, const QStringList& Right, const TDiffOptions& Options,
                                        std::int64_t WalkBudget, TSplitMethod Method = TSplitMethod::Cheaper) {
  return BuildDiffItems(Left, Right, ComputeHunksWithBudget(Left, Right, Options, WalkBudget, Method), Options);
}
