// Find and Go to Line: the Find bar in its toolbar above the status line,
// its commands, and the Go to Line dialog.
#include "DiffGrid.h"
#include "FindBar.h"
#include "FindText.h"
#include "GoToLineDialog.h"
#include "MainForm.h"
#include "MainFormControls.h"
#include "Translate.h"

#include <QAction>
#include <QToolBar>

void TfrmMain::CreateFindBar() {
  FindToolBar = new QToolBar(this);
  FindToolBar->setObjectName(QStringLiteral("FindToolBar"));
  FindToolBar->setMovable(false);
  FindToolBar->setFloatable(false);
  FindToolBar->toggleViewAction()->setVisible(false);
  addToolBar(Qt::BottomToolBarArea, FindToolBar);
  FindBar = new TFindBar(FWorkspace, *this, *grdDiff, FindToolBar);
  FindToolBar->addWidget(FindBar);
  FindToolBar->hide();
  FindBar->Show = [this](bool Visible) { FindToolBar->setVisible(Visible); };
  frmGoToLine.SetMaker([this] {
    auto* Dialog = new TfrmGoToLine(this);
    Dialog->CheckLine = [this](bool Left, qint64 LineNumber) -> QString {
      const int Lines = FWorkspace.FolderMode() ? FWorkspace.GridRowCount() - 1
                                                : int((Left ? FWorkspace.LeftLines() : FWorkspace.RightLines()).size());
      if (Lines <= 0) return Translate(QStringLiteral("There are no lines to go to."));
      if (LineNumber >= 1 && LineNumber <= Lines && RowForLine(FWorkspace, Left, int(LineNumber)) > 0) return {};
      return Translate(QStringLiteral("There is no line %1. Enter a number from 1 to %2."))
          .arg(QString::number(LineNumber), QString::number(Lines));
    };
    return Dialog;
  });
}

void TfrmMain::mmFindClick() {
  RunRow(mmFind, [this] { FindBar->Open(); });
}

void TfrmMain::mmFindNextClick() {
  RunRow(mmFindNext, [this] { FindBar->FindNext(); });
}

void TfrmMain::mmFindPreviousClick() {
  RunRow(mmFindPrevious, [this] { FindBar->FindPrevious(); });
}

void TfrmMain::mmGoToLineClick() {
  // Rows for the current texts: an open edit is committed first (the row's prelude).
  RunRow(mmGoToLine, [this] {
    if (frmGoToLine->exec() != QDialog::Accepted) return;
    const int Row = RowForLine(FWorkspace, frmGoToLine->LeftSide(), int(frmGoToLine->LineNumber()));
    if (Row <= 0) return;
    FWorkspace.GoToRow(Row);
    grdDiff->setFocus(Qt::OtherFocusReason);
  });
}
