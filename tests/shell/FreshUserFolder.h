#pragma once
// Every test starts as a new user: APPDATA points at an empty temporary
// folder, and on Windows the program's registry values are kept aside, so
// the settings file and the language value one test leaves behind never
// reach the next, nor the real user's.

#include "TestOs.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class TFreshUserFolder : public testing::EmptyTestEventListener {
 public:
  void OnTestStart(const testing::TestInfo&) override {
    FFolder = std::make_unique<QTemporaryDir>();
    qputenv("APPDATA", FFolder->path().toLocal8Bit());
    for (const char* Name : {"CurrentLanguage", "UpdateServer", "TikaServer"})
      FValues.push_back(std::make_unique<testos::TUserValueSandbox>(QStringLiteral("Velmarch"), QLatin1String(Name)));
  }
  void OnTestEnd(const testing::TestInfo&) override { FValues.clear(); }

  // Installs the listener; call after InitGoogleTest.
  static void Install() { testing::UnitTest::GetInstance()->listeners().Append(new TFreshUserFolder); }

 private:
  std::unique_ptr<QTemporaryDir> FFolder;
  std::vector<std::unique_ptr<testos::TUserValueSandbox>> FValues;
};
