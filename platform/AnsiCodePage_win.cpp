// Windows ANSI code page: the system's active code page (CP_ACP).
//
// Decoding passes no MB_ERR_INVALID_CHARS: every byte sequence decodes, as the
// ANSI encoding never fails. Encoding keeps the system's best-fit mapping, so a
// character the code page lacks becomes its closest equivalent or the default
// character.
#include "AnsiCodePage.h"

#include <windows.h>

#include <climits>
#include <stdexcept>

namespace platform {

std::u16string AnsiDecode(std::string_view Bytes) {
  if (Bytes.empty()) return {};
  if (Bytes.size() > std::size_t(INT_MAX)) throw std::length_error("text too long for the ANSI code page");
  const int inLength = int(Bytes.size());
  const int outLength = MultiByteToWideChar(CP_ACP, 0, Bytes.data(), inLength, nullptr, 0);
  if (outLength <= 0) return {};
  std::u16string out(std::size_t(outLength), u'\0');
  MultiByteToWideChar(CP_ACP, 0, Bytes.data(), inLength, reinterpret_cast<wchar_t*>(out.data()), outLength);
  return out;
}

std::string AnsiEncode(std::u16string_view Text) {
  if (Text.empty()) return {};
  if (Text.size() > std::size_t(INT_MAX)) throw std::length_error("text too long for the ANSI code page");
  const auto* in = reinterpret_cast<const wchar_t*>(Text.data());
  const int inLength = int(Text.size());
  const int outLength = WideCharToMultiByte(CP_ACP, 0, in, inLength, nullptr, 0, nullptr, nullptr);
  if (outLength <= 0) return {};
  std::string out(std::size_t(outLength), '\0');
  WideCharToMultiByte(CP_ACP, 0, in, inLength, out.data(), outLength, nullptr, nullptr);
  return out;
}

}  // namespace platform
