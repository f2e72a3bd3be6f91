#pragma once
// One command at a time. The runner counts the comparison commands running
// on this thread and holds the one command that waits (a document server, a
// folder walk, a side read on a worker); meanwhile every other command that
// would read or change the contents is refused with a beep or deferred by its
// caller. It tells the view when that state changes.

#include "WaitingCommand.h"
#include "WorkspaceView.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class TCommandRunner {
 public:
  // WhenIdle runs each time the last running command ends, before the view hears of it.
  TCommandRunner(IWorkspaceView& View, std::function<void()> WhenIdle);
  ~TCommandRunner();
  TCommandRunner(const TCommandRunner&) = delete;
  TCommandRunner& operator=(const TCommandRunner&) = delete;

  bool IsRunning() const { return FDepth > 0 || FWaiting != nullptr; }
  bool IsWaiting() const { return FWaiting != nullptr; }
  // What the waiting command waits for, as the status line says it; empty when none waits.
  QString WaitingStatus() const { return FWaiting ? FWaiting->StatusText() : QString(); }
  // The status line as it stood before the waiting command began.
  const QString& StatusBeforeWaiting() const { return FStatusBeforeWaiting; }

  // The refusal rule: while a command runs, another is refused with a beep (true).
  bool Refused();

  // The waiting command: begun (busy cursor, status, Cancel enabled), then
  // ended by its result (Finish runs the result's steps inside the command,
  // with their errors shown) or by Cancel, which puts the status line back.
  void BeginWaiting(std::unique_ptr<TWaitingCommand> Command);
  void FinishWaiting(const std::function<void()>& Finish);
  void CancelWaiting();
  // The workspace goes: the waiting command ends unseen, nothing is told.
  void CancelAtExit();

  // Counts a comparison command as running for its lifetime.
  class TScope {
   public:
    explicit TScope(TCommandRunner& Runner) : R(Runner) {
      ++R.FDepth;
      R.StateChanged();
    }
    ~TScope() {
      --R.FDepth;
      R.StateChanged();
    }
    TScope(const TScope&) = delete;
    TScope& operator=(const TScope&) = delete;

   private:
    TCommandRunner& R;
  };

 private:
  void StopWaiting();
  void StateChanged();

  IWorkspaceView& FView;
  std::function<void()> FWhenIdle;
  // The depth of running comparison commands on this thread, the waiting
  // command, the status line before it began, one that ended and goes from
  // the event loop's next turn, and the last state the view was told of.
  int FDepth = 0;
  std::unique_ptr<TWaitingCommand> FWaiting;
  QString FStatusBeforeWaiting;
  std::unique_ptr<TWaitingCommand> FRetired;
  bool FToldRunning = false;
  // Where the retirement is queued to; what is still queued goes with it.
  std::unique_ptr<QObject> FContext;
};
