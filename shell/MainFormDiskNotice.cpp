// The notice about files changed on disk: laid under the path row, over the
// room the grid keeps free below its header row, with its buttons run
// through the window's command model.
#include "DiffGrid.h"
#include "DiskNoticeBar.h"
#include "MainForm.h"
#include "MainFormControls.h"

#include <QApplication>
#include <QPushButton>
#include <QToolButton>

void TfrmMain::CreateDiskNotice() {
  DiskNoticeBar = new TDiskNoticeBar(ClientArea);
  // Refused with a beep while a command runs, like every command on the contents.
  DiskNoticeBar->Action = [this] {
    RunRow(TWindowEvent::DiskNoticeAction, [this] { FWorkspace.RunDiskNoticeAction(); });
    if (!DiskNoticeBar->isVisible()) grdDiff->setFocus(Qt::OtherFocusReason);
  };
  DiskNoticeBar->Ignore = [this] {
    RunRow(TWindowEvent::DiskNoticeIgnore, [this] {
      FWorkspace.IgnoreDiskChanges();
      grdDiff->setFocus(Qt::OtherFocusReason);
    });
  };
  grdDiff->viewport()->installEventFilter(this);
  // Tab reaches the notice between the path row and the grid.
  setTabOrder(btnBrowseRight, DiskNoticeBar->btnDiskNoticeAction);
  setTabOrder(DiskNoticeBar->btnDiskNoticeAction, DiskNoticeBar->btnDiskNoticeIgnore);
}

void TfrmMain::ShowDiskChangeNotice(const TDiskChangeNotice& Notice) {
  // The focus on a button that goes with the notice moves to the grid.
  const bool HadFocus = DiskNoticeBar->isAncestorOf(QApplication::focusWidget());
  DiskNoticeBar->ShowNotice(Notice);
  PlaceDiskNotice();
  if (HadFocus && !DiskNoticeBar->isVisible()) grdDiff->setFocus(Qt::OtherFocusReason);
}

void TfrmMain::PlaceDiskNotice() {
  if (!DiskNoticeBar) return;
  if (DiskNoticeBar->isHidden()) {
    grdDiff->SetDataAreaInset(0);
    return;
  }
  const QRect View = grdDiff->viewport()->geometry();
  const int Height = DiskNoticeBar->sizeHint().height();
  const int Top = grdDiff->y() + View.top() + grdDiff->RowHeight(0) + TDiffGrid::GridLineWidth;
  DiskNoticeBar->setGeometry(grdDiff->x() + View.left(), Top, View.width(), Height);
  DiskNoticeBar->raise();
  grdDiff->SetDataAreaInset(Height);
}

void TfrmMain::ActionDiskNoticeExecute() {
  if (DiskNoticeBar->isHidden()) {
    Beep();
    return;
  }
  DiskNoticeBar->FocusButtons();
}
