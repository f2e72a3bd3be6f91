#pragma once
// ComputeDiff with the walk budget as a parameter, so tests can force the
// Hirschberg split on small inputs.

#include "DiffTypes.h"

#include <QStringList>

#include <cstdint>

TDiffItems ComputeDiffWithBudget(const QStringList& Left, const QStringList& Right, const TDiffOptions& Options,
                                 std::int64_t WalkBudget);
