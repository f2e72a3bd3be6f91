#pragma once
// The background re-comparison after merges, undo, edits and option changes:
// the job numbers, the newest job and its future, the mailbox its result
// comes back through, and a result held back while a command runs. The
// engine runs over copies of the texts on the shared thread pool; only the
// newest job's result is delivered, on the user-interface thread.

#include "RowModel.h"
#include "WaitingCommand.h"

#include <QFuture>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

// The line alignment the background re-comparison runs (ComputeDiff unless a
// test puts a slower or failing one in its place).
using TDiffEngine = std::function<TDiffItems(const QStringList&, const QStringList&, const TDiffOptions&)>;

class TRecomputer {
 public:
  // Deliver gets a job's result on the user-interface thread, with its number.
  using TDeliver = std::function<void(const TDiffItems& Items, int JobId)>;
  explicit TRecomputer(TDeliver Deliver);
  ~TRecomputer();
  TRecomputer(const TRecomputer&) = delete;
  TRecomputer& operator=(const TRecomputer&) = delete;

  // The job number: advanced whenever the contents or the texts change, so
  // that whatever was begun on them before knows it is stale.
  int JobNumber() const { return FJobNumber; }
  int AdvanceJobNumber() { return ++FJobNumber; }

  void SetEngine(TDiffEngine Engine) { FEngine = std::move(Engine); }
  // Starts a job over Left and Right (a new job number); the job before, if
  // no worker has taken it yet, never starts.
  void Start(const QStringList& Left, const QStringList& Right, const TDiffOptions& Options);
  // A result is still to come for the current texts.
  bool IsPending() const { return FStale; }
  // The items describe the current texts again (a result was installed, or
  // the contents were replaced).
  void MarkCurrent() { FStale = false; }
  // The newest job was begun on the current contents (no replacement since).
  bool NewestJobIsCurrent() const { return FNewestJobId == FJobNumber; }
  int NewestJobId() const { return FNewestJobId; }
  // Waits for the newest job (or runs it here when no worker has taken it
  // yet); nothing when it failed.
  std::optional<TDiffItems> WaitForNewest();
  // The contents were replaced: no job of the old texts is wanted any more,
  // nor a result held back.
  void DropJobs();

  // A result that arrived while a command ran, held until its end.
  void HoldBack(const TDiffItems& Items, int JobId) { FHeldBack.emplace(Items, JobId); }
  std::optional<std::pair<TDiffItems, int>> TakeHeldBack() { return std::exchange(FHeldBack, std::nullopt); }

  // An object on the user-interface thread that lives as long as this
  // (something queued to it is dropped when this goes).
  QObject* Context() const { return FContext.get(); }

 private:
  TDeliver FDeliver;
  TDiffEngine FEngine;
  int FJobNumber = 0;
  int FNewestJobId = 0;
  bool FStale = false;
  QFuture<std::optional<TDiffItems>> FNewestJob;
  std::optional<std::pair<TDiffItems, int>> FHeldBack;
  std::unique_ptr<QObject> FContext = std::make_unique<QObject>();
  std::shared_ptr<TResultMailbox> FMailbox = std::make_shared<TResultMailbox>();
};
