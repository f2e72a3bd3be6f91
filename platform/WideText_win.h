#pragma once
// Windows half only: UTF-16 text at the platform edge is wchar_t text to Win32.

#include <windows.h>

#include <string>
#include <string_view>

namespace platform::detail {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Win32 wide text is UTF-16");

// A NUL-terminated wide copy of Text, for the W functions.
inline std::wstring Wide(std::u16string_view Text) {
  return std::wstring(reinterpret_cast<const wchar_t*>(Text.data()), Text.size());
}

inline std::u16string FromWide(const wchar_t* Text, std::size_t Length) {
  return std::u16string(reinterpret_cast<const char16_t*>(Text), Length);
}

inline std::u16string FromWide(const std::wstring& Text) { return FromWide(Text.data(), Text.size()); }

// Path as the system takes it at any length: absolute, with the \\?\ prefix.
std::wstring LongPath(std::u16string_view Path);

// Path as given when it is short enough for the system (so device names
// such as NUL keep their meaning), else LongPath.
std::wstring PathForSystem(std::u16string_view Path);

// The system's text for an error code, without the trailing line break.
std::u16string SystemErrorText(DWORD Error);

// The value of an environment variable; empty when unset.
std::u16string EnvironmentValue(const wchar_t* Name);

}  // namespace platform::detail
