#pragma once
// Helpers of the window tests: answering modal message boxes, fixture paths,
// comparing in the main window, and the fixture of a shown main window.

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

class TDiffGrid;
class TfrmMain;
class TfrmSettings;

// One message box as the user saw it.
struct TSeenMessage {
  QString Title;
  QString Text;
  QMessageBox::Icon Icon = QMessageBox::NoIcon;
  QList<QMessageBox::StandardButton> Buttons;
  QString Encodings;  // the main window's encodings note while the box was open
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

// Types the two paths into the path boxes and clicks Compare, and waits for
// the command's end; the message boxes that opened, each answered with Answer
// (or its default button).
std::vector<TSeenMessage> ClickCompare(TfrmMain& Form, const QString& Left, const QString& Right,
                                       QMessageBox::StandardButton Answer = QMessageBox::NoButton);

// Runs the event loop until no comparison command runs (a document or folder
// comparison waits in it); false after TimeoutMs.
bool WaitForCommandEnd(TfrmMain& Form, int TimeoutMs = 20000);

// Opens the settings dialog through the toolbar button, lets Edit change it
// and closes it with OK or Cancel. Bounded: a dialog that never shows fails.
void UseSettingsDialog(TfrmMain& Form, const std::function<void(TfrmSettings&)>& Edit, bool Ok);

// Runs the column-fitting timer's step until the widths are stable (a few ticks).
void SettleColumns(TfrmMain& Form);

// A main window shown at its designed size on the offscreen screen.
class MainWindow : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  void Settle() { SettleColumns(*Form); }
  TDiffGrid& Grid();
  // Compares the two C fixtures (with blanks around the left path), then settles the columns.
  void CompareFixtures();

  std::unique_ptr<TfrmMain> Form;
  std::vector<TSeenMessage> SeenAtCompare;
};
