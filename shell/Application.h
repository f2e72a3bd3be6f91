#pragma once
// The application object. An error that ends a command and escapes its event
// handler is shown in an error box here, and the program goes on.

#include "MessageBox.h"

#include <QApplication>

class TApplication : public QApplication {
 public:
  TApplication(int& argc, char** argv);
  bool notify(QObject* Receiver, QEvent* Event) override;
};
