// The workspace's side of the background re-comparison (TRecomputer runs
// the jobs): starting one after a change of the texts, installing the newest
// result, and waiting for it where a command needs current items.
#include "Workspace.h"

#include <utility>

void TWorkspace::SetDiffEngine(TDiffEngine Engine) { FRecomputer.SetEngine(std::move(Engine)); }

void TWorkspace::RecomputeDiffAsync() {
  FRecomputer.Start(FSides[TPane::Left].Lines, FSides[TPane::Right].Lines, DiffOptions());
  FView.SetCursor(TCursorKind::AppStarting);
}

void TWorkspace::ApplyRecomputedDiff(const TDiffItems& Items, int JobId) {
  // An older job, a comparison since, or a result already installed by
  // FinishPendingRecompute.
  if (JobId != FRecomputer.JobNumber() || !FRecomputer.IsPending()) return;
  // Nothing changes the contents inside a running command: the result waits
  // for its end (and is dropped there if the command replaced the contents).
  if (IsCommandRunning()) {
    FRecomputer.HoldBack(Items, JobId);
    return;
  }
  ReplaceContents(TReplacement::BackgroundResult, [&] {
    LeaveFolderMode();
    FDiffItems = Items;
  });
  FView.SetCursor(TCursorKind::Default);
  UpdateStatistics(LineCountPrefix(), false);
}

void TWorkspace::FinishPendingRecompute() {
  if (!FRecomputer.IsPending()) return;
  if (!FRecomputer.NewestJobIsCurrent()) {
    // A comparison replaced the contents after the job began; its items are current.
    FRecomputer.MarkCurrent();
    return;
  }
  // Waits for the job (or runs it here when no worker has taken it yet).
  if (const std::optional<TDiffItems> Items = FRecomputer.WaitForNewest()) {
    ApplyRecomputedDiff(*Items, FRecomputer.NewestJobId());
    return;
  }
  // The job failed: compute here, so no command works from stale items; an
  // error now ends the command.
  RecomputeDiff();
  UpdateStatistics(LineCountPrefix(), false);
}

void TWorkspace::CommitEditAndFinishRecompute() {
  // Moving on from an open edit commits it, as leaving the editor does.
  CommitOpenEdit();
  FinishPendingRecompute();
}
