#pragma once
// The comparison options as the settings values keep them (six flags in the
// file's order) and as the engine takes them: the one place they are mapped.

#include "DiffTypes.h"
#include "SettingsValues.h"

TDiffOptions DiffOptionsOf(const TSettingsValues& Values);
void StoreDiffOptions(const TDiffOptions& Options, TSettingsValues& Values);
