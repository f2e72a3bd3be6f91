/*
 * Asks for the application-data folder once and looks up the executable's folder only when that is
 * empty.
 */
#include "AppDataFolder.h"

namespace platform {

std::u16string SettingsBaseFolder() {
  std::u16string base = AppDataFolder();
  return base.empty() ? ExecutableFolder() : base;
}

}  // namespace platform
