// Program entry: application object, main window, event loop.
#include "AppInfo.h"
#include "Application.h"
#include "CommandLine.h"
#include "RunningMark.h"
#include "DisplayCheck.h"
#include "ExplorerLeftSide.h"
#include "FileWriting.h"
#include "MainForm.h"
#include "MergeCommandLine.h"
#include "Translate.h"
#include "UpdateStartUp.h"

#include <QComboBox>
#include <QCoreApplication>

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

// A line for the user on standard output or error. A program of the window
// subsystem (Windows) writes it into the console it was started from, if any.
void Print(platform::StandardStream Stream, const QString& Text) {
  platform::AttachParentConsole();
  platform::WriteStandardText(Stream, (Text + QLatin1Char('\n')).toStdString());
}

bool DisplayAvailable() {
  const QString Message = NoDisplayMessage(CurrentDisplayEnvironment());
  if (Message.isEmpty()) return true;
  Print(platform::StandardStream::Error, Message);
  return false;
}

}  // namespace

int main(int argc, char* argv[]) {
  switch (CheckCommandLine(argc, argv)) {
    case TCommandLine::Help:
      Print(platform::StandardStream::Output,
            QLatin1String(Usage) +
                QStringLiteral("\n       velmarch --help | --version\n"
                               "Opens the window; with LEFT and RIGHT it compares them at once, with LEFT alone\n"
                               "it shows LEFT in the left path box.\n"
                               "  --select-left PATH      remember PATH as the left side (Explorer's \"Select Left\n"
                               "                          Side for Velmarch\"); no window opens\n"
                               "  --compare-to-left PATH  compare the remembered left side with PATH\n"
                               "With LOCAL BASE REMOTE it merges the changes LOCAL and REMOTE made to BASE:\n"
                               "  -o, --output=MERGED  the file the merge is written to\n"
                               "  --auto               write MERGED without a window when no conflict is left\n"
                               "  -L, --label=LABEL    names Local, Base and Remote in turn (up to three times)\n"
                               "Exit status 0 when MERGED was written, 1 when it was not (conflicts are left, or\n"
                               "the inputs are binary), 2 for bad arguments or unreadable input. The merge view\n"
                               "that resolves conflicts is not available yet."));
      return 0;
    case TCommandLine::Version:
      Print(platform::StandardStream::Output, QStringLiteral("velmarch ") + ProgramVersion());
      return 0;
    case TCommandLine::Wrong:
    case TCommandLine::Run:
      break;
  }
  // git mergetool's call; a clean merge with --auto needs no display.
  if (const TMergeCommandLine Merge = ParseMergeCommandLine(argc, argv); Merge.IsMerge) {
    if (!Merge.Error.isEmpty()) {
      Print(platform::StandardStream::Error, QStringLiteral("velmarch: ") + Merge.Error + QLatin1Char('\n') +
                                                 QLatin1String(Usage));
      return 2;
    }
    // The merge's messages reach the console it was started from.
    platform::AttachParentConsole();
    QCoreApplication Application(argc, argv);
    LoadTranslation();
    return RunMergeCommandLine(Merge);
  }
  if (CheckCommandLine(argc, argv) == TCommandLine::Wrong) {
    Print(platform::StandardStream::Error, QLatin1String(Usage));
    return 2;
  }
  if (!DisplayAvailable()) return 1;
  // A save past the file-size limit then fails like one on a full disk,
  // reported, with the unsaved changes kept.
  platform::KeepRunningPastFileSizeLimit();
  try {
    TApplication Application(argc, argv);
    // The installer refuses to replace the program while this mark is held.
    platform::MarkProgramRunning(u"Velmarch.Running");
    const QStringList Arguments = TApplication::arguments().mid(1);
    const TLeftSideCommand LeftSide = ParseLeftSideCommand(Arguments);
    if (Arguments.size() > 2 || LeftSide.Kind == TLeftSideCommand::TKind::Wrong) {
      Print(platform::StandardStream::Error, QLatin1String(Usage));
      return 2;
    }
    LoadTranslation();
    ApplyLanguageLayoutDirection();
    if (LeftSide.Kind == TLeftSideCommand::TKind::Select) {
      const QString Error = RememberLeftSide(LeftSide.Path);
      if (Error.isEmpty()) return 0;
      ShowErrorBox(Error);
      return 1;
    }
    TfrmMain frmMain;
    frmMain.show();
    // The update check waits for its server in the background; a declined
    // mandatory update or "Update Now" then closes the window as Exit does.
    StartUpdateCheckOncePainted(&frmMain, [&frmMain] { frmMain.close(); });
    // git difftool's temporary paths stay out of the path histories.
    ShowCommandLinePaths(frmMain, Arguments, LeftSide);
    return TApplication::exec();
  } catch (const std::exception& Error) {
    Print(platform::StandardStream::Error, QStringLiteral("velmarch: ") + QString::fromLocal8Bit(Error.what()));
    return 1;
  }
}
