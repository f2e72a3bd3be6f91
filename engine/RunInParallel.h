#pragma once
// Runs two independent jobs, the first on a second thread when asked to.
// Falls back to running both here when no thread can be started; an
// exception of either job reaches the caller after both have ended.

#include <exception>
#include <system_error>
#include <thread>
#include <utility>

template <class TFirst, class TSecond>
void RunInParallel(bool Parallel, TFirst&& First, TSecond&& Second) {
  if (!Parallel) {
    First();
    Second();
    return;
  }
  std::exception_ptr FirstError;
  std::thread Worker;
  try {
    Worker = std::thread([&] {
      try {
        First();
      } catch (...) {
        FirstError = std::current_exception();
      }
    });
  } catch (const std::system_error&) {
    First();
    Second();
    return;
  }
  try {
    Second();
  } catch (...) {
    Worker.join();
    throw;
  }
  Worker.join();
  if (FirstError) std::rethrow_exception(FirstError);
}
