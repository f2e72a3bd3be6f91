#include "CommandLine.h"

#include <cstdio>

namespace platform {

std::vector<std::u16string> WideCommandLineArguments() { return {}; }

bool WriteStandardText(StandardStream Stream, std::string_view Utf8) {
  std::FILE* File = Stream == StandardStream::Output ? stdout : stderr;
  return std::fwrite(Utf8.data(), 1, Utf8.size(), File) == Utf8.size() && std::fflush(File) == 0;
}

void AttachParentConsole() {}

}  // namespace platform
