/*
 * Writes the bell byte straight to standard error, so redirected output never receives it.
 */
#include "Beep.h"

#include <unistd.h>

namespace platform {

void ExclamationBeep() {
  if (isatty(STDERR_FILENO)) {
    // A failed write is ignored; the named result only avoids an unused-result warning.
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, "\a", 1);
  }
}

}  // namespace platform
