#include "TestOs.h"

#include <filesystem>
#include <system_error>

namespace testos {

QString MakeSymbolicLink(const QString& Target, const QString& Link) {
  const std::filesystem::path TargetPath(Target.toStdU16String());
  const std::filesystem::path LinkPath(Link.toStdU16String());
  std::error_code Error;
  if (std::filesystem::is_directory(TargetPath, Error))
    std::filesystem::create_directory_symlink(TargetPath, LinkPath, Error);
  else
    std::filesystem::create_symlink(TargetPath, LinkPath, Error);
  return Error ? QString::fromStdString(Error.message()) : QString();
}

}  // namespace testos
