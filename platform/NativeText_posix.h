#pragma once
// Portable half only: UTF-16 text at the platform edge, UTF-8 bytes to the OS.

#include <string>
#include <string_view>

namespace platform::detail {

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view Text);

// UTF-8 to UTF-16. Ill-formed input clears *Valid (when given) and decodes
// each bad byte as U+FFFD.
std::u16string FromUtf8(std::string_view Bytes, bool* Valid = nullptr);

// A file name's bytes as UTF-16 that keeps them all: valid UTF-8 is decoded,
// and each byte that is not is kept as U+DC80 + (byte - 0x80), an unpaired
// low surrogate that valid text never holds. FileNameToBytes reverses it, so
// a name read from a folder opens the same file again.
std::u16string FileNameFromBytes(std::string_view Bytes);
std::string FileNameToBytes(std::u16string_view Name);

// The text of an errno value.
std::u16string ErrnoText(int Error);

// The value of an environment variable; empty when unset.
std::string EnvironmentValue(const char* Name);

}  // namespace platform::detail
