#pragma once
// Where a background re-comparison queues its result: the workspace's context
// object while the workspace lives, nothing after. The worker posts under the
// lock, and the workspace clears the pointer under it before the context goes,
// so no result is ever posted to a destroyed object.

#include <QMutex>
#include <QObject>

struct TRecomputeMailbox {
  QMutex Mutex;
  QObject* Context = nullptr;
};
