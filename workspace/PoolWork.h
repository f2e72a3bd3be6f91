#pragma once
// Work shared out on the program's thread pool without ever waiting for a
// pool thread that has not started, and the pool's size as the environment
// asks for it.

#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>

// VELMARCH_POOL_THREADS, read once: the most threads a pool of the program
// runs (0 when unset or not a positive number: the pool's own choice).
int ProgramPoolThreads();

// Holds Pool to ProgramPoolThreads() when it is set.
void LimitPoolThreads(QThreadPool& Pool);

// At start: the shared pool held to ProgramPoolThreads().
void LimitSharedPoolThreads();

// Runs Work(0 .. Count-1) on the calling thread and on up to MaxHelpers
// threads of the shared pool. The calling thread takes items too and waits
// only for items a helper has already taken, so it never waits for a pool
// thread that has not started: this may run on a pool thread, with every
// other one busy. The first exception of an item reaches the caller once
// every taken item ended.
template <class TWork>
void ForEachOnPool(std::size_t Count, TWork&& Work, std::size_t MaxHelpers = SIZE_MAX) {
  struct TState {
    std::atomic<std::size_t> Next{0};
    std::size_t Done = 0;
    std::mutex Lock;
    std::condition_variable AllDone;
    std::exception_ptr Error;
  };
  if (Count == 0) return;
  const auto State = std::make_shared<TState>();
  auto* Shared = &Work;
  // An item once taken is finished before Done reaches Count, and the caller
  // stays until then, so Work is alive whenever a helper touches it.
  const auto Drain = [State, Shared, Count] {
    for (;;) {
      const std::size_t I = State->Next.fetch_add(1);
      if (I >= Count) return;
      std::exception_ptr Error;
      try {
        (*Shared)(I);
      } catch (...) {
        Error = std::current_exception();
      }
      const std::lock_guard Guard(State->Lock);
      if (Error && !State->Error) State->Error = Error;
      if (++State->Done == Count) State->AllDone.notify_all();
    }
  };
  QThreadPool* Pool = QThreadPool::globalInstance();
  const std::size_t Helpers = std::min({Count - 1, MaxHelpers, std::size_t(std::max(1, Pool->maxThreadCount()))});
  // Helpers are queued; one that starts after every item was taken finds
  // none left and ends. (With tryStart instead, the folder suite crashed
  // under Wine as a walk's own thread ended; with start it does not.)
  for (std::size_t H = 0; H < Helpers; ++H) Pool->start(QRunnable::create(Drain));
  Drain();
  std::unique_lock Guard(State->Lock);
  State->AllDone.wait(Guard, [&] { return State->Done == Count; });
  if (State->Error) std::rethrow_exception(State->Error);
}
