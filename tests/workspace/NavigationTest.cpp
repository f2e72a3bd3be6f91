// Difference navigation: blocks in text mode, single rows in folder mode, the
// beep at the ends, and the centring rule with its clamps.
#include "WorkspaceTestAccess.h"
#include "WorkspaceTestSupport.h"

#include <string>
#include <vector>

namespace {

constexpr TDiffKind E = dkEqual;
constexpr TDiffKind D = dkDifferent;

class NavigationTest : public WorkspaceFixture {
 protected:
  void SetItems(std::initializer_list<TDiffKind> Kinds, bool FolderMode = false) {
    Mutable(W).FDiffItems = ItemsOfKinds(Kinds);
    Mutable(W).FFolderMode = FolderMode;
  }
  // Runs a command from Row; returns the row selected afterwards, or -1 after a beep.
  int From(int Row, void (TWorkspace::*Command)()) {
    View.SelectedRow = Row;
    View.Calls.clear();
    (W.*Command)();
    if (View.Calls.contains(QStringLiteral("Beep"))) return -1;
    return View.SelectedRow;
  }
};

TEST_F(NavigationTest, GetDifferenceBlock) {
  SetItems({E, E, D, D, E, D, E});
  struct TCase {
    int Index, First, Last;
  };
  for (const TCase& Case : std::vector<TCase>{
           {2, 2, 3}, {3, 2, 3}, {5, 5, 5}, {0, -1, -1}, {4, -1, -1}, {-1, -1, -1}, {7, -1, -1}}) {
    int First = 0;
    int Last = 0;
    W.GetDifferenceBlock(Case.Index, First, Last);
    EXPECT_EQ(First, Case.First) << "index " << Case.Index;
    EXPECT_EQ(Last, Case.Last) << "index " << Case.Index;
  }
  SetItems({});
  int First = 0;
  int Last = 0;
  W.GetDifferenceBlock(0, First, Last);
  EXPECT_EQ(First, -1);
  EXPECT_EQ(Last, -1);
}

struct TStepCase {
  std::string Name;
  std::vector<TDiffKind> Kinds;
  bool FolderMode;
  int Row;
  void (TWorkspace::*Command)();
  int Expected;  // selected row afterwards; -1: beep; 0: nothing at all
};

TEST_F(NavigationTest, CommandsStepThroughTheStops) {
  const std::vector<TDiffKind> Sample = {E, E, D, D, E, D, E};
  const auto Next = &TWorkspace::GoToNextDifference;
  const auto Prev = &TWorkspace::GoToPreviousDifference;
  const auto First = &TWorkspace::GoToFirstDifference;
  const auto Last = &TWorkspace::GoToLastDifference;
  const std::vector<TStepCase> Cases = {
      {"next from row 1", Sample, false, 1, Next, 3},
      {"next from the block's start", Sample, false, 3, Next, 6},
      {"next from the last block sounds", Sample, false, 6, Next, -1},
      {"previous from row 7", Sample, false, 7, Prev, 6},
      {"previous from row 6", Sample, false, 6, Prev, 3},
      {"previous from the first block sounds", Sample, false, 3, Prev, -1},
      {"next inside a block skips its rest", Sample, false, 4, Next, 6},
      {"previous inside a block passes its start", Sample, false, 4, Prev, -1},
      {"previous from row 5 goes to the block's first row", Sample, false, 5, Prev, 3},
      {"last is the last row of the last block", Sample, false, 1, Last, 6},
      {"last of D D D E", {D, D, D, E}, false, 1, Last, 3},
      {"first of D D D E", {D, D, D, E}, false, 4, First, 1},
      {"folder mode: every differing row is a stop", {D, D, E, D}, true, 1, Next, 2},
      {"folder mode: equal rows are passed", {D, D, E, D}, true, 2, Next, 4},
      {"folder mode: no wrap-around", {D, D, E, D}, true, 4, Next, -1},
      {"folder mode: previous", {D, D, E, D}, true, 4, Prev, 2},
      {"folder mode: last", {D, D, D, E}, true, 1, Last, 3},
      {"no differences: next sounds", {E, E}, false, 1, Next, -1},
      {"no differences: previous sounds", {E, E}, false, 2, Prev, -1},
      {"no differences: first does nothing", {E, E}, false, 2, First, 0},
      {"no differences: last does nothing", {E, E}, false, 1, Last, 0},
      {"no items: next sounds", {}, false, 1, Next, -1},
      {"no items: first does nothing", {}, false, 1, First, 0},
  };
  for (const TStepCase& Case : Cases) {
    Mutable(W).FDiffItems = ItemsOfKinds({});
    for (const TDiffKind Kind : Case.Kinds) {
      const auto Index = std::int32_t(W.DiffItems().size());
      Mutable(W).FDiffItems.push_back({Index, Index, Kind});
    }
    Mutable(W).FFolderMode = Case.FolderMode;
    const int Got = From(Case.Row, Case.Command);
    if (Case.Expected == 0)
      EXPECT_TRUE(View.Calls.isEmpty()) << Case.Name << ": " << View.Calls.join(QStringLiteral("; ")).toStdString();
    else
      EXPECT_EQ(Got, Case.Expected) << Case.Name;
  }
}

TEST_F(NavigationTest, NoWrapAroundInEitherDirection) {
  SetItems({D, E, D});
  EXPECT_EQ(From(1, &TWorkspace::GoToNextDifference), 3);
  EXPECT_EQ(From(3, &TWorkspace::GoToNextDifference), -1);
  EXPECT_EQ(From(1, &TWorkspace::GoToPreviousDifference), -1);
  EXPECT_EQ(View.SelectedRow, 1) << "a beep moves nothing";
}

TEST_F(NavigationTest, GoToRowCentresWithinTheClamps) {
  struct TCase {
    int DataRows, Visible, Row, Selected, Top;
  };
  const std::vector<TCase> Cases = {
      {200, 20, 50, 50, 40},    // 50 - 20 div 2
      {200, 20, 195, 195, 181},  // 201 - 20 is the highest top row
      {200, 20, 3, 3, 1},        // never above the first data row
      {200, 20, 0, 1, 1},        // clamped to the data rows
      {200, 20, 500, 200, 181},
      {200, 21, 50, 50, 40},  // 21 div 2 = 10
      {5, 20, 4, 4, 1},       // fewer rows than fit in view
      {200, 0, 50, 50, 50},   // the view counts at least one row
  };
  for (const TCase& Case : Cases) {
    Mutable(W).FDiffItems.clear();
    for (int I = 0; I < Case.DataRows; ++I) Mutable(W).FDiffItems.push_back({I, I, dkEqual});
    View.VisibleRows = Case.Visible;
    View.SelectedCol = 2;
    W.GoToRow(Case.Row);
    EXPECT_EQ(View.SelectedRow, Case.Selected) << "row " << Case.Row << " of " << Case.DataRows;
    EXPECT_EQ(View.SelectedCol, 2) << "the column stays";
    EXPECT_EQ(View.TopRow, Case.Top) << "row " << Case.Row << " of " << Case.DataRows << ", " << Case.Visible
                                     << " in view";
  }
}

TEST_F(NavigationTest, NextCentresTheTarget) {
  Mutable(W).FDiffItems.clear();
  for (int I = 0; I < 200; ++I) Mutable(W).FDiffItems.push_back({I, I, I == 99 ? dkDifferent : dkEqual});
  View.VisibleRows = 20;
  EXPECT_EQ(From(1, &TWorkspace::GoToNextDifference), 100);
  EXPECT_EQ(View.TopRow, 90);
}

}  // namespace
