#pragma once
// The "Compare to <name> (left side)" entry of Explorer's context menu, which
// "Select Left Side for Velmarch" adds for the user once a left side is chosen.

#include <string_view>

namespace platform {

// Windows: registers, for the current user, a context-menu verb on files and
// folders that is labelled Label and runs
//   "<Program>" --compare-to-left "%1"
// (Explorer passes the item quoted; no shell reads the command line). The
// installer's uninstaller removes it again. Elsewhere nothing is registered.
// False when the registry could not be written.
bool RegisterCompareToLeftVerb(std::u16string_view Label, std::u16string_view Program);

}  // namespace platform
