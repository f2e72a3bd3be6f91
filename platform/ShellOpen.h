#pragma once
// Opening a web address or starting a file through the system's shell.

#include <string_view>

namespace platform {

// Windows: the shell's "open" verb with a normal window (ShellExecuteW).
// Elsewhere: xdg-open, started directly with Target as its only argument (no
// shell command line, so nothing in Target can change what runs). A Target
// that is empty or begins with '-' (it would read as an option) is refused.
// True when the shell accepted the request.
bool ShellOpen(std::u16string_view Target);

}  // namespace platform
