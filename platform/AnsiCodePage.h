#pragma once
// The ANSI code page: the system's active legacy code page on Windows,
// Windows-1252 elsewhere. Decoding never fails; every byte value decodes.

#include <string>
#include <string_view>

namespace platform {

// Bytes in the ANSI code page to UTF-16.
std::u16string AnsiDecode(std::string_view Bytes);

// UTF-16 to bytes in the ANSI code page; characters the code page lacks
// become the code page's default character ('?').
std::string AnsiEncode(std::u16string_view Text);

}  // namespace platform
