#pragma once
// The two files of a patch read as the program reads text, with their times.

#include "PatchExport.h"

#include <QString>

// Reads both files (at the same time when they are large) and takes their
// times. Throws ECommandError; when both fail, the left file's error.
void ReadPatchSides(const QString& LeftPath, const QString& RightPath, TPatchSide& Left, TPatchSide& Right);

// Reads one file; the header names it by Path, with no time. Throws ECommandError.
TPatchSide ReadPatchSide(const QString& Path);
