// Showing only some kinds of a folder result's rows: the rows let through,
// the selection kept across a change, and the status line's counts.
#include "Translate.h"
#include "Workspace.h"

#include <QLocale>

#include <algorithm>

namespace {

bool Shown(const TFolderRowsShown& Shown, TDiffKind Kind) {
  switch (Kind) {
    case dkEqual: return Shown.Equal;
    case dkLeftOnly: return Shown.LeftOnly;
    case dkRightOnly: return Shown.RightOnly;
    case dkDifferent: break;
  }
  return true;
}

}  // namespace

void TWorkspace::FilterFolderRows() {
  const TFolderRows& All = FFolderAll;
  FDiffItems.clear();
  FFolderLeftCells.clear();
  FFolderRightCells.clear();
  FFolderNewer.clear();
  FFolderShownItems.clear();
  for (std::size_t I = 0; I < All.Items.size(); ++I) {
    if (!Shown(FFolderRowsShown, All.Items[I].Kind)) continue;
    FDiffItems.push_back(All.Items[I]);
    FFolderLeftCells.push_back(All.LeftCells[qsizetype(I)]);
    FFolderRightCells.push_back(All.RightCells[qsizetype(I)]);
    FFolderNewer.push_back(All.Newer[I]);
    FFolderShownItems.push_back(int(I));
  }
}

int TWorkspace::FolderRowOfItem(int Item) const {
  const auto Found = std::lower_bound(FFolderShownItems.begin(), FFolderShownItems.end(), Item);
  if (Found == FFolderShownItems.end()) return std::max(1, int(FFolderShownItems.size()));
  return int(Found - FFolderShownItems.begin()) + 1;
}

void TWorkspace::SetFolderRowsShown(const TFolderRowsShown& Shown) {
  if (Shown == FFolderRowsShown) return;
  if (!FFolderMode || IsCommandRunning()) {
    // Kept for the next folder result (or the one a pair goes back to).
    FFolderRowsShown = Shown;
    return;
  }
  const int Row = FView.GridSelectedRow();
  const int Item = Row >= 1 && std::size_t(Row) <= FFolderShownItems.size() ? FFolderShownItems[std::size_t(Row) - 1] : 0;
  const int Above = Row - FView.GridTopRow();
  const int Col = std::max(1, FView.GridSelectedCol());
  // The same result with other rows: nothing to undo, nothing new to watch.
  ReplaceContents(TReplacement::BackgroundResult, [&] {
    FFolderRowsShown = Shown;
    FilterFolderRows();
  });
  FView.SetStatusText(FolderStatusLine());
  const int NewRow = FolderRowOfItem(Item);
  FView.SetGridTopRow(std::max(1, NewRow - Above));
  FView.SetGridSelection(NewRow, Col);
}

QString TWorkspace::FolderStatusLine() const {
  qsizetype Counts[4] = {};
  for (const TDiffItem& Item : FFolderAll.Items) ++Counts[int(Item.Kind)];
  const QLocale Locale;
  const auto N = [&](TDiffKind Kind) { return Locale.toString(qlonglong(Counts[int(Kind)])); };
  QString Text = FFolderStatusBase;
  if (FFolderAll.Items.empty()) return Text;
  Text += QLatin1Char(' ') + Translate(QStringLiteral("%1 different, %2 only left, %3 only right, %4 equal."))
                                 .arg(N(dkDifferent), N(dkLeftOnly), N(dkRightOnly), N(dkEqual));
  const std::size_t Hidden = FFolderAll.Items.size() - FDiffItems.size();
  if (Hidden > 0)
    Text += QLatin1Char(' ') + TranslateCount(QStringLiteral("%1 row hidden.‖%1 rows hidden."), qint64(Hidden))
                                   .arg(Locale.toString(qulonglong(Hidden)));
  return Text;
}
