#include "FileWriting.h"

#include <csignal>

namespace platform {

bool NativeLineEndIsCrLf() { return false; }

void KeepRunningPastFileSizeLimit() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace platform
