#pragma once
// Paths that are not regular files but are read as files: the null device
// (git difftool passes it for an added or a deleted file) and pipes (a shell's
// process substitution, a named FIFO). A pipe can be read once only, and may
// have no writer at all: its read waits a bounded time for the first bytes.

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

enum class StreamKind {
  None,        // a regular file, a folder, another device, or nothing at all
  NullDevice,  // reads as empty
  Pipe,        // a FIFO or an anonymous pipe
};

StreamKind StreamKindOf(std::u16string_view Path);

// What is at a path, links followed.
enum class PathKind : std::uint8_t {
  Missing,
  Regular,
  Folder,
  Pipe,
  NullDevice,
  Device,  // a device other than the null device
  Socket,
  Other,
};

// Path may be of any length and hold a name exactly as ListFolderFiles
// gives it (bytes that are not text included).
PathKind KindOfPath(std::u16string_view Path);

enum class StreamReadStatus {
  Ok,
  OpenFailed,
  NoWriter,   // neither a byte nor the end came within the wait
  TooLarge,   // kMaxWholeFileSize bytes exceeded
  ReadFailed,
  Cancelled,
};

struct StreamReadResult {
  StreamReadStatus Status = StreamReadStatus::Ok;
  std::u16string SystemReason;  // the system's text for an open or read failure
};

// Reads the pipe at Path to its end into Bytes (replaced only on Ok). Waits
// at most WaitMs for the first byte or the end; once something has come it
// reads on until the end. Cancelled, when set, ends the read soon.
StreamReadResult ReadWholeStream(std::u16string_view Path, std::string& Bytes, int WaitMs,
                                 const std::atomic<bool>* Cancelled);

}  // namespace platform
