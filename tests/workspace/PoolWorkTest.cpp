// Work shared out on the pool: from a task of a pool whose only thread it
// holds, every item still runs once, and an item's error reaches the caller.
#include "PoolWork.h"

#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace {

class PoolWorkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FThreads = Pool().maxThreadCount();
    Pool().setMaxThreadCount(1);
  }
  void TearDown() override {
    Pool().waitForDone();
    Pool().setMaxThreadCount(FThreads);
  }
  static QThreadPool& Pool() { return *QThreadPool::globalInstance(); }

 private:
  int FThreads = 0;
};

TEST_F(PoolWorkTest, NestedInsideTheOnlyPoolThreadEveryItemRunsOnce) {
  std::vector<std::atomic<int>> Runs(1000);
  std::atomic<bool> Finished{false};
  Pool().start([&] {
    // Each item shares out work of its own again.
    ForEachOnPool(10, [&](std::size_t Outer) {
      ForEachOnPool(100, [&](std::size_t Inner) { ++Runs[Outer * 100 + Inner]; });
    });
    Finished = true;
  });
  ASSERT_TRUE(Pool().waitForDone(30000));
  EXPECT_TRUE(Finished);
  for (std::size_t I = 0; I < Runs.size(); ++I) EXPECT_EQ(Runs[I].load(), 1) << I;
}

TEST_F(PoolWorkTest, AnItemsErrorReachesTheCallerAfterTheOthersRan) {
  Pool().setMaxThreadCount(2);
  std::atomic<int> Ran{0};
  const auto Work = [&](std::size_t I) {
    if (I == 3) throw std::runtime_error("item 3");
    ++Ran;
  };
  EXPECT_THROW(ForEachOnPool(50, Work), std::runtime_error);
  EXPECT_EQ(Ran.load(), 49);
  ForEachOnPool(0, Work);  // nothing to do
  EXPECT_EQ(Ran.load(), 49);
}

}  // namespace
