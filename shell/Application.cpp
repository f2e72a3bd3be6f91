#include "Application.h"

#include "AppInfo.h"
#include "CommandError.h"

#include <QMessageBox>

#include <exception>

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(ApplicationTitle());
  // Window titles carry the title themselves; nothing is appended to them.
  setApplicationDisplayName(QString());
}

bool TApplication::notify(QObject* Receiver, QEvent* Event) {
  try {
    return QApplication::notify(Receiver, Event);
  } catch (const ECommandError& Error) {
    ShowErrorBox(Error.Message());
  } catch (const std::exception& Error) {
    ShowErrorBox(QString::fromLocal8Bit(Error.what()));
  }
  return false;
}

void ShowErrorBox(const QString& Text) {
  QMessageBox Box(QMessageBox::Critical, ApplicationTitle(), Text, QMessageBox::Ok, QApplication::activeWindow());
  Box.setTextFormat(Qt::PlainText);
  Box.exec();
}
