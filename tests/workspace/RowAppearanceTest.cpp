// The look of result cells below the widgets: background by kind, the
// word-level highlight of changed lines, the folder badge.
#include "RowAppearance.h"
#include "WorkspaceTestAccess.h"
#include "WorkspaceTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(HasNewBadge, NameEndingInSpaceNewAnyAsciiCase) {
  const std::pair<const char16_t*, bool> Cases[] = {
      {u"src/a.cpp new", true}, {u"src/a.cpp NEW", true}, {u"a NeW", true}, {u" new", true},
      {u"new", false},          {u"a.cpp", false},        {u"anew", false}, {u"a new ", false},
      {u"a n\u00e9w", false},
  };
  for (const auto& [Text, Expected] : Cases)
    EXPECT_EQ(HasNewBadge(QString::fromUtf16(Text)), Expected) << QString::fromUtf16(Text).toStdString();
}
TEST(CellAppearance, BackgroundHighlightAndBadgeFollowTheItemAndMode) {
  TRecordingView View;
  TWorkspace W(View);
  Mutable(W).FLeftLines = {QStringLiteral("same"), QStringLiteral("added"), QStringLiteral("alpha beta")};
  Mutable(W).FRightLines = {QStringLiteral("same"), QStringLiteral("removed"), QStringLiteral("alpha gamma")};
  Mutable(W).FDiffItems = {{0, 0, dkEqual}, {1, -1, dkLeftOnly}, {-1, 1, dkRightOnly}, {2, 2, dkDifferent}};
  W.FillGrid();
  struct TCase {
    int Col, Row;
    TColor Background;
    bool Highlighted;
    const char* Partner;
  };
  const TCase Cases[] = {
      {1, 1, clWindow, false, ""},
      {0, 2, W.ColorAddedLines(), false, ""},  // the number cell takes the row's colour
      {2, 3, W.ColorRemovedLines(), false, ""},
      {1, 4, W.ColorChangedLines(), true, "alpha gamma"},
      {2, 4, W.ColorChangedLines(), true, "alpha beta"},
      {0, 4, W.ColorChangedLines(), false, ""},  // only the text columns are highlighted
      {1, 5, clWindow, false, ""},               // past the items: the placeholder
  };
  for (const TCase& C : Cases) {
    const TCellAppearance Look = CellAppearance(W, C.Col, C.Row, W.GridCellText(C.Col, C.Row));
    EXPECT_EQ(Look.Background, C.Background) << C.Col << "," << C.Row;
    EXPECT_EQ(Look.HighlightBack, W.ColorDifferentTextInLine());
    EXPECT_EQ(Look.Highlighted, C.Highlighted) << C.Col << "," << C.Row;
    EXPECT_EQ(Look.Partner, QString::fromUtf8(C.Partner)) << C.Col << "," << C.Row;
    EXPECT_FALSE(Look.Badge);
  }
  // An empty changed line is a plain cell; stale indexes keep the highlight off.
  EXPECT_FALSE(CellAppearance(W, 1, 4, QString()).Highlighted);
  Mutable(W).FRightLines.clear();
  const TCellAppearance Stale = CellAppearance(W, 1, 4, QStringLiteral("alpha beta"));
  EXPECT_TRUE(Stale.Highlighted);
  EXPECT_FALSE(Stale.LinesExist);
  // Folder mode: no highlight, the badge on a name ending in " new".
  Mutable(W).FFolderMode = true;
  const TCellAppearance Badge = CellAppearance(W, 2, 4, QStringLiteral("src/a.cpp NEW"));
  EXPECT_FALSE(Badge.Highlighted);
  EXPECT_TRUE(Badge.Badge);
  EXPECT_EQ(Badge.DisplayText, QStringLiteral("src/a.cpp"));
  EXPECT_FALSE(CellAppearance(W, 0, 4, QStringLiteral("4 new")).Badge);
}

}  // namespace
