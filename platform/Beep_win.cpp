/*
 * Hands the sound to MessageBeep, which plays it asynchronously; its result is ignored.
 */
#include "Beep.h"

#include <windows.h>

namespace platform {

void ExclamationBeep() { MessageBeep(MB_ICONEXCLAMATION); }

}  // namespace platform
