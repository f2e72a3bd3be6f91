// The preferences tests run inside a core application (Qt's translators and
// the executable's folder need one) with the per-user store in a temporary
// folder.
#include "TestOs.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char* argv[]) {
  QTemporaryDir UserFolder;
  qputenv("APPDATA", UserFolder.path().toLocal8Bit());
  // On Windows the values are in the registry: the real user's stay aside.
  const testos::TUserValueSandbox Language(QStringLiteral("Velmarch"), QStringLiteral("CurrentLanguage"));
  const testos::TUserValueSandbox Update(QStringLiteral("Velmarch"), QStringLiteral("UpdateServer"));
  const testos::TUserValueSandbox Tika(QStringLiteral("Velmarch"), QStringLiteral("TikaServer"));
  QCoreApplication Application(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Velmarch"));
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
