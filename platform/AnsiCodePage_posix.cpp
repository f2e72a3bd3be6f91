// Portable ANSI code page: Windows-1252. (Stub until the codec lands.)
#include "AnsiCodePage.h"

namespace platform {

std::u16string AnsiDecode(std::string_view Bytes) {
  std::u16string out;
  out.reserve(Bytes.size());
  for (unsigned char c : Bytes) out.push_back(char16_t(c));
  return out;
}

std::string AnsiEncode(std::u16string_view Text) {
  std::string out;
  out.reserve(Text.size());
  for (char16_t c : Text) out.push_back(c < 0x100 ? char(c) : '?');
  return out;
}

}  // namespace platform
