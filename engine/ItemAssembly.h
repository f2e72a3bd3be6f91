#pragma once
// From the matched pairs to the result rows: unmatched runs between matches
// paired by position into changed rows; with blank lines ignored, a run of
// blank lines only is equal.

#include "DiffTypes.h"
#include "LineAlignment.h"

#include <QStringList>

#include <vector>

TDiffItems AssembleItems(const std::vector<TMatch>& Matches, const QStringList& Left, const QStringList& Right,
                         const TDiffOptions& Options);
