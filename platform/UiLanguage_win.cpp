#include "UiLanguage.h"

#include <windows.h>

namespace platform {

unsigned SystemUiLanguageId() { return GetUserDefaultUILanguage(); }

}  // namespace platform
