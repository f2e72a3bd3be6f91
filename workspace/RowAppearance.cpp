#include "RowAppearance.h"

#include "Workspace.h"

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

bool HasNewBadge(const QString& Text) {
  const qsizetype N = Text.size();
  if (N < 4) return false;
  auto Lower = [](QChar C) {
    const char16_t U = C.unicode();
    return (U >= u'A' && U <= u'Z') ? char16_t(U + (u'a' - u'A')) : U;
  };
  return Text[N - 4] == u' ' && Lower(Text[N - 3]) == u'n' && Lower(Text[N - 2]) == u'e' && Lower(Text[N - 1]) == u'w';
}

TCellAppearance CellAppearance(const TWorkspace& Workspace, int Col, int Row, const QString& Text) {
  const TDiffItem* Found = Workspace.ItemForRow(Row);
  const TDiffItem& Item = Found ? *Found : PlaceholderItem;
  TCellAppearance Look;
  Look.Background = RowBackground(Workspace, Item.Kind);
  Look.HighlightBack = Workspace.ColorDifferentTextInLine();
  const bool TextColumn = Col == 1 || Col == 2;
  if (!Workspace.FolderMode() && Item.Kind == dkDifferent && TextColumn && !Text.isEmpty()) {
    Look.Highlighted = true;
    const QStringList& Left = Workspace.LeftLines();
    const QStringList& Right = Workspace.RightLines();
    Look.LinesExist = Item.LeftIndex >= 0 && Item.RightIndex >= 0 && Item.LeftIndex < Left.size() &&
                      Item.RightIndex < Right.size();
    if (Look.LinesExist) Look.Partner = Col == 1 ? Right[Item.RightIndex] : Left[Item.LeftIndex];
    Look.DisplayText = Text;
    return Look;
  }
  Look.Badge = Workspace.FolderMode() && TextColumn && HasNewBadge(Text);
  Look.DisplayText = Look.Badge ? Text.chopped(NewBadgeSuffixLength) : Text;
  return Look;
}
