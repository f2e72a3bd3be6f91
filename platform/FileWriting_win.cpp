#include "FileWriting.h"

namespace platform {

bool NativeLineEndIsCrLf() { return true; }

void KeepRunningPastFileSizeLimit() {}

}  // namespace platform
