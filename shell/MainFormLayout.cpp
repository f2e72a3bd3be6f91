// How the grid, the getting-started panel and the path row follow the
// window's size and the grid's column widths.
#include "ColumnLayout.h"
#include "DiffGrid.h"
#include "ElidingLabel.h"
#include "GettingStartedPanel.h"
#include "MainForm.h"
#include "OverviewMap.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QWindow>

#include <algorithm>

namespace {

// The path row's label: its left edge, and its distance from column 0's border.
constexpr int PathLabelLeft = 2;
constexpr int PathLabelClearance = 4;

}  // namespace

bool TfrmMain::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == ClientArea && Event->type() == QEvent::Resize) {
    ResizeStep();
  } else if (Event->type() == QEvent::Resize && grdDiff && Watched->parent() == grdDiff) {
    // The grid's viewport, the only child of the grid watched here (compared by
    // parent: the grid may be half destroyed when its children send their last events).
    PlaceDiskNotice();
  } else if (Watched == lblStatus && Event->type() == QEvent::Resize) {
    FitStatusLine();
  } else if (Watched == lbHomepageURL) {
    if (Event->type() == QEvent::Enter) lbHomepageURLMouseEnter();
    if (Event->type() == QEvent::Leave) lbHomepageURLMouseLeave();
    if (Event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton)
      lbHomepageURLClick();
  }
  return QMainWindow::eventFilter(Watched, Event);
}

void TfrmMain::ResizeStep() {
  LayOutClientArea();
  if (FPlacingStoredColumns) {
    // The window takes its stored place and size: the widths read from the
    // settings file stay. A maximised window has its place once maximised.
    grdDiff->SetColWidth(1, *FStoredColWidth1);
    if (FPlaced && FMaximizeOnShow && isMaximized()) EndStoredColumnPlacement(false);
  } else {
    FormResize();
  }
  // Column 2 is fitted now rather than on the timer's next tick, so the rows
  // are sized once per step, for the widths they are shown at.
  if (FPlacingStoredColumns && FStoredColWidth2)
    grdDiff->SetColWidth(2, *FStoredColWidth2);
  else
    grdDiff->SetColWidth(
        2, FittedColumn2Width(grdDiff->width(), grdDiff->ColWidth(0), grdDiff->ColWidth(1), Panel2->isHidden()));
  grdDiff->UpdateAllRowHeights();
}

void TfrmMain::LayOutClientArea() {
  const QRect Client = ClientArea->rect();
  if (Panel2->isHidden()) {
    // The overview strip stands beside the grid's scroll bar, at the right edge.
    const int MapWidth = std::min(TOverviewMap::MapWidth, Client.width() / 2);
    grdDiff->setGeometry(Client.adjusted(0, 0, -MapWidth, 0));
    OverviewMap->setGeometry(Client.right() - MapWidth + 1, Client.top(), MapWidth, Client.height());
    OverviewMap->show();
  } else {
    OverviewMap->hide();
    // Until the first comparison the grid is a one-pixel strip under the panel.
    grdDiff->setGeometry(Client.left(), Client.top(), Client.width(), 1);
    Panel2->setGeometry(Client.left(), Client.top() + 1, Client.width(), std::max(0, Client.height() - 1));
    static_cast<TGettingStartedPanel*>(Panel2)->SetBandHeight(grdDiff->RowHeight(0));
  }
  const int Top = PathRowTop();
  for (QWidget* Widget : {static_cast<QWidget*>(StaticText1), static_cast<QWidget*>(cmbLeft),
                          static_cast<QWidget*>(btnBrowseLeft), static_cast<QWidget*>(cmbRight),
                          static_cast<QWidget*>(btnBrowseRight)}) {
    Widget->move(Widget->x(), Top);
    Widget->raise();
  }
  PlaceDiskNotice();
}

int TfrmMain::PathRowTop() const {
  // Centred in the grid's header band.
  return grdDiff->y() + std::max(0, (grdDiff->RowHeight(0) - cmbLeft->height()) / 2);
}

void TfrmMain::FormResize() {
  grdDiff->SetColWidth(1, FittedColumn1Width(grdDiff->width(), grdDiff->ColWidth(0)));
}

