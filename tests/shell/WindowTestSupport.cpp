#include "WindowTestSupport.h"

#include "DiffGrid.h"
#include "MainForm.h"
#include "SettingsDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

TMessageBoxAnswerer::TMessageBoxAnswerer(QMessageBox::StandardButton Answer) : FAnswer(Answer) {
  FTimer.setInterval(5);
  connect(&FTimer, &QTimer::timeout, this, &TMessageBoxAnswerer::Poll);
  FTimer.start();
}

void TMessageBoxAnswerer::Poll() {
  if (--FPollsLeft <= 0) {
    // Out of polls: close a box still open, so that the test fails instead of hanging.
    FTimer.stop();
    if (QWidget* Modal = QApplication::activeModalWidget()) Modal->close();
    return;
  }
  auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (!Box || !Box->isVisible()) return;
  TSeenMessage Seen;
  Seen.Title = Box->windowTitle();
  Seen.Text = Box->text();
  Seen.Icon = Box->icon();
  for (QAbstractButton* Button : Box->buttons()) Seen.Buttons.append(Box->standardButton(Button));
  for (QWidget* Window : QApplication::topLevelWidgets())
    if (const auto* Note = Window->findChild<QLabel*>(QStringLiteral("lblEncodings"))) Seen.Encodings = Note->text();
  FSeen.push_back(Seen);
  QAbstractButton* Press = FAnswer != QMessageBox::NoButton ? Box->button(FAnswer) : nullptr;
  if (!Press) Press = Box->defaultButton();
  if (!Press && !Box->buttons().isEmpty()) Press = Box->buttons().first();
  if (Press) Press->click();
}

QString FixturePath(const QString& Name) {
  return QStringLiteral(VELMARCH_FIXTURES_DIR "/shell/") + Name;
}

std::vector<TSeenMessage> ClickCompare(TfrmMain& Form, const QString& Left, const QString& Right,
                                       QMessageBox::StandardButton Answer) {
  Form.cmbLeft->setCurrentText(Left);
  Form.cmbRight->setCurrentText(Right);
  TMessageBoxAnswerer Answerer(Answer);
  Form.btnCompare->click();
  EXPECT_TRUE(WaitForCommandEnd(Form));
  return Answerer.Seen();
}

bool WaitForCommandEnd(TfrmMain& Form, int TimeoutMs) {
  // What the command retired goes from the event loop's next turn.
  const bool Ended = QTest::qWaitFor([&] { return !Form.Workspace().IsCommandRunning(); }, TimeoutMs);
  QApplication::processEvents();
  return Ended;
}

void SettleColumns(TfrmMain& Form) {
  for (int Tick = 0; Tick < 5; ++Tick) Form.Timer1Timer();
}

void MainWindow::SetUp() {
  Form = std::make_unique<TfrmMain>();
  Form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
  QApplication::processEvents();
}

void MainWindow::TearDown() { Form.reset(); }

TDiffGrid& MainWindow::Grid() { return *Form->grdDiff; }

void MainWindow::CompareFixtures() {
  // Blanks around a typed path are dropped.
  SeenAtCompare = ClickCompare(*Form, QStringLiteral("  ") + FixturePath(QStringLiteral("left.c")) + QStringLiteral(" "),
                               FixturePath(QStringLiteral("right.c")));
  QApplication::processEvents();
  Settle();
}

void UseSettingsDialog(TfrmMain& Form, const std::function<void(TfrmSettings&)>& Edit, bool Ok) {
  bool Seen = false;
  QTimer Poll;
  QElapsedTimer Started;
  Started.start();
  QObject::connect(&Poll, &QTimer::timeout, [&] {
    TfrmSettings* Dialog = Form.frmSettings;
    if (!Dialog->isVisible()) {
      if (Started.elapsed() > 10000 && QApplication::activeModalWidget()) QApplication::activeModalWidget()->close();
      return;
    }
    Poll.stop();
    Seen = true;
    Edit(*Dialog);
    QTest::mouseClick(Ok ? Dialog->Button1 : Dialog->Button2, Qt::LeftButton);
  });
  Poll.start(10);
  QTest::mouseClick(Form.btnSettings, Qt::LeftButton);
  EXPECT_TRUE(Seen);
}
