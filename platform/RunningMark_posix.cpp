#include "RunningMark.h"

namespace platform {

void MarkProgramRunning(std::u16string_view) {}

}  // namespace platform
