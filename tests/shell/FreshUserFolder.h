#pragma once
// Every test starts as a new user: APPDATA points at an empty temporary
// folder, so the settings file and the language value one test leaves behind
// never reach the next, nor the real user's.

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class TFreshUserFolder : public testing::EmptyTestEventListener {
 public:
  void OnTestStart(const testing::TestInfo&) override {
    FFolder = std::make_unique<QTemporaryDir>();
    qputenv("APPDATA", FFolder->path().toLocal8Bit());
  }
  void OnTestEnd(const testing::TestInfo&) override {}

  // Installs the listener; call after InitGoogleTest.
  static void Install() { testing::UnitTest::GetInstance()->listeners().Append(new TFreshUserFolder); }

 private:
  std::unique_ptr<QTemporaryDir> FFolder;
};
