// The tests' entry with an application object, for tests that run an event loop.
#include "PoolWork.h"
#include "TestOs.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  QCoreApplication Application(argc, argv);
  LimitSharedPoolThreads();
  ::testing::InitGoogleTest(&argc, argv);
  return testos::EndAfterTests(RUN_ALL_TESTS());
}
