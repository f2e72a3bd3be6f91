// Program entry: application object, main window, event loop.
#include "AppInfo.h"
#include "Application.h"
#include "DisplayCheck.h"
#include "FileWriting.h"
#include "MainForm.h"
#include "MergeCommandLine.h"
#include "Translate.h"
#include "UpdateStartUp.h"

#include <QComboBox>
#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <exception>

namespace {

constexpr const char* Usage =
    "usage: velmarch [LEFT [RIGHT]]  (two files or two folders to compare)\n"
    "       velmarch [--auto] [-L LABEL]... [-o MERGED] LOCAL BASE REMOTE  (a three-way merge)";

enum class TCommandLine { Run, Help, Version, Wrong };

// The checks that need no display, so that a call from a terminal without
// one still gets its answer. Arguments starting with one dash may be Qt's
// own (-platform offscreen, -style ...): with those the count is checked once
// the application object has taken them out.
TCommandLine CheckCommandLine(int argc, char* argv[]) {
  int Paths = 0;
  bool QtOptions = false;
  for (int I = 1; I < argc; ++I) {
    if (std::strcmp(argv[I], "--help") == 0) return TCommandLine::Help;
    if (std::strcmp(argv[I], "--version") == 0) return TCommandLine::Version;
    if (argv[I][0] == '-') QtOptions = true;
    else ++Paths;
  }
  return !QtOptions && Paths > 2 ? TCommandLine::Wrong : TCommandLine::Run;
}

bool DisplayAvailable() {
  const QString Message = NoDisplayMessage(CurrentDisplayEnvironment());
  if (Message.isEmpty()) return true;
  std::fprintf(stderr, "%s\n", Message.toLocal8Bit().constData());
  return false;
}

}  // namespace

int main(int argc, char* argv[]) {
  switch (CheckCommandLine(argc, argv)) {
    case TCommandLine::Help:
      std::printf("%s\n       velmarch --help | --version\n"
                  "Opens the window; with LEFT and RIGHT it compares them at once, with LEFT alone\n"
                  "it shows LEFT in the left path box.\n"
                  "With LOCAL BASE REMOTE it merges the changes LOCAL and REMOTE made to BASE:\n"
                  "  -o, --output=MERGED  the file the merge is written to\n"
                  "  --auto               write MERGED without a window when no conflict is left\n"
                  "  -L, --label=LABEL    names Local, Base and Remote in turn (up to three times)\n"
                  "Exit status 0 when MERGED was written, 1 when it was not (conflicts are left, or\n"
                  "the inputs are binary), 2 for bad arguments or unreadable input. The merge view\n"
                  "that resolves conflicts is not available yet.\n", Usage);
      return 0;
    case TCommandLine::Version:
      std::printf("velmarch %s\n", ProgramVersion().toLocal8Bit().constData());
      return 0;
    case TCommandLine::Wrong:
    case TCommandLine::Run:
      break;
  }
  // git mergetool's call; a clean merge with --auto needs no display.
  if (const TMergeCommandLine Merge = ParseMergeCommandLine(argc, argv); Merge.IsMerge) {
    if (!Merge.Error.isEmpty()) {
      std::fprintf(stderr, "velmarch: %s\n%s\n", Merge.Error.toLocal8Bit().constData(), Usage);
      return 2;
    }
    QCoreApplication Application(argc, argv);
    LoadTranslation();
    return RunMergeCommandLine(Merge);
  }
  if (CheckCommandLine(argc, argv) == TCommandLine::Wrong) {
    std::fprintf(stderr, "%s\n", Usage);
    return 2;
  }
  if (!DisplayAvailable()) return 1;
  // A save past the file-size limit then fails like one on a full disk,
  // reported, with the unsaved changes kept.
  platform::KeepRunningPastFileSizeLimit();
  try {
    TApplication Application(argc, argv);
    // "velmarch LEFT RIGHT" opens on their comparison (git difftool); one
    // path (a single file chosen in a file manager) is shown in the left
    // box for the user to pick the other; without arguments the window
    // opens as always.
    const QStringList Arguments = TApplication::arguments().mid(1);
    if (Arguments.size() > 2) {
      std::fprintf(stderr, "%s\n", Usage);
      return 2;
    }
    LoadTranslation();
    ApplyLanguageLayoutDirection();
    // A declined mandatory update or "Update Now" ends the program here,
    // before the main window exists and without writing settings.
    if (!RunUpdateCheck()) return 0;
    TfrmMain frmMain;
    frmMain.show();
    // git difftool's temporary paths stay out of the path histories.
    if (Arguments.size() == 2) frmMain.ComparePathsSoon(Arguments[0], Arguments[1], false);
    if (Arguments.size() == 1) frmMain.cmbLeft->setEditText(Arguments[0]);
    return TApplication::exec();
  } catch (const std::exception& Error) {
    std::fprintf(stderr, "velmarch: %s\n", Error.what());
    return 1;
  }
}
