#pragma once
// Two quick tests that tell the automatic comparison how to treat a file:
// by its name (a document whose text has to come from the extraction server)
// and by its first bytes (text this program reads itself, or binary).

#include "StreamFile.h"

#include <QString>

// What is at Path (links followed), looked up by its exact name at any length.
platform::PathKind PathKindOf(const QString& Path);
// A regular file (or a link to one) is at Path; folders, devices and pipes do not count.
bool IsExistingFile(const QString& Path);
// The null device or a pipe is at Path: read once, whole, as a file
// (DiagnoseFile must not read a sample of it).
bool IsStreamFile(const QString& Path);
// A folder (or a link to one) is at Path.
bool IsExistingFolder(const QString& Path);

// How many bytes from the start of a file DiagnoseFile looks at.
inline constexpr qint64 DiagnoseSampleSize = 4096;

// True when the file is text, false when it is binary or missing; Reason names
// the rule that decided and is never empty afterwards. Reads at most the first
// DiagnoseSampleSize bytes. Throws ECommandError when an existing file cannot
// be opened or read.
bool DiagnoseFile(const QString& Path, QString& Reason);

// True when the last extension of the name (ASCII letters compared without
// case) is one of the document, image, archive, media, executable, font and
// database formats. Never touches the file system.
bool IsComplexDocumentExtension(const QString& Path);
