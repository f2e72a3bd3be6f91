#pragma once
// A comparison command that waits for something outside the user-interface
// thread (a document server, a folder walk on a worker). The workspace holds
// at most one; while it waits the window keeps painting, shows StatusText
// and may Cancel it. The command reports its result through a callback it was
// given, from the event loop; once cancelled or destroyed it reports nothing.
//
// Writing a new one: derive from TWaitingCommand, start the work in the
// constructor (a worker gets copies of what it needs and posts its result
// through a TResultMailbox), say in StatusText what is waited for, and make
// Cancel stop the work or at least drop its result. The workspace starts it
// with BeginWaiting and installs the result through its one contents step.

#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QString>

#include <memory>
#include <utility>

class TWaitingCommand {
 public:
  virtual ~TWaitingCommand() = default;
  // What the command waits for, as the status line says it; read from a timer.
  virtual QString StatusText() const = 0;
  // Stops the work (or lets it run out unseen); no result is reported after this.
  virtual void Cancel() = 0;
};

// Where a worker thread queues its result: a context object on the
// user-interface thread while its receiver lives, nothing after. The worker
// posts under the lock, and the receiver clears the pointer under it before
// the context goes, so no result is ever posted to a destroyed object.
struct TResultMailbox {
  QMutex Mutex;
  QObject* Context = nullptr;

  // Queues Deliver to the context's thread; false when the receiver is gone.
  template <typename TDeliver>
  bool Post(TDeliver&& Deliver) {
    QMutexLocker Lock(&Mutex);
    if (!Context) return false;
    QMetaObject::invokeMethod(Context, std::forward<TDeliver>(Deliver), Qt::QueuedConnection);
    return true;
  }
  void Close() {
    QMutexLocker Lock(&Mutex);
    Context = nullptr;
  }
};
