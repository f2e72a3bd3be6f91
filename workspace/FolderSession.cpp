#include "FolderSession.h"

#include "Translate.h"

#include <QLocale>

#include <algorithm>
#include <utility>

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

void TFolderSession::Install(TFolderComparison&& Result, const QString& LeftRoot, const QString& RightRoot,
                             const QString& StatusBase) {
  FResult = std::move(Result);
  FLeftRoot = LeftRoot;
  FRightRoot = RightRoot;
  FStatusBase = StatusBase;
  FPlaceBehindPair.reset();
}

void TFolderSession::Clear() {
  const TFolderRowsShown Shown = FRowsShown;
  *this = TFolderSession();
  FRowsShown = Shown;
}

TDiffItems TFolderSession::FilterRows() {
  TDiffItems Items;
  FShownItems.clear();
  FShownLeftCells.clear();
  FShownRightCells.clear();
  for (std::size_t I = 0; I < FResult.Rows.size(); ++I) {
    const TFolderRow& Row = FResult.Rows[I];
    if (!Shown(FRowsShown, Row.Kind)) continue;
    TDiffItem Item;
    Item.LeftIndex = Row.LeftIndex;
    Item.RightIndex = Row.RightIndex;
    Item.Kind = Row.Kind;
    Items.push_back(Item);
    FShownLeftCells.push_back(FResult.LeftCells.value(qsizetype(I)));
    FShownRightCells.push_back(FResult.RightCells.value(qsizetype(I)));
    FShownItems.push_back(int(I));
  }
  return Items;
}

TFolderNewer TFolderSession::NewerSide(int Row) const {
  if (Row < 1 || std::size_t(Row) > FShownItems.size()) return TFolderNewer::None;
  return FResult.Rows[std::size_t(FShownItems[std::size_t(Row) - 1])].Newer;
}

int TFolderSession::ItemOfRow(int Row) const {
  return Row >= 1 && std::size_t(Row) <= FShownItems.size() ? FShownItems[std::size_t(Row) - 1] : 0;
}

int TFolderSession::RowOfItem(int Item) const {
  const auto Found = std::lower_bound(FShownItems.begin(), FShownItems.end(), Item);
  if (Found == FShownItems.end()) return std::max(1, int(FShownItems.size()));
  return int(Found - FShownItems.begin()) + 1;
}

QString TFolderSession::LeftName(const TDiffItem& Row) const {
  return Row.LeftIndex >= 0 ? FResult.LeftNames.value(Row.LeftIndex) : QString();
}

QString TFolderSession::RightName(const TDiffItem& Row) const {
  return Row.RightIndex >= 0 ? FResult.RightNames.value(Row.RightIndex) : QString();
}

QString TFolderSession::StatusLine() const {
  qsizetype Counts[4] = {};
  for (const TFolderRow& Row : FResult.Rows) ++Counts[int(Row.Kind)];
  const QLocale Locale;
  const auto N = [&](TDiffKind Kind) { return Locale.toString(qlonglong(Counts[int(Kind)])); };
  QString Text = FStatusBase;
  if (FResult.Rows.empty()) return Text;
  Text += QLatin1Char(' ') + Translate(QStringLiteral("%1 different, %2 only left, %3 only right, %4 equal."))
                                 .arg(N(dkDifferent), N(dkLeftOnly), N(dkRightOnly), N(dkEqual));
  const std::size_t Hidden = FResult.Rows.size() - FShownItems.size();
  if (Hidden > 0)
    Text += QLatin1Char(' ') + Translate(QStringLiteral("%1 rows hidden.")).arg(Locale.toString(qulonglong(Hidden)));
  return Text;
}

bool TFolderSession::HasDifferences() const {
  // The hidden rows count too.
  return std::any_of(FResult.Rows.begin(), FResult.Rows.end(), [](const TFolderRow& Row) { return Row.Kind != dkEqual; });
}

TFolderPlace TFolderSession::ReturnFromPair() {
  TFolderPlace Place = FPlaceBehindPair.value_or(TFolderPlace());
  FPlaceBehindPair.reset();
  return Place;
}
