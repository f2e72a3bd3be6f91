// The main window as the workspace's view: messages, cursors, command
// states, the getting-started panel, the status line and the grid.
#include "AppInfo.h"
#include "Application.h"
#include "Beep.h"
#include "DiffGrid.h"
#include "FindBar.h"
#include "MainForm.h"
#include "MainFormControls.h"
#include "OverviewMap.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

bool TfrmMain::ShowMessage(TMessageKind Kind, const QString& Text) {
  // A box asks for the user's answer: the arrow over it, even while a command
  // shows the busy cursor (the busy one comes back when the box closes).
  struct TArrowWhileOpen {
    explicit TArrowWhileOpen(bool Busy) : FBusy(Busy) {
      if (FBusy) QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~TArrowWhileOpen() {
      if (FBusy) QApplication::restoreOverrideCursor();
    }
    bool FBusy;
  } Arrow(FCursorOverridden);
  QMessageBox Box(this);
  Box.setWindowTitle(ApplicationTitle());
  Box.setText(Text);
  Box.setTextFormat(Qt::PlainText);
  switch (Kind) {
    case TMessageKind::Warning:
      Box.setIcon(QMessageBox::Warning);
      break;
    case TMessageKind::Error:
      Box.setIcon(QMessageBox::Critical);
      break;
    case TMessageKind::Information:
      Box.setIcon(QMessageBox::Information);
      break;
    case TMessageKind::Confirmation:
      Box.setIcon(QMessageBox::Question);
      Box.setStandardButtons(QMessageBox::Yes | QMessageBox::Cancel);
      Box.setDefaultButton(QMessageBox::Yes);
      Box.setEscapeButton(QMessageBox::Cancel);
      TranslateMessageBoxButtons(Box);
      if (Box.exec() == QMessageBox::Yes) return true;
      ++FConfirmationsDeclined;
      return false;
  }
  Box.setStandardButtons(QMessageBox::Ok);
  TranslateMessageBoxButtons(Box);
  Box.exec();
  return true;
}

void TfrmMain::Beep() { platform::ExclamationBeep(); }

void TfrmMain::SetCursor(TCursorKind Cursor) {
  if (Cursor == TCursorKind::Default) {
    if (FCursorOverridden) QApplication::restoreOverrideCursor();
    FCursorOverridden = false;
    return;
  }
  const QCursor Shape(Cursor == TCursorKind::Busy ? Qt::WaitCursor : Qt::BusyCursor);
  if (FCursorOverridden)
    QApplication::changeOverrideCursor(Shape);
  else
    QApplication::setOverrideCursor(Shape);
  FCursorOverridden = true;
}

void TfrmMain::SetCommandEnabled(TWorkspaceCommand Command, bool Enabled) {
  for (const TMainFormControl& Control : MainFormControls())
    if (Control.Switch == Command) SetControlEnabled(*this, Control, Enabled);
}

bool TfrmMain::IsGettingStartedVisible() const { return !Panel2->isHidden(); }

void TfrmMain::HideGettingStarted() {
  Panel2->hide();
  grdDiff->setFocusPolicy(Qt::StrongFocus);
  LayOutClientArea();
  // The grid now has its full height and its scroll bar: the next tick fits
  // column 2 again, leaving room for the scroll bar.
  iColWidth1 = -1;
  iColWidth2 = -1;
}

void TfrmMain::SetStatusText(const QString& Text) {
  ShowStatusLine(Text);
  // Each result is said once, even when it reads as the one before (a second
  // undo): assistive technology hears the status line as an alert.
  QAccessibleEvent Said(lblStatus, QAccessible::Alert);
  QAccessible::updateAccessibility(&Said);
}

void TfrmMain::ShowStatusLine(const QString& Text) {
  // The status line stays one line high: a report's line breaks show as blanks.
  QString Line = Text;
  Line.replace(QLatin1Char('\n'), QLatin1Char(' '));
  lblStatus->setText(Line);
  FitStatusLine();
}

QString TfrmMain::StatusText() const { return lblStatus->text(); }

void TfrmMain::CommandRunningChanged(bool Running) {
  if (Running) {
    FCommandProgress->start();
    return;
  }
  FCommandProgress->stop();
  ShowEncodings();
  ShowUnsavedMarks();
  // What waited for the end runs from the event loop's next turn, outside the command's last steps.
  RunWhatWaitedForTheCommands();
}

void TfrmMain::GridRowsChanged() {
  // New contents: their encodings are on the status line before any summary
  // box is shown (the views read the rows on the workspace's RowsSignal next).
  ShowEncodings();
}

int TfrmMain::GridSelectedRow() const { return grdDiff->Row(); }

int TfrmMain::GridSelectedCol() const { return grdDiff->Col(); }

int TfrmMain::GridTopRow() const { return grdDiff->TopRow(); }

void TfrmMain::SetGridSelection(int Row, int Col) { grdDiff->SetSelection(Row, Col); }

void TfrmMain::SetGridTopRow(int Row) { grdDiff->SetTopRow(Row); }
