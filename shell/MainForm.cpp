#include "MainForm.h"

TfrmMain::TfrmMain(QWidget* Parent) : QMainWindow(Parent) { setWindowTitle(QStringLiteral("Velmarch 2.3")); }
