#pragma once
// Helpers of the window tests: answering modal message boxes, fixture paths.

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTimer>

#include <vector>

// One message box as the user saw it.
struct TSeenMessage {
  QString Title;
  QString Text;
  QMessageBox::Icon Icon = QMessageBox::NoIcon;
  QList<QMessageBox::StandardButton> Buttons;
};

// While alive, answers every modal message box that opens: records it and
// presses its default button (or Answer when given). Polls a bounded number
// of times.
class TMessageBoxAnswerer : public QObject {
 public:
  explicit TMessageBoxAnswerer(QMessageBox::StandardButton Answer = QMessageBox::NoButton);
  const std::vector<TSeenMessage>& Seen() const { return FSeen; }

 private:
  void Poll();
  QTimer FTimer;
  QMessageBox::StandardButton FAnswer;
  std::vector<TSeenMessage> FSeen;
  int FPollsLeft = 2000;
};

QString FixturePath(const QString& Name);
