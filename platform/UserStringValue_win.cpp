// Windows: a string value under HKEY_CURRENT_USER\Software\<Title>.
#include "UserStringValue.h"

#include "WideText_win.h"

#include <vector>

namespace platform {

namespace {

std::wstring KeyPath(std::u16string_view Title) { return L"Software\\" + detail::Wide(Title); }

class RegistryKey {
 public:
  explicit RegistryKey(HKEY Key = nullptr) : FKey(Key) {}
  ~RegistryKey() {
    if (FKey) RegCloseKey(FKey);
  }
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;
  HKEY* Out() { return &FKey; }
  HKEY Get() const { return FKey; }

 private:
  HKEY FKey;
};

}  // namespace

UserValueRead ReadUserStringValue(std::u16string_view Title, std::u16string_view Name, std::u16string& Value) {
  RegistryKey key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, KeyPath(Title).c_str(), 0, KEY_QUERY_VALUE, key.Out()) != ERROR_SUCCESS)
    return UserValueRead::Absent;
  const std::wstring name = detail::Wide(Name);
  // The value may change between the size query and the read; try again then.
  for (int attempt = 0; attempt < 4; ++attempt) {
    DWORD type = 0, size = 0;
    LSTATUS status = RegQueryValueExW(key.Get(), name.c_str(), nullptr, &type, nullptr, &size);
    if (status == ERROR_FILE_NOT_FOUND) return UserValueRead::Absent;
    if (status != ERROR_SUCCESS) return UserValueRead::Absent;
    if (type != REG_SZ && type != REG_EXPAND_SZ) return UserValueRead::NotAString;
    std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
    DWORD bytes = DWORD(buffer.size() * sizeof(wchar_t));
    status = RegQueryValueExW(key.Get(), name.c_str(), nullptr, &type,
                              reinterpret_cast<BYTE*>(buffer.data()), &bytes);
    if (status == ERROR_MORE_DATA) continue;
    if (status != ERROR_SUCCESS) return UserValueRead::Absent;
    if (type != REG_SZ && type != REG_EXPAND_SZ) return UserValueRead::NotAString;
    // The stored data need not end in a terminator, and may hold several.
    std::size_t length = bytes / sizeof(wchar_t);
    while (length > 0 && buffer[length - 1] == L'\0') --length;
    Value = detail::FromWide(buffer.data(), length);
    return UserValueRead::Found;
  }
  return UserValueRead::Absent;
}

bool WriteUserStringValue(std::u16string_view Title, std::u16string_view Name, std::u16string_view Value) {
  RegistryKey key;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, KeyPath(Title).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE,
                      nullptr, key.Out(), nullptr) != ERROR_SUCCESS)
    return false;
  const std::wstring name = detail::Wide(Name);
  const std::wstring value = detail::Wide(Value);
  const DWORD bytes = DWORD((value.size() + 1) * sizeof(wchar_t));
  return RegSetValueExW(key.Get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), bytes) ==
         ERROR_SUCCESS;
}

}  // namespace platform
