#pragma once
// The file manager's two-step comparison: "Select Left Side for Velmarch" on
// one file or folder (velmarch --select-left PATH) remembers it for the user,
// "Compare to <name> (left side)" on another (velmarch --compare-to-left PATH)
// compares the two.

#include <QString>
#include <QStringList>

struct TLeftSideCommand {
  enum class TKind { None, Select, CompareTo, Wrong };
  TKind Kind = TKind::None;
  QString Path;
};

// The command in the program's arguments (program name left out): None when
// neither option is there, Wrong when one is there but not as OPTION PATH.
TLeftSideCommand ParseLeftSideCommand(const QStringList& Arguments);

// Stores Path, made absolute, as the user's "LeftSide" and registers the
// "Compare to <name> (left side)" menu entry for it. An error text for the
// user when either failed, else empty.
QString RememberLeftSide(const QString& Path);

// The stored left side, or empty when none was chosen.
QString RememberedLeftSide();

class TfrmMain;

// Puts the command line's paths into the shown window: "velmarch LEFT RIGHT"
// opens on their comparison (git difftool, kept out of the path histories);
// one path (a single file chosen in a file manager) is shown in the left box
// for the user to pick the other; --compare-to-left PATH compares the
// remembered left side with PATH, or without one leaves PATH in the right
// box. Without arguments the window opens as always.
void ShowCommandLinePaths(TfrmMain& Form, const QStringList& Arguments, const TLeftSideCommand& LeftSide);
