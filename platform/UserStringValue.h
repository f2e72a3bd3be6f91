#pragma once
// A per-user string value: on Windows the registry value Name under
// HKEY_CURRENT_USER\Software\<Title>; elsewhere the file
// <AppDataFolder()>/<Title>/values/<Name> holding the value as UTF-8.

#include <string>
#include <string_view>

namespace platform {

enum class UserValueRead {
  Found,      // Value holds the string
  Absent,     // no such key or value (or it cannot be opened)
  NotAString  // the value exists but holds another type; callers ignore it
};

// Reads the value without creating anything. Value changes only when Found.
UserValueRead ReadUserStringValue(std::u16string_view Title, std::u16string_view Name, std::u16string& Value);

// Writes the value, creating the key (folder) when missing. False when the
// key cannot be opened or the value cannot be written.
bool WriteUserStringValue(std::u16string_view Title, std::u16string_view Name, std::u16string_view Value);

}  // namespace platform
