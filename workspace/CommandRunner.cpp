// The one-command-at-a-time rule and the waiting command's life.
#include "CommandRunner.h"

#include "CommandError.h"
#include "Translate.h"

#include <exception>
#include <new>

TCommandRunner::TCommandRunner(IWorkspaceView& View, std::function<void()> WhenIdle)
    : FView(View), FWhenIdle(std::move(WhenIdle)), FContext(std::make_unique<QObject>()) {}

TCommandRunner::~TCommandRunner() { CancelAtExit(); }

void TCommandRunner::CancelAtExit() {
  // A waiting command ends unseen; its worker is told to stop.
  if (FWaiting) FWaiting->Cancel();
  FWaiting.reset();
  FRetired.reset();
}

bool TCommandRunner::Refused() {
  if (!IsRunning()) return false;
  FView.Beep();
  return true;
}

void TCommandRunner::BeginWaiting(std::unique_ptr<TWaitingCommand> Command) {
  FStatusBeforeWaiting = FView.StatusText();
  FWaiting = std::move(Command);
  FView.SetCursor(TCursorKind::Busy);
  FView.SetStatusText(FWaiting->StatusText());
  FView.SetCommandEnabled(TWorkspaceCommand::CancelCommand, true);
  StateChanged();
}

void TCommandRunner::StopWaiting() {
  if (!FWaiting) return;
  FRetired = std::move(FWaiting);
  FView.SetCommandEnabled(TWorkspaceCommand::CancelCommand, false);
  FView.SetCursor(TCursorKind::Default);
}

void TCommandRunner::CancelWaiting() {
  if (!FWaiting) return;
  FWaiting->Cancel();
  StopWaiting();
  FRetired.reset();
  FView.SetStatusText(FStatusBeforeWaiting);
  StateChanged();
}

void TCommandRunner::FinishWaiting(const std::function<void()>& Finish) {
  if (!FWaiting) return;
  // Still running while its messages show. A result sets its own status
  // line; a failure leaves everything, the status line too, as before.
  const TScope Scope(*this);
  StopWaiting();
  const auto Failed = [this](const QString& Message) {
    FView.SetStatusText(FStatusBeforeWaiting);
    FView.ShowMessage(TMessageKind::Error, Message);
  };
  try {
    Finish();
  } catch (const ECommandError& Error) {
    Failed(Error.Message());
  } catch (const std::bad_alloc&) {
    Failed(Translate(QStringLiteral("Not enough memory to compare these files.")));
  } catch (const std::exception& Error) {
    Failed(QString::fromLocal8Bit(Error.what()));
  }
  // The command is the caller (its result handler) and holds what Finish
  // was given: it goes from the event loop's next turn, not from under its own feet.
  QMetaObject::invokeMethod(FContext.get(), [this] { FRetired.reset(); }, Qt::QueuedConnection);
}

void TCommandRunner::StateChanged() {
  const bool Running = IsRunning();
  if (Running == FToldRunning) return;
  FToldRunning = Running;
  if (!Running && FWhenIdle) FWhenIdle();
  FView.CommandRunningChanged(Running);
}
