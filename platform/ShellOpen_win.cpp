#include "ShellOpen.h"

#include "WideText_win.h"

#include <shellapi.h>

namespace platform {

bool ShellOpen(std::u16string_view Target) {
  if (Target.empty()) return false;
  const std::wstring target = detail::Wide(Target);
  const auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, L"open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  return result > 32;  // values up to 32 are errors
}

}  // namespace platform
