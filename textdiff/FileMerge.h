#pragma once
// The three-way merge of files: the three sides read as the program reads
// text (encodings, the null device for an empty base), merged by the engine,
// and the merged text written in LOCAL's form. The command-line merge of
// velmarch-diff and of the program share it.

#include "TextEncoding.h"
#include "TextForm.h"
#include "ThreeWayMerge.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>

// One input of the merge: its lines and how its file was written.
struct TMergeSide {
  QString Path;
  QStringList Lines;
  TTextForm Form;  // encoding, byte-order mark and line ends as read
  bool AsciiOnly = false;  // read as "ANSI/ASCII" or empty: the same bytes in every encoding but UTF-16
  bool Binary = false;  // the file classification calls it binary; Lines is then empty
};

// The three inputs in the order LOCAL, BASE, REMOTE (git mergetool's).
struct TFileMerge {
  TMergeSide Local;
  TMergeSide Base;
  TMergeSide Remote;
  TMergeHunks Hunks;
};

// Reads one side: a file, a pipe or the null device. A binary file is
// marked, not read. Throws ECommandError naming the file when it cannot be read.
TMergeSide ReadMergeSide(const QString& Path);

// Reads the three files (on several threads when they are large) and merges
// them unless one is binary. Throws ECommandError.
TFileMerge MergeFiles(const QString& LocalPath, const QString& BasePath, const QString& RemotePath,
                      const TMergeOptions& Options = {});

// The first of LOCAL, BASE and REMOTE that is binary, or null.
const TMergeSide* FirstBinarySide(const TFileMerge& Merge);

// The merged file's bytes in LOCAL's form: its encoding and byte-order mark,
// its kind of line end; the final line end as MergedFinalLineEnd decides.
// A LOCAL of ASCII only has no encoding of its own to keep: REMOTE's is
// taken then, so that the characters REMOTE brings are not lost; a LOCAL
// that ends no line takes REMOTE's kind of line end (else BASE's) likewise.
QByteArray EncodeMergedFile(const TFileMerge& Merge, TConflictOutput Output, const TMergeLabels& Labels);
// The same bytes handed to Write block by block, so that they never live in
// memory whole; stops with false when Write returns false.
bool WriteMergedFile(const TFileMerge& Merge, TConflictOutput Output, const TMergeLabels& Labels,
                     const std::function<bool(QByteArrayView)>& Write);

// Writes the merged file to FileName through a temporary file and an atomic
// replace. Throws ECommandError naming the file and the system's reason; the
// old file is then left as it was.
void SaveMergedFile(const QString& FileName, const TFileMerge& Merge, TConflictOutput Output,
                    const TMergeLabels& Labels);
