#pragma once
// The merge command line, as git mergetool calls it:
//   velmarch [--auto] [-L LABEL]... -o MERGED LOCAL BASE REMOTE
// (also --output=MERGED, --label=LABEL). With --auto a clean merge is
// written to MERGED in LOCAL's form without a window.

#include <QString>
#include <QStringList>

struct TMergeCommandLine {
  bool IsMerge = false;  // the arguments ask for a merge (the rest is meaningless otherwise)
  QString Error;         // what is wrong with them; empty when they are right
  bool Auto = false;
  QString Output;        // MERGED; empty without -o
  QStringList Labels;    // at most three: Local, Base, Remote
  QStringList Files;     // LOCAL, BASE, REMOTE
};

// A merge is asked for by any of its options or by three paths. Reads the
// raw arguments, so it works before (and without) the application object.
TMergeCommandLine ParseMergeCommandLine(int argc, char* argv[]);

// Runs the merge the command line asks for and returns the exit status: 0
// when MERGED was written with no conflict, 1 when the merge needs the
// window (not written then) or the inputs are binary, 2 for unreadable input
// or an output that cannot be written. Messages go to standard error.
int RunMergeCommandLine(const TMergeCommandLine& CommandLine);
