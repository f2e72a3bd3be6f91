// The look of result cells below the widgets: background by kind, the
// word-level highlight of changed lines, the folder badge.
#include "RowAppearance.h"
#include "WorkspaceTestAccess.h"
#include "WorkspaceTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(CellAppearance, BackgroundHighlightAndBadgeFollowTheItemAndMode) {
  TRecordingView View;
  TWorkspace W(View);
  SideLines(W, TPane::Left) = {QStringLiteral("same"), QStringLiteral("added"), QStringLiteral("alpha beta")};
  SideLines(W, TPane::Right) = {QStringLiteral("same"), QStringLiteral("removed"), QStringLiteral("alpha gamma")};
  Mutable(W).FDiffItems = {{0, 0, dkEqual}, {1, -1, dkLeftOnly}, {-1, 1, dkRightOnly}, {2, 2, dkDifferent}};
  W.FillGrid();
  struct TCase {
    int Col, Row;
    TColor Background;
    bool Highlighted;
    THighlightRanges Ranges;
  };
  const TCase Cases[] = {
      {1, 1, clWindow, false, {}},
      {0, 2, W.ColorAddedLines(), false, {}},  // the number cell takes the row's colour
      {2, 3, W.ColorRemovedLines(), false, {}},
      {1, 4, W.ColorChangedLines(), true, {{6, 4}}},  // "beta"
      {2, 4, W.ColorChangedLines(), true, {{6, 5}}},  // "gamma"
      {0, 4, W.ColorChangedLines(), false, {}},  // only the text columns are highlighted
      {1, 5, clWindow, false, {}},               // past the items: the placeholder
  };
  TRowAppearance Appearance(W);
  for (const TCase& C : Cases) {
    const TCellAppearance Look = Appearance.CellAppearance(C.Col, C.Row, W.GridCellText(C.Col, C.Row));
    EXPECT_EQ(Look.Background, C.Background) << C.Col << "," << C.Row;
    EXPECT_EQ(Look.HighlightBack, W.ColorDifferentTextInLine());
    EXPECT_EQ(Look.Highlighted, C.Highlighted) << C.Col << "," << C.Row;
    EXPECT_EQ(Look.Ranges, C.Ranges) << C.Col << "," << C.Row;
    EXPECT_FALSE(Look.Badge);
  }
  // An empty changed line is a plain cell; stale indexes keep the highlight off.
  EXPECT_FALSE(Appearance.CellAppearance(1, 4, QString()).Highlighted);
  SideLines(W, TPane::Right).clear();
  const TCellAppearance Stale = Appearance.CellAppearance(1, 4, QStringLiteral("alpha beta"));
  EXPECT_TRUE(Stale.Highlighted);
  EXPECT_TRUE(Stale.Ranges.isEmpty());
  // Folder mode: no highlight; the badge where the comparison marked the
  // newer side, whatever the names say.
  Mutable(W).FFolderMode = true;
  Mutable(W).FFolderNewer = {TFolderNewer::None, TFolderNewer::None, TFolderNewer::None, TFolderNewer::Right};
  const TCellAppearance Badge = Appearance.CellAppearance(2, 4, QStringLiteral("src/a.cpp"));
  EXPECT_FALSE(Badge.Highlighted);
  EXPECT_TRUE(Badge.Badge);
  EXPECT_EQ(Badge.DisplayText, QStringLiteral("src/a.cpp"));
  EXPECT_FALSE(Appearance.CellAppearance(1, 4, QStringLiteral("src/a.cpp")).Badge);  // the older side
  EXPECT_FALSE(Appearance.CellAppearance(0, 4, QStringLiteral("4")).Badge);
  const TCellAppearance Named = Appearance.CellAppearance(1, 1, QStringLiteral("What's new"));
  EXPECT_FALSE(Named.Badge);
  EXPECT_EQ(Named.DisplayText, QStringLiteral("What's new"));
}

TEST(RowAppearance, HighlightsAreComputedOncePerCellUntilTheLinesOrTheOptionChange) {
  TRecordingView View;
  TWorkspace W(View);
  SideLines(W, TPane::Left) = {QStringLiteral("Alpha beta"), QStringLiteral("one two")};
  SideLines(W, TPane::Right) = {QStringLiteral("alpha gamma"), QStringLiteral("one three")};
  Mutable(W).FDiffItems = {{0, 0, dkDifferent}, {1, 1, dkDifferent}};
  W.FillGrid();
  TRowAppearance Appearance(W);
  auto Look = [&](int Col, int Row) { return Appearance.CellAppearance(Col, Row, W.GridCellText(Col, Row)).Ranges; };
  const THighlightRanges First = Look(1, 1);
  EXPECT_EQ(First, (THighlightRanges{{0, 5}, {6, 4}}));
  Look(2, 1);
  Look(1, 2);
  EXPECT_EQ(Appearance.HighlightsComputed(), 3);
  for (int Paint = 0; Paint < 3; ++Paint) {
    EXPECT_EQ(Look(1, 1), First);
    Look(2, 1);
    Look(1, 2);
  }
  EXPECT_EQ(Appearance.HighlightsComputed(), 3);

  // The option: computed again, with the new answer.
  TDiffOptions Options = W.DiffOptions();
  Options.IgnoreCase = true;
  W.SetDiffOptions(Options);
  EXPECT_EQ(Look(1, 1), (THighlightRanges{{6, 4}}));
  Look(2, 1);
  Look(1, 2);
  EXPECT_EQ(Appearance.HighlightsComputed(), 6);
  // A line changed in place (an edit, a merge): its own cells again, the others kept.
  SideLines(W, TPane::Right)[0] = QStringLiteral("alpha beta!");
  EXPECT_EQ(Look(1, 1), THighlightRanges{});
  EXPECT_EQ(Look(2, 1), (THighlightRanges{{10, 1}}));
  Look(1, 2);
  EXPECT_EQ(Appearance.HighlightsComputed(), 8);
  // Rebuilt rows: everything again.
  Appearance.Invalidate();
  Look(1, 2);
  EXPECT_EQ(Appearance.HighlightsComputed(), 9);
}

}  // namespace
