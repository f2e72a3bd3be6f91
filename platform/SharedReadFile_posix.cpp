#include "SharedReadFile.h"

#include "LongPath_posix.h"
#include "NativeText_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

ReadFileResult Failure(ReadFileStatus Status, int Error) { return {Status, detail::ErrnoText(Error)}; }

}  // namespace

// POSIX opening never locks other programs out, so every kind of sharing holds.
ReadFileResult ReadWholeFileShared(std::u16string_view Path, std::string& Bytes) {
  const int fd = detail::OpenAnyLength(detail::FileNameToBytes(Path), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Failure(ReadFileStatus::OpenFailed, errno);

  ReadFileResult result;
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    result = Failure(ReadFileStatus::ReadFailed, errno);
  } else if (S_ISDIR(info.st_mode)) {
    result = Failure(ReadFileStatus::OpenFailed, EISDIR);
  } else if (std::uint64_t(info.st_size) > kMaxWholeFileSize) {
    result = Failure(ReadFileStatus::TooLarge, EFBIG);
  } else {
    std::string bytes;
    bytes.reserve(std::size_t(info.st_size));
    char chunk[1 << 16];
    // Read to the end: the size is a hint (a writer may change it; pipes and
    // /proc files report none).
    for (;;) {
      const ssize_t n = read(fd, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        result = Failure(ReadFileStatus::ReadFailed, errno);
        break;
      }
      if (n == 0) break;
      if (bytes.size() + std::size_t(n) > kMaxWholeFileSize) {
        result = Failure(ReadFileStatus::TooLarge, EFBIG);
        break;
      }
      bytes.append(chunk, std::size_t(n));
    }
    if (result.Status == ReadFileStatus::Ok) Bytes = std::move(bytes);
  }
  close(fd);
  return result;
}

ReadFileResult ReadFileStartShared(std::u16string_view Path, std::size_t Count, std::string& Bytes) {
  const int fd = detail::OpenAnyLength(detail::FileNameToBytes(Path), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Failure(ReadFileStatus::OpenFailed, errno);
  ReadFileResult result;
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    result = Failure(ReadFileStatus::OpenFailed, EISDIR);
  } else {
    std::string bytes(Count, '\0');
    std::size_t got = 0;
    while (got < Count) {
      const ssize_t n = read(fd, bytes.data() + got, Count - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        result = Failure(ReadFileStatus::ReadFailed, errno);
        break;
      }
      if (n == 0) break;
      got += std::size_t(n);
    }
    if (result.Status == ReadFileStatus::Ok) {
      bytes.resize(got);
      Bytes = std::move(bytes);
    }
  }
  close(fd);
  return result;
}

}  // namespace platform
