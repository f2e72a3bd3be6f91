// The tests' entry without an application object; the pool is sized as the
// program sizes it (VELMARCH_POOL_THREADS).
#include "PoolWork.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  LimitSharedPoolThreads();
  ::testing::InitGoogleTest(&argc, argv);
  const int Result = RUN_ALL_TESTS();
  // The pool's threads end here, while the process runs: left to the static
  // destructors at exit, Windows joins them under the loader lock and hangs.
  // (None is left when a test's application object took it away.)
  if (QThreadPool* Pool = QThreadPool::globalInstance()) Pool->waitForDone();
  return Result;
}
