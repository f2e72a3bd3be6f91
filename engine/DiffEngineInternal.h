#pragma once
// ComputeHunks with the walk budget and the split method as parameters, so
// tests can force the Hirschberg split on small inputs, by either method.

#include "DiffTypes.h"
#include "LineAlignment.h"

#include <QStringList>

#include <cstdint>

TDiffHunks ComputeHunksWithBudget(const QStringList& Left, const QStringList& Right, const TDiffOptions& Options,
                                  std::int64_t WalkBudget, TSplitMethod Method = TSplitMethod::Cheaper);
