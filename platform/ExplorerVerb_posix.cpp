// Elsewhere the file manager has no such menu entry to register.
#include "ExplorerVerb.h"

namespace platform {

bool RegisterCompareToLeftVerb(std::u16string_view, std::u16string_view) { return true; }

}  // namespace platform
