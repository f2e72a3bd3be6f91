#pragma once
// The three-way merge of line lists: LOCAL and REMOTE are each aligned
// against BASE, and the two lists of changes are combined. A change made on
// one side only is taken; the same change on both sides is taken once;
// changes of both sides that overlap or touch in the base are a conflict
// (as git counts them, so that taking Local for every conflict gives what
// `git merge-file --ours` gives).

#include "DiffTypes.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

enum class TMergeHunkKind : std::int32_t {
  Unchanged,    // the same lines in base, local and remote
  TakenLocal,   // changed on the local side only: local's lines are taken
  TakenRemote,  // changed on the remote side only: remote's lines are taken
  SameBoth,     // changed in the same way on both sides: taken once
  Conflict,     // changed differently on both sides
};

// One stretch of the merge with its lines in each list. The hunks of a merge
// follow each other without gap or overlap in all three lists, so together
// they cover every line of base, local and remote in order.
struct TMergeHunk {
  TMergeHunkKind Kind = TMergeHunkKind::Unchanged;
  TLineRange Base;
  TLineRange Local;
  TLineRange Remote;
  friend bool operator==(const TMergeHunk&, const TMergeHunk&) = default;
};

using TMergeHunks = std::vector<TMergeHunk>;

struct TMergeOptions {
  // A conflict is split where its local and remote lines align: the lines
  // both sides share become SameBoth hunks between smaller conflicts. The
  // first piece of a split conflict keeps all its base lines, the other
  // pieces have none. Off for the diff3 style, which shows each conflict's
  // base lines between its two sides.
  bool SplitConflicts = true;
};

// The hunks of the merge. Lines are compared exactly. Pure; safe to call
// from several threads at once on separate inputs.
TMergeHunks MergeThreeWay(const QStringList& Base, const QStringList& Local, const QStringList& Remote,
                          const TMergeOptions& Options = {});

qsizetype CountConflicts(const TMergeHunks& Hunks);

// What the merged text holds for a conflict.
enum class TConflictOutput {
  Markers,       // <<<<<<< local ======= remote >>>>>>>
  Diff3Markers,  // the same with ||||||| and the base lines between
  Local,         // local's lines
  Remote,        // remote's lines
};

// The names written after the markers (git's -L labels).
struct TMergeLabels {
  QString Local;
  QString Base;
  QString Remote;
};

// The merged lines: every hunk's taken lines, and for each conflict what
// Output says.
QStringList MergedLines(const TMergeHunks& Hunks, const QStringList& Base, const QStringList& Local,
                        const QStringList& Remote, TConflictOutput Output, const TMergeLabels& Labels = {});

// Whether the merged text's last line ends with a line end: markers always
// do; otherwise it follows the side whose lines end the merged text, and
// where that is every side's (unchanged or the same change), a change of the
// final line end made on one side only is kept, as a line change would be.
bool MergedFinalLineEnd(const TMergeHunks& Hunks, TConflictOutput Output, bool BaseFinal, bool LocalFinal,
                        bool RemoteFinal);
