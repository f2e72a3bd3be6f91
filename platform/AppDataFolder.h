#pragma once
// Where the per-user settings folder lives.

#include <string>

namespace platform {

// The per-user application-data folder: the APPDATA environment variable on
// Windows; elsewhere APPDATA when set, else $XDG_CONFIG_HOME, else ~/.config.
// Empty when none of them is set.
std::u16string AppDataFolder();

// The folder that holds the running executable (no trailing delimiter).
std::u16string ExecutableFolder();

// The base of the settings folder: AppDataFolder(), or ExecutableFolder()
// when that is empty.
std::u16string SettingsBaseFolder();

}  // namespace platform
