#include "RowAppearance.h"

#include "GridColumns.h"
#include "Workspace.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// The item shown by a row without one: no lines, equal.
const TDiffItem PlaceholderItem{};

TColor RowBackground(const TWorkspace& Workspace, TDiffKind Kind) {
  switch (Kind) {
    case dkLeftOnly:
      return Workspace.ColorAddedLines();
    case dkRightOnly:
      return Workspace.ColorRemovedLines();
    case dkDifferent:
      return Workspace.ColorChangedLines();
    case dkEqual:
      break;
  }
  return clWindow;
}

}  // namespace

TCellAppearance TRowAppearance::CellAppearance(int Col, int Row, const QString& Text) {
  const TDiffItem* Found = FWorkspace.ItemForRow(Row);
  const TDiffItem& Item = Found ? *Found : PlaceholderItem;
  TCellAppearance Look;
  Look.Background = RowBackground(FWorkspace, Item.Kind);
  Look.HighlightBack = FWorkspace.ColorDifferentTextInLine();
  const bool TextColumn = IsGridPaneColumn(Col);
  if (!FWorkspace.FolderMode() && Item.Kind == dkDifferent && TextColumn && !Text.isEmpty()) {
    Look.Highlighted = true;
    Look.DisplayText = Text;
    const QStringList& Left = FWorkspace.LeftLines();
    const QStringList& Right = FWorkspace.RightLines();
    const bool LinesExist = Item.LeftIndex >= 0 && Item.RightIndex >= 0 && Item.LeftIndex < Left.size() &&
                            Item.RightIndex < Right.size();
    if (LinesExist) {
      // Text is this side's line; the highlights come from it and its partner.
      const QString& Other = GridPaneOfColumn(Col) == GridLeftPane ? Right[Item.RightIndex] : Left[Item.LeftIndex];
      Look.Ranges = Highlights(Col, Row, Text, Other, FWorkspace.DiffOptions().IgnoreCase);
    }
    return Look;
  }
  const TFolderNewer Newer = FWorkspace.FolderMode() ? FWorkspace.FolderNewerSide(Row) : TFolderNewer::None;
  Look.Badge = IsGridPaneColumn(Col) && GridPaneOfColumn(Col) == NewerPane(Newer);
  Look.DisplayText = Text;
  return Look;
}

namespace {

// The same text: the same shared data (which cannot change while a copy is
// held), or equal contents.
bool SameText(const QString& A, const QString& B) {
  return (A.constData() == B.constData() && A.size() == B.size()) || A == B;
}

}  // namespace

const THighlightRanges& TRowAppearance::Highlights(int Col, int Row, const QString& Drawn, const QString& Other,
                                                   bool IgnoreCase) {
  const std::int64_t Key = std::int64_t(Row) * 4 + Col;
  if (const auto It = FHighlights.find(Key); It != FHighlights.end()) {
    const TKeptHighlight& Kept = It->second;
    if (Kept.IgnoreCase == IgnoreCase && SameText(Kept.Drawn, Drawn) && SameText(Kept.Other, Other)) return Kept.Ranges;
  }
  if (FHighlights.size() >= MaxKeptHighlights) FHighlights.clear();
  ++FHighlightsComputed;
  TKeptHighlight& Kept = FHighlights[Key];
  if (FContext && Drawn.size() + Other.size() >= BackgroundPairChars) {
    // The worker reads its own copies of the two lines (shared, never changed).
    const std::uint64_t Ticket = ++FLastTicket;
    Kept = TKeptHighlight{Drawn, Other, IgnoreCase, {}, Ticket};
    // The answer comes through a watcher owned by the context: when the
    // context goes first (the window closes while a comparison still runs),
    // the watcher goes with it and the answer is dropped.
    auto* Watcher = new QFutureWatcher<THighlightRanges>(FContext);
    QObject::connect(Watcher, &QFutureWatcherBase::finished, FContext, [this, Key, Ticket, Watcher] {
      Watcher->deleteLater();
      // Dropped when the rows were rebuilt or the texts changed meanwhile.
      const auto It = FHighlights.find(Key);
      if (It == FHighlights.end() || It->second.Ticket != Ticket) return;
      It->second.Ranges = Watcher->result();
      It->second.Ticket = 0;
      if (FOnReady) FOnReady();
    });
    Watcher->setFuture(
        QtConcurrent::run([Drawn, Other, IgnoreCase] { return ComputeInlineHighlights(Drawn, Other, IgnoreCase); }));
    return Kept.Ranges;
  }
  Kept = TKeptHighlight{Drawn, Other, IgnoreCase, ComputeInlineHighlights(Drawn, Other, IgnoreCase)};
  return Kept.Ranges;
}

void TRowAppearance::ComputeLongPairsInBackground(QObject* Context, std::function<void()> OnReady) {
  FContext = Context;
  FOnReady = std::move(OnReady);
}

int TRowAppearance::PendingHighlights() const {
  int Pending = 0;
  for (const auto& [Key, Kept] : FHighlights) Pending += Kept.Ticket != 0;
  return Pending;
}
