// The tests' entry with an application object, for tests that run an event loop.
#include "PoolWork.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  QCoreApplication Application(argc, argv);
  LimitSharedPoolThreads();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
