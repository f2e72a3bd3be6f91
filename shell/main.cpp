// Program entry: application object, main window, event loop.
#include "AppInfo.h"
#include "DisplayCheck.h"
#include "MainForm.h"

#include <QApplication>

#include <cstdio>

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
  QApplication Application(argc, argv);
  QApplication::setApplicationName(ApplicationTitle());
  QApplication::setApplicationDisplayName(QString());
  TfrmMain frmMain;
  frmMain.show();
  return QApplication::exec();
}
