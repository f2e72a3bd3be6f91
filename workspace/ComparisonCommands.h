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
// characters) at either end.
QString WorkingPath(const QString& BoxText);

// Records Path in History (newest first): an entry equal to it without regard
// to letter case is moved to the front (MoveToFront, under the new spelling)
// or leaves the list alone (AddWhenAbsent); otherwise Path is inserted first.
// A list longer than MaxPathHistoryEntries then loses its last entry.
void UpdatePathHistory(QStringList& History, const QString& Path, TPathHistoryMode Mode);

TPathHistoryMode PathHistoryModeOf(TComparisonCommand Command);
