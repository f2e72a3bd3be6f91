#include "ShellOpen.h"

#include "NativeText_posix.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>
#include <thread>

extern char** environ;

namespace platform {

bool ShellOpen(std::u16string_view Target) {
  if (Target.empty() || Target.front() == u'-') return false;
  const std::string target = detail::ToUtf8(Target);
  if (target.find('\0') != std::string::npos) return false;
  std::string program = "xdg-open";
  char* argv[] = {program.data(), const_cast<char*>(target.c_str()), nullptr};
  pid_t child = 0;
  if (posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  // Reap the opener when it ends, without making the caller wait for it.
  std::thread([child] {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

}  // namespace platform
