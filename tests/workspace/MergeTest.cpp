// Merging and undo: the block and whole-side copy commands over real
// comparisons, the target ranges, the identity test, the undo stack's bound
// and selection restore, folder-mode beeps and the status texts.
#include "WorkspaceTestAccess.h"
#include "WorkspaceTestSupport.h"

#include <string>
#include <vector>

namespace {

class MergeTest : public WorkspaceFixture {
 protected:
  // The texts once the background result is in.
  void Settle() { W.FinishPendingRecompute(); }
  QString Left() const { return W.LeftLines().join(QLatin1Char(',')); }
  QString Right() const { return W.RightLines().join(QLatin1Char(',')); }
};

struct TCopyCase {
  std::string Name;
  QString Left, Right;
  int Row;
  bool ToRight;
  QString ExpectedLeft, ExpectedRight;
};

// The block is carried as it stands: the target's stretch becomes the
// source's, lines the source lacks deleted.
TEST_F(MergeTest, CopyBlockCommands) {
  const std::vector<TCopyCase> Cases = {
      // a|a, b|x, -|y, c|c
      {"changed row to right", "a,b,c", "a,x,y,c", 2, true, "a,b,c", "a,b,c"},
      {"right-only row of the same block to right", "a,b,c", "a,x,y,c", 3, true, "a,b,c", "a,b,c"},
      {"changed row to left", "a,b,c", "a,x,y,c", 2, false, "a,x,y,c", "a,x,y,c"},
      {"right-only row of the same block to left", "a,b,c", "a,x,y,c", 3, false, "a,x,y,c", "a,x,y,c"},
      // a|a, -|b, c|c: a block without left lines carried to the right deletes its right lines.
      {"right-only block to right", "a,c", "a,b,c", 2, true, "a,c", "a,c"},
      {"right-only block to left", "a,c", "a,b,c", 2, false, "a,b,c", "a,b,c"},
      {"left-only block to left", "a,b,c", "a,c", 2, false, "a,c", "a,c"},
      {"left-only block at the start to left", "x,y,a", "a", 1, false, "a", "a"},
      {"right-only block at the end to right", "a", "a,x,y", 3, true, "a", "a"},
      {"whole side deleted", "x,y", "", 2, false, "", ""},
      {"left-only block at the start", "x,y,a", "a", 1, true, "x,y,a", "x,y,a"},
      {"left-only block at the end", "a,x", "a", 2, true, "a,x", "a,x"},
      {"left-only block into an empty side", "x,y", "", 1, true, "x,y", "x,y"},
      {"more left lines than right", "a,p,q,r,c", "a,x,c", 3, true, "a,p,q,r,c", "a,p,q,r,c"},
      {"more right lines than left", "a,p,c", "a,x,y,z,c", 2, true, "a,p,c", "a,p,c"},
  };
  for (const TCopyCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    W.ClearUndoStack();
    CompareLines(Case.Left, Case.Right);
    const int JobBefore = W.DiffRecomputeJobId();
    View.SelectedRow = Case.Row;
    if (Case.ToRight)
      W.CopyToRight();
    else
      W.CopyToLeft();
    EXPECT_EQ(Left(), Case.ExpectedLeft);
    EXPECT_EQ(Right(), Case.ExpectedRight);
    // A snapshot, the flag of the target side and a recomputation.
    ASSERT_EQ(W.UndoStack().size(), 1u);
    EXPECT_EQ(W.UndoStack()[0].Lines[TPane::Left], Lines(Case.Left));
    EXPECT_EQ(W.UndoStack()[0].Lines[TPane::Right], Lines(Case.Right));
    EXPECT_EQ(W.RightUnsavedChanges(), Case.ToRight);
    EXPECT_EQ(W.LeftUnsavedChanges(), !Case.ToRight);
    EXPECT_EQ(W.DiffRecomputeJobId(), JobBefore + 1);
    EXPECT_EQ(View.CallsStartingWith(QStringLiteral("Cursor")), QStringList{QStringLiteral("Cursor AppStarting")});
    EXPECT_TRUE(View.Calls.contains(QStringLiteral("Enable Undo 1")));
    EXPECT_TRUE(View.CallsStartingWith(QStringLiteral("Status")).isEmpty()) << "no status text of its own";
    EXPECT_EQ(View.SelectedRow, Case.Row) << "the selection stays";
    Settle();
    SetUnsaved(W, false);
  }
}

// A copy or an undo that would change nothing beeps and leaves the stack,
// the unsaved flags and the rows alone: after one merge and three of them,
// the merge can still be undone.
TEST_F(MergeTest, CommandsThatChangeNothingOnlyBeep) {
  CompareLines(QStringLiteral("a,b,c"), QStringLiteral("a,x,c"));
  View.SelectedRow = 2;
  W.CopyToRight();
  Settle();
  ASSERT_EQ(Right(), QStringLiteral("a,b,c"));
  SetUnsaved(W, TPane::Right, false);  // as if saved
  const int JobBefore = W.DiffRecomputeJobId();
  View.Calls.clear();
  for (const int Row : {1, 2, 3}) {
    View.SelectedRow = Row;  // equal rows now
    if (Row == 2)
      W.CopyToLeft();
    else
      W.CopyToRight();
  }
  EXPECT_EQ(View.Calls, QStringList(3, QStringLiteral("Beep")));
  EXPECT_EQ(W.UndoStack().size(), 1u);
  EXPECT_FALSE(W.UnsavedChanges());
  EXPECT_EQ(W.DiffRecomputeJobId(), JobBefore);

  W.UndoLastChange();
  EXPECT_EQ(Right(), QStringLiteral("a,x,c")) << "the merge is undone";
  EXPECT_TRUE(W.RightUnsavedChanges());
  EXPECT_FALSE(W.LeftUnsavedChanges()) << "the undo left the left side alone";
  Settle();

  SetUnsaved(W, false);
  View.Calls.clear();
  W.UndoLastChange();
  EXPECT_EQ(View.Calls, QStringList{QStringLiteral("Beep")});
  EXPECT_FALSE(W.UnsavedChanges()) << "nothing to undo marks nothing";
}

TEST_F(MergeTest, TargetRanges) {
  // a|a, b|x, -|y, c|c
  CompareLines(QStringLiteral("a,b,c"), QStringLiteral("a,x,y,c"));
  int Start = -1;
  int Count = -1;
  W.GetRightTargetRange(1, 2, Start, Count);
  EXPECT_EQ(Start, 1);
  EXPECT_EQ(Count, 2);
  W.GetLeftTargetRange(1, 2, Start, Count);
  EXPECT_EQ(Start, 1);
  EXPECT_EQ(Count, 1);
  W.GetLeftTargetRange(2, 2, Start, Count);  // after the left line of the nearest item before
  EXPECT_EQ(Start, 2);
  EXPECT_EQ(Count, 0);

  // x|-, y|-, a|a: nothing before, so the nearest right line after the block.
  CompareLines(QStringLiteral("x,y,a"), QStringLiteral("a"));
  W.GetRightTargetRange(0, 1, Start, Count);
  EXPECT_EQ(Start, 0);
  EXPECT_EQ(Count, 0);
  // x|-, y|- with an empty right side: the end of the right side.
  CompareLines(QStringLiteral("x,y"), QString());
  W.GetRightTargetRange(0, 1, Start, Count);
  EXPECT_EQ(Start, 0);
  EXPECT_EQ(Count, 0);
}

TEST_F(MergeTest, NoValidSelectedRowDoesNothing) {
  CompareLines(QStringLiteral("a"), QStringLiteral("b"));
  for (const int Row : {0, -1, 2, 50}) {
    View.SelectedRow = Row;
    W.CopyToRight();
    W.CopyToLeft();
  }
  EXPECT_TRUE(View.Calls.isEmpty()) << View.Calls.join(QStringLiteral("; ")).toStdString();
  EXPECT_TRUE(W.UndoStack().empty());
  EXPECT_FALSE(W.UnsavedChanges());
}

TEST_F(MergeTest, CopyAllReplacesTheWholeSide) {
  CompareLines(QStringLiteral("a,b"), QStringLiteral("x"));
  W.CopyAllToRight();
  EXPECT_EQ(Right(), QStringLiteral("a,b"));
  EXPECT_EQ(W.UndoStack().size(), 1u);
  EXPECT_TRUE(W.RightUnsavedChanges());
  EXPECT_FALSE(W.LeftUnsavedChanges());
  EXPECT_EQ(View.CallsStartingWith(QStringLiteral("Status")),
            QStringList{QStringLiteral("Status: Right side replaced with LEFT (files made identical).")});

  CompareLines(QStringLiteral("a,b"), QStringLiteral("x"));
  W.CopyAllToLeft();
  EXPECT_EQ(Left(), QStringLiteral("x"));
  EXPECT_TRUE(W.LeftUnsavedChanges());
  EXPECT_EQ(View.CallsStartingWith(QStringLiteral("Status")),
            QStringList{QStringLiteral("Status: Left side replaced with RIGHT (files made identical).")});

  // Once the result is in, the status line holds the counts and statistics.
  View.Calls.clear();
  Settle();
  ASSERT_EQ(View.CallsStartingWith(QStringLiteral("Status")).size(), 1);
  EXPECT_TRUE(View.CallsStartingWith(QStringLiteral("Status"))[0].startsWith(
      QStringLiteral("Status: 1 line (left file) vs 1 line (right file).")));
  EXPECT_EQ(View.CallsStartingWith(QStringLiteral("Cursor")), QStringList{QStringLiteral("Cursor Default")});
}

// Texts that the options (or the eye) make equal are not identical: only
// equal code units are, so Copy All still copies them.
TEST_F(MergeTest, CopyAllIgnoresTheOptionsInItsIdentityTest) {
  TDiffOptions Options;
  Options.IgnoreCase = true;
  Options.IgnoreAllWhiteSpace = true;
  W.SetDiffOptions(Options);
  const struct {
    const char* Name;
    QString Left, Right;
  } Cases[] = {
      {"case and white space, equal under the options", QStringLiteral("Hello World"), QStringLiteral("hello  world")},
      {"a trailing blank", QStringLiteral("a "), QStringLiteral("a")},
      {"composed and decomposed accent", QStringLiteral("\u00E9"), QStringLiteral("e\u0301")},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    CompareLines(Case.Left, Case.Right);
    W.ClearUndoStack();
    W.CopyAllToRight();
    EXPECT_EQ(Right(), Case.Left);
    EXPECT_EQ(W.UndoStack().size(), 1u);
    EXPECT_TRUE(View.CallsStartingWith(QStringLiteral("Message")).isEmpty());
  }
}

TEST_F(MergeTest, CopyAllOfIdenticalTextsOnlySaysSo) {
  CompareLines(QStringLiteral("a,b"), QStringLiteral("a,b"));
  W.CopyAllToRight();
  W.CopyAllToLeft();
  EXPECT_EQ(View.Calls, QStringList({QStringLiteral("Message Information: Files are already identical."),
                                     QStringLiteral("Message Information: Files are already identical.")}));
  EXPECT_TRUE(W.UndoStack().empty());
  EXPECT_FALSE(W.UnsavedChanges());
}

TEST_F(MergeTest, FolderModeBeepsForEveryCommand) {
  CompareLines(QStringLiteral("a"), QStringLiteral("b"));
  W.PushUndoState();
  Mutable(W).FFolderMode = true;
  View.Calls.clear();
  W.CopyToRight();
  W.CopyToLeft();
  W.CopyAllToRight();
  W.CopyAllToLeft();
  W.UndoLastChange();
  EXPECT_EQ(View.Calls, QStringList(5, QStringLiteral("Beep")));
  EXPECT_FALSE(W.UnsavedChanges()) << "Ctrl+Z in folder mode leaves the flag";
  EXPECT_EQ(W.UndoStack().size(), 1u);
}

TEST_F(MergeTest, FourChangesThenFourUndos) {
  CompareLines(QStringLiteral("1"), QStringLiteral("0"));
  QStringList Before;  // the right side before each change
  for (int I = 1; I <= 4; ++I) {
    Before << Right();
    SideLines(W, TPane::Left) = {QString::number(I)};
    W.CopyAllToRight();
    Settle();
  }
  ASSERT_EQ(Right(), QStringLiteral("4"));
  for (int I = 3; I >= 1; --I) {
    W.UndoLastChange();
    EXPECT_EQ(Right(), Before[I]) << "undo restores the state before change " << I + 1;
    Settle();
  }
  View.Calls.clear();
  W.UndoLastChange();
  EXPECT_EQ(View.Calls, QStringList{QStringLiteral("Beep")}) << "the fourth undo only sounds";
  EXPECT_EQ(Right(), Before[1]);
}

TEST_F(MergeTest, UndoRestoresTheSelection) {
  struct TCase {
    std::string Name;
    int SelectedRow, SelectedCol, TopRow;
    int ExpectedRow, ExpectedCol, ExpectedTop;
  };
  // Three data rows (a|a, b|x, c|c), so four grid rows.
  const std::vector<TCase> Cases = {
      {"recorded cell", 2, 2, 1, 2, 2, 1},
      {"row outside the rows now", 9, 1, 1, 1, 1, 1},
      {"column outside the grid", 2, 7, 1, 2, 1, 1},
      {"top row outside stays", 2, 1, 9, 2, 1, 3},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    CompareLines(QStringLiteral("a,b,c"), QStringLiteral("a,x,c"));
    Mutable(W).FUndoStack = {{Lines("old"), Lines("old"), Case.SelectedRow, Case.SelectedCol, Case.TopRow}};
    View.SelectedRow = 3;
    View.SelectedCol = 1;
    View.TopRow = 3;
    W.UndoLastChange();
    EXPECT_EQ(Left(), QStringLiteral("old"));
    EXPECT_EQ(Right(), QStringLiteral("old"));
    EXPECT_EQ(View.SelectedRow, Case.ExpectedRow);
    EXPECT_EQ(View.SelectedCol, Case.ExpectedCol);
    EXPECT_EQ(View.TopRow, Case.ExpectedTop);
    EXPECT_TRUE(W.LeftUnsavedChanges());
    EXPECT_TRUE(W.RightUnsavedChanges());
    Settle();
  }
}

}  // namespace
