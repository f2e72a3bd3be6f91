#include "StreamFile.h"

#include "NativeText_posix.h"
#include "SharedReadFile.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace platform {

StreamKind StreamKindOf(std::u16string_view Path) {
  if (Path.empty()) return StreamKind::None;
  struct stat Info {};
  if (stat(detail::ToUtf8(Path).c_str(), &Info) != 0) return StreamKind::None;
  if (S_ISFIFO(Info.st_mode)) return StreamKind::Pipe;
  if (S_ISCHR(Info.st_mode)) {
    // Only the null device: other devices (a terminal, /dev/zero) may never end.
    struct stat Null {};
    if (stat("/dev/null", &Null) == 0 && S_ISCHR(Null.st_mode) && Null.st_rdev == Info.st_rdev)
      return StreamKind::NullDevice;
  }
  return StreamKind::None;
}

StreamReadResult ReadWholeStream(std::u16string_view Path, std::string& Bytes, int WaitMs,
                                 const std::atomic<bool>* Cancelled) {
  // Opened without waiting: a FIFO's plain open would block until a writer comes.
  const int Fd = open(detail::ToUtf8(Path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (Fd < 0) return {StreamReadStatus::OpenFailed, detail::ErrnoText(errno)};
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(WaitMs);
  std::string Read;
  bool Started = false;
  StreamReadResult Result;
  char Chunk[1 << 16];
  for (;;) {
    if (Cancelled && Cancelled->load()) {
      Result.Status = StreamReadStatus::Cancelled;
      break;
    }
    if (!Started && std::chrono::steady_clock::now() >= Deadline) {
      Result.Status = StreamReadStatus::NoWriter;
      break;
    }
    // Short slices, so that a cancel or the deadline is seen soon. Before a
    // writer has come, poll reports nothing (a read would report the end).
    pollfd Wait{Fd, POLLIN, 0};
    const int Ready = poll(&Wait, 1, 100);
    if (Ready < 0 && errno == EINTR) continue;
    if (Ready < 0) {
      Result = {StreamReadStatus::ReadFailed, detail::ErrnoText(errno)};
      break;
    }
    if (Ready == 0) continue;
    const ssize_t N = read(Fd, Chunk, sizeof Chunk);
    if (N < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (N < 0) {
      Result = {StreamReadStatus::ReadFailed, detail::ErrnoText(errno)};
      break;
    }
    Started = true;
    if (N == 0) break;
    if (Read.size() + std::size_t(N) > kMaxWholeFileSize) {
      Result = {StreamReadStatus::TooLarge, detail::ErrnoText(EFBIG)};
      break;
    }
    Read.append(Chunk, std::size_t(N));
  }
  close(Fd);
  if (Result.Status == StreamReadStatus::Ok) Bytes = std::move(Read);
  return Result;
}

}  // namespace platform
