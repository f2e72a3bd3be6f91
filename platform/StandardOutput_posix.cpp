#include "StandardOutput.h"

namespace platform {

void WriteStandardOutputAsBytes() {}

}  // namespace platform
