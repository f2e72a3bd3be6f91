#pragma once
// The application object. An error that ends a command and escapes its event
// handler is shown in an error box here, and the program goes on.

#include <QApplication>

class TApplication : public QApplication {
 public:
  TApplication(int& argc, char** argv);
  bool notify(QObject* Receiver, QEvent* Event) override;
};

class QMessageBox;

// Shows Text in an error box over the active window, captioned with the title.
void ShowErrorBox(const QString& Text);

// Gives the box's OK, Yes and Cancel buttons the interface language's
// captions: Qt ships no translation of its own for some languages (Greek).
void TranslateMessageBoxButtons(QMessageBox& Box);
