#pragma once
// A mark that this program runs, which its installer looks for.

#include <string_view>

namespace platform {

// Holds, until the process ends, a named object that says the program Name
// runs in this session (Windows: a mutex the installer opens to refuse to
// replace a running program). Nothing elsewhere.
void MarkProgramRunning(std::u16string_view Name);

}  // namespace platform
