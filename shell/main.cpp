// Program entry: application object, main window, event loop.
#include "Application.h"
#include "DisplayCheck.h"
#include "MainForm.h"
#include "Translate.h"
#include "UpdateStartUp.h"

#include <cstdio>
#include <exception>

namespace {

bool DisplayAvailable() {
  const QString Message = NoDisplayMessage(CurrentDisplayEnvironment());
  if (Message.isEmpty()) return true;
  std::fprintf(stderr, "%s\n", Message.toLocal8Bit().constData());
  return false;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (!DisplayAvailable()) return 1;
  try {
    TApplication Application(argc, argv);
    // "velmarch LEFT RIGHT" opens on their comparison (git difftool);
    // without arguments the window opens as always.
    const QStringList Arguments = TApplication::arguments().mid(1);
    if (!Arguments.isEmpty() && Arguments.size() != 2) {
      std::fprintf(stderr, "usage: velmarch [LEFT RIGHT]  (two files or two folders to compare)\n");
      return 2;
    }
    LoadTranslation();
    ApplyLanguageLayoutDirection();
    // A declined mandatory update or "Update Now" ends the program here,
    // before the main window exists and without writing settings.
    if (!RunUpdateCheck()) return 0;
    TfrmMain frmMain;
    frmMain.show();
    if (Arguments.size() == 2) frmMain.ComparePathsSoon(Arguments[0], Arguments[1]);
    return TApplication::exec();
  } catch (const std::exception& Error) {
    std::fprintf(stderr, "velmarch: %s\n", Error.what());
    return 1;
  }
}
