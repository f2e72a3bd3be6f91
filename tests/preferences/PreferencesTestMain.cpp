// The preferences tests run inside a core application (Qt's translators and
// the executable's folder need one) with the per-user store in a temporary
// folder.
#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char* argv[]) {
  QTemporaryDir UserFolder;
  qputenv("APPDATA", UserFolder.path().toLocal8Bit());
  QCoreApplication Application(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Velmarch"));
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
