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
    LoadTranslation();
    ApplyLanguageLayoutDirection();
    // A declined mandatory update or "Update Now" ends the program here,
    // before the main window exists and without writing settings.
    if (!RunUpdateCheck()) return 0;
    TfrmMain frmMain;
    frmMain.show();
    return TApplication::exec();
  } catch (const std::exception& Error) {
    std::fprintf(stderr, "velmarch: %s\n", Error.what());
    return 1;
  }
}
