// The grid's row model: row 0 the header band, row r item r - 1, at least 2 rows.
#include "WorkspaceTestSupport.h"
#include "WorkspaceTestAccess.h"

#include <vector>

namespace {

using ResultRowsTest = WorkspaceFixture;

TEST_F(ResultRowsTest, CellTextsFollowTheItems) {
  SideLines(W, TPane::Left) = {QStringLiteral("L0"), QStringLiteral("L1")};
  SideLines(W, TPane::Right) = {QStringLiteral("R0"), QStringLiteral("R1"), QStringLiteral("R2")};
  Mutable(W).FDiffItems = MakeItems({{0, 0, dkEqual}, {-1, 1, dkRightOnly}, {1, 2, dkDifferent}, {-1, -1, dkEqual}});
  struct TCellCase {
    int Col, Row;
    const char* Text;
  };
  const std::vector<TCellCase> Cases = {
      {0, 0, ""},  {1, 0, ""},   {2, 0, ""},                 // header band
      {0, 1, "1"}, {1, 1, "L0"}, {2, 1, "R0"},               //
      {0, 2, "2"}, {1, 2, ""},   {2, 2, "R1"},               // no left line
      {0, 3, "3"}, {1, 3, "L1"}, {2, 3, "R2"},               //
      {0, 4, "4"}, {1, 4, ""},   {2, 4, ""},                 // neither side
      {0, 5, ""},  {1, 5, ""},   {0, -1, ""}, {0, 1000, ""},  // outside the rows
      {3, 1, ""},  {-1, 1, ""},                              // outside the columns
  };
  EXPECT_EQ(W.GridRowCount(), 5);
  for (const TCellCase& Case : Cases)
    EXPECT_EQ(W.GridCellText(Case.Col, Case.Row), QString::fromUtf8(Case.Text)) << Case.Col << "," << Case.Row;
}

TEST_F(ResultRowsTest, RowNumbersRunAheadOfLineNumbers) {
  // Three lines inserted at the top of the right file.
  SideLines(W, TPane::Left) = {QStringLiteral("first")};
  SideLines(W, TPane::Right) = {QStringLiteral("n1"), QStringLiteral("n2"), QStringLiteral("n3"), QStringLiteral("first")};
  Mutable(W).FDiffItems = MakeItems({{-1, 0, dkRightOnly}, {-1, 1, dkRightOnly}, {-1, 2, dkRightOnly}, {0, 3, dkEqual}});
  EXPECT_EQ(W.GridCellText(0, 4), QStringLiteral("4"));
  EXPECT_EQ(W.GridCellText(1, 4), QStringLiteral("first"));
}

TEST_F(ResultRowsTest, IndexesOutsideTheLineListsGiveEmptyText) {
  SideLines(W, TPane::Left) = {QStringLiteral("only")};
  Mutable(W).FDiffItems = MakeItems({{5, 7, dkDifferent}, {0, 0, dkDifferent}});
  EXPECT_EQ(GridTexts(), (QStringList{"||", "1||", "2|only|"}));
}

TEST_F(ResultRowsTest, FolderModeNeverReadsTheLineLists) {
  SideLines(W, TPane::Left) = {QStringLiteral("text")};
  SideLines(W, TPane::Right) = {QStringLiteral("text")};
  Mutable(W).FDiffItems = MakeItems({{0, 0, dkEqual}});
  Mutable(W).FFolderMode = true;
  EXPECT_EQ(GridTexts(), (QStringList{"||", "1||"}));
  EXPECT_EQ(W.ItemForRow(1), &W.DiffItems()[0]);
}

TEST_F(ResultRowsTest, EmptyResultHasOneBlankRow) {
  EXPECT_EQ(W.GridRowCount(), 2);
  EXPECT_EQ(GridTexts(), (QStringList{"||", "||"}));
  EXPECT_EQ(W.ItemForRow(1), nullptr);
}

TEST_F(ResultRowsTest, ShrinkingResultLeavesNoStaleRows) {
  for (int I = 0; I < 10; ++I) {
    SideLines(W, TPane::Left) << QStringLiteral("old %1").arg(I);
    SideLines(W, TPane::Right) << QStringLiteral("old %1").arg(I);
    Mutable(W).FDiffItems.push_back({I, I, dkEqual});
  }
  W.FillGrid();
  EXPECT_EQ(W.GridRowCount(), 11);

  SideLines(W, TPane::Left) = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
  SideLines(W, TPane::Right) = SideLines(W, TPane::Left);
  Mutable(W).FDiffItems = MakeItems({{0, 0, dkEqual}, {1, 1, dkEqual}, {2, 2, dkEqual}});
  W.FillGrid();
  EXPECT_EQ(GridTexts(), (QStringList{"||", "1|a|a", "2|b|b", "3|c|c"}));
  for (int Row = 4; Row <= 10; ++Row) EXPECT_EQ(W.GridCellText(1, Row), QString()) << Row;
  // FillGrid only tells the view; it moves neither the selection nor the scroll position.
  EXPECT_EQ(View.Calls, (QStringList{"GridRowsChanged", "GridRowsChanged"}));
}

}  // namespace
