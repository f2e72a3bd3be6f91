// Windows: a static verb under HKEY_CURRENT_USER\Software\Classes, for files
// (*) and folders (Directory), with the left side's name in its label.
#include "ExplorerVerb.h"

#include "WideText_win.h"

#include <string>

namespace platform {

namespace {

bool WriteString(HKEY Key, const wchar_t* Name, const std::wstring& Value) {
  return RegSetValueExW(Key, Name, 0, REG_SZ, reinterpret_cast<const BYTE*>(Value.c_str()),
                        static_cast<DWORD>((Value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

// Creates (or opens) HKCU\<Path> and sets its values; the key is closed again.
template <typename F>
bool WithKey(const std::wstring& Path, F&& Write) {
  HKEY Key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, Path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &Key, nullptr) !=
      ERROR_SUCCESS)
    return false;
  const bool Written = Write(Key);
  RegCloseKey(Key);
  return Written;
}

}  // namespace

bool RegisterCompareToLeftVerb(std::u16string_view Label, std::u16string_view Program) {
  const std::wstring Exe = detail::Wide(Program);
  const std::wstring Command = L"\"" + Exe + L"\" --compare-to-left \"%1\"";
  bool Written = true;
  for (const wchar_t* Class : {L"*", L"Directory"}) {
    const std::wstring Verb = std::wstring(L"Software\\Classes\\") + Class + L"\\shell\\Velmarch.CompareToLeft";
    Written = WithKey(Verb,
                      [&](HKEY Key) {
                        return WriteString(Key, L"MUIVerb", detail::Wide(Label)) &&
                               WriteString(Key, L"Icon", L"\"" + Exe + L"\",0") &&
                               WriteString(Key, L"MultiSelectModel", L"Single");
                      }) &&
              WithKey(Verb + L"\\command", [&](HKEY Key) { return WriteString(Key, nullptr, Command); }) && Written;
  }
  return Written;
}

}  // namespace platform
