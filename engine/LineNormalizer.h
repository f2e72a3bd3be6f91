#pragma once
// The comparison key of a line under the options, written into a reusable
// buffer so the engine normalises every line without allocating.

#include "DiffTypes.h"

#include <QStringView>

#include <vector>

// True when normalisation leaves every line as it is (all options off).
bool NormalizationIsIdentity(const TDiffOptions& Options);

// Empty, or only characters U+0000 .. U+0020.
bool IsBlankLine(QStringView Line);

// Replaces Out by the comparison key of Line.
void NormalizeLineInto(QStringView Line, const TDiffOptions& Options, std::vector<char16_t>& Out);
