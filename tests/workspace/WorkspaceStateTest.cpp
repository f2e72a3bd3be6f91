// Undo snapshots, the contents guard, the options handed to the engine, HasDifferences.
#include "CommandError.h"
#include "WorkspaceTestAccess.h"
#include "WorkspaceTestSupport.h"

#include <vector>

namespace {

using WorkspaceStateTest = WorkspaceFixture;

TEST_F(WorkspaceStateTest, FourPushesKeepTheThreeNewestInOrder) {
  for (int I = 1; I <= 4; ++I) {
    SideLines(W, TPane::Left) = {QStringLiteral("left %1").arg(I)};
    SideLines(W, TPane::Right) = {QStringLiteral("right %1").arg(I)};
    View.SelectedRow = 10 * I;
    View.SelectedCol = I % 3;
    View.TopRow = 100 * I;
    W.PushUndoState();
  }
  SideLines(W, TPane::Left)[0] = QStringLiteral("changed after the snapshot");

  ASSERT_EQ(W.UndoStack().size(), 3u);
  for (int I = 2; I <= 4; ++I) {
    const TUndoState& State = W.UndoStack()[std::size_t(I - 2)];
    EXPECT_EQ(State.Lines[TPane::Left], QStringList{QStringLiteral("left %1").arg(I)});
    EXPECT_EQ(State.Lines[TPane::Right], QStringList{QStringLiteral("right %1").arg(I)});
    EXPECT_EQ(State.SelectedRow, 10 * I);
    EXPECT_EQ(State.SelectedCol, I % 3);
    EXPECT_EQ(State.TopRow, 100 * I);
  }

  W.ClearUndoStack();
  EXPECT_TRUE(W.UndoStack().empty());
}

TEST_F(WorkspaceStateTest, CheckContentsLoadedRefusesFolderMode) {
  EXPECT_NO_THROW(W.CheckContentsLoaded());
  Mutable(W).FFolderMode = true;
  try {
    W.CheckContentsLoaded();
    ADD_FAILURE() << "no error in folder mode";
  } catch (const ECommandError& Error) {
    EXPECT_EQ(Error.Message(), QStringLiteral("Folder comparison mode: no file contents loaded."));
  }
}

// Each option reaches the engine of a recomputation alone, the others off.
TEST_F(WorkspaceStateTest, EachOptionReachesTheEngineApart) {
  const std::vector<bool TDiffOptions::*> Members = {
      &TDiffOptions::IgnoreCase,           &TDiffOptions::IgnoreAllWhiteSpace,
      &TDiffOptions::IgnoreWsAmount,       &TDiffOptions::IgnoreLeadingWhiteSpace,
      &TDiffOptions::IgnoreTrailingWhiteSpace, &TDiffOptions::IgnoreBlankLines,
  };
  EXPECT_EQ(W.DiffOptions(), TDiffOptions{});
  for (std::size_t I = 0; I < Members.size(); ++I) {
    TDiffOptions Expected;
    Expected.*Members[I] = true;
    TDiffOptions Seen;
    W.SetDiffEngine([&Seen](const QStringList&, const QStringList&, const TDiffOptions& Options) {
      Seen = Options;
      return TDiffItems();
    });
    W.SetDiffOptions(Expected);
    W.RecomputeDiffAsync();
    W.FinishPendingRecompute();  // waits for the job
    EXPECT_EQ(Seen, Expected) << "option " << I;
  }
}

TEST_F(WorkspaceStateTest, HasDifferences) {
  EXPECT_FALSE(W.HasDifferences());
  Mutable(W).FDiffItems = MakeItems({{0, 0, dkEqual}, {1, -1, dkEqual}});
  EXPECT_FALSE(W.HasDifferences());
  for (TDiffKind Kind : {dkLeftOnly, dkRightOnly, dkDifferent}) {
    Mutable(W).FDiffItems = MakeItems({{0, 0, dkEqual}, {1, 1, Kind}});
    EXPECT_TRUE(W.HasDifferences()) << Kind;
  }
}

}  // namespace
