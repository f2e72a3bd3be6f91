// The folder comparison in the workspace: command states, the walk with its
// progress, and the result installed as the grid's rows.
#include "FolderComparison.h"
#include "Translate.h"
#include "Workspace.h"

namespace {

constexpr TWorkspaceCommand NavigationCommands[] = {
    TWorkspaceCommand::PrevDiff,
    TWorkspaceCommand::NextDiff,
    TWorkspaceCommand::FirstDiff,
    TWorkspaceCommand::LastDiff,
};

// Merging, saving, undo and editing have no contents to work on in folder mode.
constexpr TWorkspaceCommand ContentOnlyCommands[] = {
    TWorkspaceCommand::LeftToRight,         TWorkspaceCommand::RightToLeft, TWorkspaceCommand::SaveLeft,
    TWorkspaceCommand::SaveRight,           TWorkspaceCommand::Undo,        TWorkspaceCommand::AllLeftDiffsToRight,
    TWorkspaceCommand::AllRightDiffsToLeft, TWorkspaceCommand::EditSelected, TWorkspaceCommand::SavePatch,
};

}  // namespace

void TWorkspace::CompareFolders(const QString& LeftPath, const QString& RightPath) {
  // An edit still open belongs to the texts whose rows are about to go.
  if (IsEditingCell()) CommitCellEdit(false);
  if (FView.IsGettingStartedVisible()) FView.HideGettingStarted();
  for (const TWorkspaceCommand Command : NavigationCommands) FView.SetCommandEnabled(Command, true);
  for (const TWorkspaceCommand Command : ContentOnlyCommands) FView.SetCommandEnabled(Command, false);
  ClearUndoStack();
  ++FDiffRecomputeJobId;
  // A re-comparison still on its way belongs to the texts; its cursor goes with it.
  const bool RecomputeWasPending = FDiffItemsStale;
  FDiffItemsStale = false;

  // The old rows stay on screen while the trees are walked; a walk that takes
  // a while shows the busy cursor and how many files it has found.
  bool ShowedProgress = false;
  TFolderComparison Result = CompareFolderTrees(LeftPath, RightPath, [&](qsizetype FilesFound) {
    if (!ShowedProgress) FView.SetCursor(TCursorKind::Busy);
    ShowedProgress = true;
    FView.SetStatusText(FolderWalkProgressText(FilesFound));
    FView.RepaintWhileBusy();
  }, FFolderWalkPace, FFolderCompareOptions);

  FFolderMode = true;
  FDiffItems = std::move(Result.Items);
  FFolderLeftCells = std::move(Result.LeftCells);
  FFolderRightCells = std::move(Result.RightCells);
  FFolderNewer = std::move(Result.Newer);
  FillGrid();
  if (ShowedProgress || RecomputeWasPending) FView.SetCursor(TCursorKind::Default);
  FView.SetStatusText(FolderStatusText(Result));
  // Never "identical" while a folder or a file could not be read.
  if (!HasDifferences() && FolderComparisonComplete(Result))
    FView.ShowMessage(TMessageKind::Information, Translate(QStringLiteral("The folders are identical (no different files).")));
}
