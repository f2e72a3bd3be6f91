#pragma once
// Reading a whole file while other programs may go on reading and writing it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Files are read whole with a 32-bit signed size: 2 GiB or more is refused.
constexpr std::uint64_t kMaxWholeFileSize = 0x7FFFFFFF;

enum class ReadFileStatus {
  Ok,
  OpenFailed,  // missing, a folder, locked, no permission
  TooLarge,    // kMaxWholeFileSize bytes exceeded; nothing read
  ReadFailed   // opened, but reading failed
};

struct ReadFileResult {
  ReadFileStatus Status = ReadFileStatus::Ok;
  std::u16string SystemReason;  // the system's text for the failure; empty on Ok
};

// Opens Path for reading with read, write and delete sharing (Windows:
// CreateFileW with FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE),
// takes its size and reads all of it into Bytes. Bytes is replaced only on Ok.
// Path may be of any length and hold a name exactly as ListFolderFiles gives it.
ReadFileResult ReadWholeFileShared(std::u16string_view Path, std::string& Bytes);

// The same sharing, but only the first Count bytes (all of a shorter file).
ReadFileResult ReadFileStartShared(std::u16string_view Path, std::size_t Count, std::string& Bytes);

}  // namespace platform
