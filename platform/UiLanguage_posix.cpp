#include "UiLanguage.h"

#include "NativeText_posix.h"

namespace platform {

unsigned SystemUiLanguageId() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const std::string value = detail::EnvironmentValue(variable);
    if (!value.empty()) return PrimaryLanguageForLocaleName(value);
  }
  return 0;
}

}  // namespace platform
