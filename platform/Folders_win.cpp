// Windows: path delimiter, APPDATA, the executable's folder, the temporary folder.
#include "AppDataFolder.h"
#include "PathText.h"
#include "TempFolder.h"
#include "WideText_win.h"

#include <vector>

namespace platform {

namespace {

std::u16string WithoutTrailingDelimiter(std::u16string Path) {
  // Keep the delimiter of a drive root ("C:\").
  while (Path.size() > 3 && (Path.back() == u'\\' || Path.back() == u'/')) Path.pop_back();
  return Path;
}

}  // namespace

char16_t PathDelimiter() { return u'\\'; }

bool FileNamesIgnoreCase() { return true; }

bool FileNamesMayHoldQuotes() { return false; }

std::u16string AppDataFolder() { return detail::EnvironmentValue(L"APPDATA"); }

std::u16string ExecutableFolder() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (int attempt = 0; attempt < 8; ++attempt) {
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
    if (length == 0) return {};
    if (length < buffer.size()) {
      std::u16string path = detail::FromWide(buffer.data(), length);
      const auto slash = path.find_last_of(u"\\/");
      return slash == std::u16string::npos ? std::u16string() : WithoutTrailingDelimiter(path.substr(0, slash + 1));
    }
    buffer.resize(buffer.size() * 4);  // truncated: try a larger buffer
  }
  return {};
}

std::u16string TempFolder() {
  wchar_t buffer[MAX_PATH + 2] = {};
  const DWORD length = GetTempPathW(DWORD(std::size(buffer)), buffer);
  if (length == 0 || length >= std::size(buffer)) return {};
  return WithoutTrailingDelimiter(detail::FromWide(buffer, length));
}

}  // namespace platform
