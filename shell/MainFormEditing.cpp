// The main window's commands on the compared texts: difference navigation,
// merging and undo, saving each side, the in-cell editor, and the parts of
// the workspace's view these need.
#include "DiffGrid.h"
#include "FindBar.h"
#include "MainForm.h"
#include "MainFormControls.h"

#include <QMenuBar>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>

void TfrmMain::btnPrevDiffClick() {
  RunRow(mmPrevDiff, [this] { FWorkspace.GoToPreviousDifference(); });
}

void TfrmMain::btnNextDiffClick() {
  RunRow(mmNextDiff, [this] { FWorkspace.GoToNextDifference(); });
}

void TfrmMain::btnFirstDiffClick() {
  RunRow(mmFirstDiff, [this] { FWorkspace.GoToFirstDifference(); });
}

void TfrmMain::btnLastDiffClick() {
  RunRow(mmLastDiff, [this] { FWorkspace.GoToLastDifference(); });
}

void TfrmMain::btnLeftToRightClick() {
  RunRow(mmLeftToRight, [this] { FWorkspace.CopyToRight(); });
}

void TfrmMain::btnRightToLeftClick() {
  RunRow(mmRightToLeft, [this] { FWorkspace.CopyToLeft(); });
}

void TfrmMain::btnAllLeftDiffsToRightClick() {
  RunRow(mmAllLeftDiffsToRight, [this] { FWorkspace.CopyAllToRight(); });
}

void TfrmMain::btnAllRightDiffsToLeftClick() {
  RunRow(mmAllRightDiffsToLeft, [this] { FWorkspace.CopyAllToLeft(); });
}

// The button and the menu entry run the action, so the three ways to undo are one command.
void TfrmMain::btnUndoClick() {
  RunRow(mmUndo, [this] { ActionUndo->trigger(); });
}

void TfrmMain::ActionMenuBarExecute() {
  RunRow(ActionMenuBar, [this] {
    if (!menuBar()->actions().isEmpty()) menuBar()->setActiveAction(menuBar()->actions().first());
  });
}

void TfrmMain::ActionUndoExecute() {
  RunRow(ActionUndo, [this] { FWorkspace.UndoLastChange(); });
}

void TfrmMain::btnSaveLeftClick() {
  RunRow(mmSaveLeft, [this] { FWorkspace.SaveLeft(); });
}

void TfrmMain::mmSaveClick() {
  RunRow(mmSave, [this] { FWorkspace.SaveChangedSides(); });
}

void TfrmMain::btnSaveRightClick() {
  RunRow(mmSaveRight, [this] { FWorkspace.SaveRight(); });
}

void TfrmMain::grdDiffDblClick() {
  // In a folder result a double-click opens the row's pair.
  if (FWorkspace.FolderMode()) {
    grdDiffRowActivated();
    return;
  }
  // The grid's current cell: a press on a text cell makes it current, and
  // Left, Right and Tab move it, so the keyboard reaches both sides.
  const int Col = grdDiff->Col();
  const int Row = grdDiff->Row();
  RunRow(mmEditSelected, [&] { FWorkspace.BeginCellEdit(Col, Row); });
}

void TfrmMain::ConnectCellEditing() {
  connect(grdDiff, &TDiffGrid::CellDoubleClicked, this, [this] { grdDiffDblClick(); });
  // Enter opens a folder result's pair, and in a text comparison edits the current cell as F2 does.
  connect(grdDiff, &TDiffGrid::RowActivated, this, [this] {
    if (FWorkspace.FolderMode())
      grdDiffRowActivated();
    else
      grdDiffDblClick();
  });
  connect(grdDiff, &TDiffGrid::EditCellRequested, this,
          [this](int Col, int Row) { RunRow(TWindowEvent::EditCell, [&] { FWorkspace.BeginCellEdit(Col, Row); }); });
  connect(grdDiff, &TDiffGrid::CellEditFinished, this,
          [this](bool Apply) { RunRow(TWindowEvent::CellEditFinished, [&] { FWorkspace.CommitCellEdit(Apply); }); });
  connect(grdDiff, &TDiffGrid::CellEditRefused, this,
          [this](qsizetype Length) { ShowMessage(TMessageKind::Information, LineTooLongToEditMessage(Length)); });
}

int TfrmMain::GridVisibleRowCount() const { return grdDiff->VisibleRowCount(); }

void TfrmMain::GridRowEdited(int Row) {
  if (FWorkspace.IsEditingCell()) grdDiff->CellTextChanged(FWorkspace.EditingCol(), Row);
  FindBar->RowsChanged();
}

void TfrmMain::ShowCellEditor(int Col, int Row, const QString& Text) { grdDiff->ShowCellEditor(Col, Row, Text); }

QString TfrmMain::CellEditorText() const { return grdDiff->CellEditorText(); }

void TfrmMain::HideCellEditor() { grdDiff->HideCellEditor(); }

QString TfrmMain::AskSaveFileName(const QString& Folder, const QString& FileName) {
  if (!Folder.isEmpty()) SaveDialog1->setDirectory(Folder);
  SaveDialog1->selectFile(FileName);
  if (SaveDialog1->exec() != QDialog::Accepted || SaveDialog1->selectedFiles().isEmpty()) return {};
  return SaveDialog1->selectedFiles().first();
}

void TfrmMain::SetSidePathTexts(const QString& Left, const QString& Right) {
  cmbLeft->setEditText(Left);
  cmbRight->setEditText(Right);
}

QString TfrmMain::SidePathText(bool Left) const { return (Left ? cmbLeft : cmbRight)->currentText(); }
