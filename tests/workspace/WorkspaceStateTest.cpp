// Undo snapshots, the contents guard, the options handed to the engine, HasDifferences.
#include "CommandError.h"
#include "WorkspaceTestSupport.h"

#include <vector>

namespace {

using WorkspaceStateTest = WorkspaceFixture;

TEST_F(WorkspaceStateTest, FourPushesKeepTheThreeNewestInOrder) {
  for (int I = 1; I <= 4; ++I) {
    W.FLeftLines = {QStringLiteral("left %1").arg(I)};
    W.FRightLines = {QStringLiteral("right %1").arg(I)};
    View.SelectedRow = 10 * I;
    View.SelectedCol = I % 3;
    View.TopRow = 100 * I;
    W.PushUndoState();
  }
  W.FLeftLines[0] = QStringLiteral("changed after the snapshot");

  ASSERT_EQ(W.FUndoStack.size(), 3u);
  for (int I = 2; I <= 4; ++I) {
    const TUndoState& State = W.FUndoStack[std::size_t(I - 2)];
    EXPECT_EQ(State.LeftLines, QStringList{QStringLiteral("left %1").arg(I)});
    EXPECT_EQ(State.RightLines, QStringList{QStringLiteral("right %1").arg(I)});
    EXPECT_EQ(State.SelectedRow, 10 * I);
    EXPECT_EQ(State.SelectedCol, I % 3);
    EXPECT_EQ(State.TopRow, 100 * I);
  }

  W.ClearUndoStack();
  EXPECT_TRUE(W.FUndoStack.empty());
}

TEST_F(WorkspaceStateTest, CheckContentsLoadedRefusesFolderMode) {
  EXPECT_NO_THROW(W.CheckContentsLoaded());
  W.FFolderMode = true;
  try {
    W.CheckContentsLoaded();
    ADD_FAILURE() << "no error in folder mode";
  } catch (const ECommandError& Error) {
    EXPECT_EQ(Error.Message(), QStringLiteral("Folder comparison mode: no file contents loaded."));
  }
}

TEST_F(WorkspaceStateTest, DiffOptionsMapEachFieldToItsMember) {
  struct TOptionCase {
    bool TWorkspace::*Field;
    bool TDiffOptions::*Member;
  };
  const std::vector<TOptionCase> Cases = {
      {&TWorkspace::fIgnoreCase, &TDiffOptions::IgnoreCase},
      {&TWorkspace::fIgnoreWhitespace, &TDiffOptions::IgnoreAllWhiteSpace},
      {&TWorkspace::fIgnoreWSAmount, &TDiffOptions::IgnoreWsAmount},
      {&TWorkspace::fIgnoreLeadingWS, &TDiffOptions::IgnoreLeadingWhiteSpace},
      {&TWorkspace::fIgnoreTrailingWS, &TDiffOptions::IgnoreTrailingWhiteSpace},
      {&TWorkspace::fIgnoreBlankLiness, &TDiffOptions::IgnoreBlankLines},
  };
  EXPECT_EQ(W.DiffOptions(), TDiffOptions{});
  for (std::size_t I = 0; I < Cases.size(); ++I) {
    TWorkspace Fresh(View);
    Fresh.*Cases[I].Field = true;
    TDiffOptions Expected;
    Expected.*Cases[I].Member = true;
    EXPECT_EQ(Fresh.DiffOptions(), Expected) << "option " << I;
  }
}

TEST_F(WorkspaceStateTest, HasDifferences) {
  EXPECT_FALSE(W.HasDifferences());
  W.FDiffItems = MakeItems({{0, 0, dkEqual}, {1, -1, dkEqual}});
  EXPECT_FALSE(W.HasDifferences());
  for (TDiffKind Kind : {dkLeftOnly, dkRightOnly, dkDifferent}) {
    W.FDiffItems = MakeItems({{0, 0, dkEqual}, {1, 1, Kind}});
    EXPECT_TRUE(W.HasDifferences()) << Kind;
  }
}

}  // namespace
