// The background re-comparison after merges, undo, edits and option changes:
// the engine runs over copies of the texts on the shared thread pool and the
// result is queued back to the user-interface thread, where only the newest
// job's result is installed.
#include "RecomputeMailbox.h"
#include "Workspace.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

void TWorkspace::SetDiffEngine(TDiffEngine Engine) { FDiffEngine = std::move(Engine); }

void TWorkspace::RecomputeDiffAsync() {
  const TDiffOptions Opts = DiffOptions();
  // The job before, if no worker has taken it yet, never starts; one already
  // running is dropped by its number when it comes back.
  FNewestJob.cancel();
  const int JobId = AdvanceJobNumber();
  FNewestJobId = JobId;
  FDiffItemsStale = true;
  FView.SetCursor(TCursorKind::AppStarting);

  // The job's own copies: implicitly shared, so copying is cheap, and the
  // lists detach on this thread when the workspace changes them.
  FNewestJob = QtConcurrent::run(
      QThreadPool::globalInstance(),
      [Engine = FDiffEngine, LeftCopy = FLeftLines, RightCopy = FRightLines, Opts, JobId,
       Mailbox = FRecomputeMailbox, Self = this]() -> std::optional<TDiffItems> {
        std::optional<TDiffItems> Items;
        try {
          Items = Engine(LeftCopy, RightCopy, Opts);
        } catch (...) {
          // The job ends without a result (memory exhausted, for instance).
          return std::nullopt;
        }
        Mailbox->Post([Self, Result = *Items, JobId] { Self->ApplyRecomputedDiff(Result, JobId); });
        return Items;
      });
}

void TWorkspace::ApplyRecomputedDiff(const TDiffItems& Items, int JobId) {
  // An older job, a comparison since, or a result already installed by
  // FinishPendingRecompute.
  if (JobId != FDiffRecomputeJobId || !FDiffItemsStale) return;
  // Nothing changes the contents inside a running command: the result waits
  // for its end (and is dropped there if the command replaced the contents).
  if (IsCommandRunning()) {
    FDeferredRecompute.emplace(Items, JobId);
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
  if (!FDiffItemsStale) return;
  if (FNewestJobId != FDiffRecomputeJobId) {
    // A comparison replaced the contents after the job began; its items are current.
    FDiffItemsStale = false;
    return;
  }
  // Waits for the job (or runs it here when no worker has taken it yet).
  const std::optional<TDiffItems> Items = FNewestJob.result();
  if (Items) {
    ApplyRecomputedDiff(*Items, FNewestJobId);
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
