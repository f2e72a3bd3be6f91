// Portable: path delimiter, the per-user data folder, the executable's folder,
// the temporary folder.
#include "AppDataFolder.h"
#include "NativeText_posix.h"
#include "PathText.h"
#include "TempFolder.h"

#include <unistd.h>

#include <vector>

namespace platform {

namespace {

std::u16string WithoutTrailingDelimiter(std::u16string Path) {
  while (Path.size() > 1 && Path.back() == u'/') Path.pop_back();
  return Path;
}

}  // namespace

char16_t PathDelimiter() { return u'/'; }

bool FileNamesIgnoreCase() { return false; }

bool FileNamesMayHoldQuotes() { return true; }

std::u16string AppDataFolder() {
  using detail::EnvironmentValue;
  std::string folder = EnvironmentValue("APPDATA");
  if (folder.empty()) folder = EnvironmentValue("XDG_CONFIG_HOME");
  if (folder.empty()) {
    const std::string home = EnvironmentValue("HOME");
    if (!home.empty()) folder = home + "/.config";
  }
  return WithoutTrailingDelimiter(detail::FromUtf8(folder));
}

std::u16string ExecutableFolder() {
  std::vector<char> buffer(4096);
  const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (length <= 0 || std::size_t(length) >= buffer.size()) return {};
  std::string path(buffer.data(), std::size_t(length));
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return WithoutTrailingDelimiter(detail::FromUtf8(path.substr(0, slash + 1)));
}

std::u16string TempFolder() {
  const std::string folder = detail::EnvironmentValue("TMPDIR");
  return WithoutTrailingDelimiter(detail::FromUtf8(folder.empty() ? std::string("/tmp") : folder));
}

}  // namespace platform
