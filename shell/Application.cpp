#include "Application.h"

#include "AppInfo.h"
#include "CommandError.h"
#include "PoolWork.h"
#include "Translate.h"

#include <QAbstractButton>
#include <QIcon>
#include <QMessageBox>

#include <exception>
#include <utility>

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(ApplicationTitle());
  // Window titles carry the title themselves; nothing is appended to them.
  setApplicationDisplayName(QString());
  // VELMARCH_POOL_THREADS=1 runs the program on a one-thread pool.
  LimitSharedPoolThreads();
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
  TranslateMessageBoxButtons(Box);
  Box.exec();
}

void TranslateMessageBoxButtons(QMessageBox& Box) {
  const std::pair<QMessageBox::StandardButton, QString> Captions[] = {
      {QMessageBox::Ok, Translate(QStringLiteral("OK"))},
      {QMessageBox::Yes, Translate(QStringLiteral("Yes"))},
      {QMessageBox::Cancel, Translate(QStringLiteral("Cancel"))},
  };
  for (const auto& [Kind, Caption] : Captions) {
    QAbstractButton* Button = Box.button(Kind);
    if (!Button) continue;
    Button->setText(Caption);
    // Right to left, a button with a theme's icon draws its text against its
    // left border and the icon unmirrored: the buttons show their text alone.
    if (Box.layoutDirection() == Qt::RightToLeft) Button->setIcon(QIcon());
  }
}
