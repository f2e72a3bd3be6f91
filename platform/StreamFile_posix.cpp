#include "StreamFile.h"

#include "LongPath_posix.h"
#include "NativeText_posix.h"
#include "SharedReadFile.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace platform {

PathKind KindOfPath(std::u16string_view Path) {
  // O_PATH opens without reading, so a pipe's open does not wait for a writer.
  const int Fd = detail::OpenAnyLength(detail::FileNameToBytes(Path), O_PATH | O_CLOEXEC);
  if (Fd < 0) return PathKind::Missing;
  struct stat Info {};
  const bool Known = fstat(Fd, &Info) == 0;
  close(Fd);
  if (!Known) return PathKind::Other;
  if (S_ISREG(Info.st_mode)) return PathKind::Regular;
  if (S_ISDIR(Info.st_mode)) return PathKind::Folder;
  if (S_ISFIFO(Info.st_mode)) return PathKind::Pipe;
  if (S_ISSOCK(Info.st_mode)) return PathKind::Socket;
  if (S_ISCHR(Info.st_mode) || S_ISBLK(Info.st_mode)) {
    struct stat Null {};
    const bool IsNull = S_ISCHR(Info.st_mode) && stat("/dev/null", &Null) == 0 && S_ISCHR(Null.st_mode) &&
                        Null.st_rdev == Info.st_rdev;
    return IsNull ? PathKind::NullDevice : PathKind::Device;
  }
  return PathKind::Other;
}

StreamKind StreamKindOf(std::u16string_view Path) {
  // Only the null device: other devices (a terminal, /dev/zero) may never end.
  switch (KindOfPath(Path)) {
    case PathKind::Pipe: return StreamKind::Pipe;
    case PathKind::NullDevice: return StreamKind::NullDevice;
    default: return StreamKind::None;
  }
}

StreamReadResult ReadWholeStream(std::u16string_view Path, std::string& Bytes, int WaitMs,
                                 const std::atomic<bool>* Cancelled) {
  // Opened without waiting: a FIFO's plain open would block until a writer comes.
  const int Fd = detail::OpenAnyLength(detail::FileNameToBytes(Path), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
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
