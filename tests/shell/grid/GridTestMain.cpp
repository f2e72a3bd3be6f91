// The grid tests need a QApplication (fonts, widgets) on the offscreen platform.
#include "PoolWork.h"

#include <QApplication>

#include "../FreshUserFolder.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication App(argc, argv);
  LimitSharedPoolThreads();
  ::testing::InitGoogleTest(&argc, argv);
  TFreshUserFolder::Install();
  return RUN_ALL_TESTS();
}