void TfrmMain::Timer1Timer() {
  // A maximised window that is shown but never reported maximised has its place all the same.
  if (FPlacingStoredColumns && FPlaced && windowHandle() && windowHandle()->isExposed())
    EndStoredColumnPlacement(false);
  const int Col1Width = grdDiff->ColWidth(1);
  const int Col2Width = grdDiff->ColWidth(2);
  // The widths read from the settings file are laid out once as they are.
  const bool AsStored = FStoredColWidth1 && FStoredColWidth2 && Col1Width == *FStoredColWidth1 &&
                        Col2Width == *FStoredColWidth2;
  if (!FPlacingStoredColumns) EndStoredColumnPlacement(true);
  if (Col1Width == iColWidth1 && Col2Width == iColWidth2) return;
  iColWidth1 = Col1Width;
  iColWidth2 = Col2Width;

  const int Col0Width = grdDiff->ColWidth(0);
  if (!AsStored)
    grdDiff->SetColWidth(2, FittedColumn2Width(grdDiff->width(), Col0Width, Col1Width, Panel2->isHidden()));
  // The rows were sized for column 2's old width; wrapped text needs them sized again.
  if (grdDiff->ColWidth(2) != Col2Width) grdDiff->UpdateAllRowHeights();

  const TPathRowLayout Layout = ComputePathRowLayout(Col0Width, Col1Width, grdDiff->ColWidth(2),
                                                     btnBrowseLeft->width(), btnBrowseRight->width());
  const int Top = PathRowTop();
  cmbLeft->setGeometry(Layout.LeftBoxLeft, Top, Layout.LeftBoxWidth, cmbLeft->height());
  btnBrowseLeft->move(Layout.LeftButtonLeft, Top);
  cmbRight->setGeometry(Layout.RightBoxLeft, Top, Layout.RightBoxWidth, cmbRight->height());
  btnBrowseRight->move(Layout.RightButtonLeft, Top);

  // The label stands over column 0, clear of the column's border line.
  StaticText1->setVisible(Col0Width > 0);
  StaticText1->setGeometry(PathLabelLeft, Top, std::max(0, Col0Width - PathLabelLeft - PathLabelClearance),
                           StaticText1->height());
}

void TfrmMain::FitLineNumberColumnToLabel() {
  // Column 0 is at least as wide as the path row's label over it needs in
  // the interface language ("Αρχεία/φάκελοι:" is wider than the designed 100 px).
  const int Col0Width = grdDiff->ColWidth(0);
  const int Needed =
      StaticText1->fontMetrics().horizontalAdvance(StaticText1->text()) + PathLabelLeft + PathLabelClearance;
  if (Col0Width <= 0 || Col0Width >= Needed) return;
  grdDiff->SetColWidth(0, Needed);
  ResizeStep();
}

void TfrmMain::UpdateOverviewView() {
  const int Top = grdDiff->TopRow();
  OverviewMap->SetView(Top, std::min(grdDiff->RowCount() - 1, Top + grdDiff->VisibleRowCount() - 1));
}

void TfrmMain::OverviewMapRowRequested(int Row) {
  grdDiff->SetTopRow(std::max(1, Row - grdDiff->VisibleRowCount() / 2));
  UpdateOverviewView();
}

void TfrmMain::FitStatusLine() {
  auto* Status = static_cast<TElidingLabel*>(lblStatus);
  auto* Encodings = static_cast<TElidingLabel*>(lblEncodings);
  // The two share what the link leaves of the line, however the room is split
  // now. The note keeps room for its short form (both encodings, without the
  // words) while that takes at most half the line: the status text, cut in
  // its middle, gives way for it.
  const int Shared = Status->width() + Encodings->width();
  const int Short = Encodings->ShortNeededWidth();
  const int Least = std::min(Short <= Shared / 2 ? Short : 0, Encodings->NeededWidth());
  const int Width = std::clamp(Shared - Status->NeededWidth(), Least, Encodings->NeededWidth());
  if (Encodings->maximumWidth() != Width) Encodings->setMaximumWidth(Width);
  Status->UpdateToolTip();
  Encodings->UpdateToolTip();
}
