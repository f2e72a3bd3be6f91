#include "LongPath_posix.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace platform::detail {

int OpenBelow(int From, std::string_view Relative, int Flags) {
  int fd = From;
  std::size_t start = 0;
  while (start < Relative.size()) {
    std::size_t end = Relative.find('/', start);
    if (end == std::string_view::npos) end = Relative.size();
    if (end > start) {
      const std::string part(Relative.substr(start, end - start));
      const bool last = Relative.find_first_not_of('/', end) == std::string_view::npos;
      const int next = openat(fd, part.c_str(), last ? Flags : (O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      const int error = errno;
      if (fd != From) close(fd);
      if (next < 0) {
        errno = error;
        return -1;
      }
      fd = next;
    }
    start = end + 1;
  }
  return fd == From ? dup(From) : fd;
}

int OpenAnyLength(const std::string& Path, int Flags) {
  if (Path.empty()) {
    errno = ENOENT;
    return -1;
  }
  if (Path.size() < PATH_MAX) return open(Path.c_str(), Flags);
  const bool absolute = Path[0] == '/';
  const int base = open(absolute ? "/" : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (base < 0) return -1;
  const int fd = OpenBelow(base, std::string_view(Path).substr(absolute ? 1 : 0), Flags);
  const int error = errno;
  close(base);
  errno = error;
  return fd;
}

}  // namespace platform::detail
