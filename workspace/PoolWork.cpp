#include "PoolWork.h"

#include <QtGlobal>

int ProgramPoolThreads() {
  static const int Threads = [] {
    bool Ok = false;
    const int N = qEnvironmentVariableIntValue("VELMARCH_POOL_THREADS", &Ok);
    return Ok && N > 0 ? N : 0;
  }();
  return Threads;
}

void LimitPoolThreads(QThreadPool& Pool) {
  if (const int Threads = ProgramPoolThreads()) Pool.setMaxThreadCount(Threads);
}

void LimitSharedPoolThreads() { LimitPoolThreads(*QThreadPool::globalInstance()); }
