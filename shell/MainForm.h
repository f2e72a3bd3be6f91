#pragma once
// Placeholder main window until the shell lands.
#include <QMainWindow>

class TfrmMain : public QMainWindow {
  Q_OBJECT
 public:
  explicit TfrmMain(QWidget* Parent = nullptr);
};
