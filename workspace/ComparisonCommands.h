#pragma once
// The four comparison commands on the two path boxes' texts: the working
// paths, the confirmation, the checks and the choice of comparison, and the
// path histories the commands keep.

#include <QString>
#include <QStringList>

enum class TComparisonCommand {
  Automatic,         // the kind chosen from the paths and the files' first bytes
  TextFiles,
  ComplexDocuments,  // through the Tika server
  Folders,
};

// How a command records a path in its side's history.
enum class TPathHistoryMode {
  MoveToFront,    // the automatic command
  AddWhenAbsent,  // the explicit commands
};

inline constexpr qsizetype MaxPathHistoryEntries = 50;

// A path box's text without the characters up to U+0020 (blanks and control
// characters) at either end and, where '"' cannot be part of a file name
// (Windows), without one pair of quotes around it (a path pasted from
// Explorer's "Copy as path").
QString WorkingPath(const QString& BoxText);

// How path histories compare entries: without regard to letter case where
// file names ignore it (Windows), exactly where they do not (Linux), so that
// A.TXT and a.txt stay two entries there.
Qt::CaseSensitivity PathHistoryCase();

// Records Path in History (newest first): an entry equal to it (under Case)
// is moved to the front (MoveToFront, under the new spelling) or leaves the
// list alone (AddWhenAbsent); otherwise Path is inserted first. A list longer
// than MaxPathHistoryEntries then loses its last entry.
void UpdatePathHistory(QStringList& History, const QString& Path, TPathHistoryMode Mode,
                       Qt::CaseSensitivity Case = PathHistoryCase());

TPathHistoryMode PathHistoryModeOf(TComparisonCommand Command);
