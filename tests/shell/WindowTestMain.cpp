// The window tests run real widgets on Qt's offscreen platform.
#include "Application.h"

#include "FreshUserFolder.h"
#include "TestOs.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" VELMARCH_FIXTURES_DIR "/shell/offscreen-dpr1.json");
  TApplication Application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  TFreshUserFolder::Install();
  return testos::EndAfterTests(RUN_ALL_TESTS());
}
