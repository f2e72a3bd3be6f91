// The tests' entry without an application object; the pool is sized as the
// program sizes it (VELMARCH_POOL_THREADS), and made here, on the main thread.
#include "PoolWork.h"
#include "TestOs.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  LimitSharedPoolThreads();
  ::testing::InitGoogleTest(&argc, argv);
  // Under Wine the process hung at its exit, after every test, joining the
  // pool's threads while its DLLs were unloaded: there it ends at once.
  return testos::EndAfterTests(RUN_ALL_TESTS());
}
