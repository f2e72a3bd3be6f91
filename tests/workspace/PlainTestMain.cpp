// The tests' entry without an application object; the pool is sized as the
// program sizes it (VELMARCH_POOL_THREADS).
#include "PoolWork.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  LimitSharedPoolThreads();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
