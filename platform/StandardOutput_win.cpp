#include "StandardOutput.h"

#include <cstdio>

#include <fcntl.h>
#include <io.h>

namespace platform {

void WriteStandardOutputAsBytes() { _setmode(_fileno(stdout), _O_BINARY); }

}  // namespace platform
