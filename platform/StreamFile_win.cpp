#include "StreamFile.h"

#include "SharedReadFile.h"
#include "WideText_win.h"

#include <chrono>
#include <cwctype>
#include <thread>

namespace platform {

namespace {

std::wstring Lower(std::wstring Text) {
  for (wchar_t& C : Text) C = wchar_t(std::towlower(C));
  return Text;
}

}  // namespace

StreamKind StreamKindOf(std::u16string_view Path) {
  const std::wstring Name = Lower(detail::Wide(Path));
  // The null device under its Windows names, and as git passes it from its shell.
  if (Name == L"nul" || Name == L"\\\\.\\nul" || Name == L"/dev/null") return StreamKind::NullDevice;
  if (Name.rfind(L"\\\\.\\pipe\\", 0) == 0) return StreamKind::Pipe;
  return StreamKind::None;
}

PathKind KindOfPath(std::u16string_view Path) {
  switch (StreamKindOf(Path)) {
    case StreamKind::NullDevice: return PathKind::NullDevice;
    case StreamKind::Pipe: return PathKind::Pipe;
    case StreamKind::None: break;
  }
  if (Path.empty()) return PathKind::Missing;
  const DWORD Attributes = GetFileAttributesW(detail::PathForSystem(Path).c_str());
  if (Attributes == INVALID_FILE_ATTRIBUTES) return PathKind::Missing;
  if (Attributes & FILE_ATTRIBUTE_DIRECTORY) return PathKind::Folder;
  if (Attributes & FILE_ATTRIBUTE_DEVICE) return PathKind::Device;
  return PathKind::Regular;
}

StreamReadResult ReadWholeStream(std::u16string_view Path, std::string& Bytes, int WaitMs,
                                 const std::atomic<bool>* Cancelled) {
  const std::wstring Name = detail::Wide(Path);
  HANDLE Pipe = CreateFileW(Name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (Pipe == INVALID_HANDLE_VALUE) return {StreamReadStatus::OpenFailed, detail::SystemErrorText(GetLastError())};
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
    // Looked at first, so that a read never blocks past a cancel or the deadline.
    DWORD Available = 0;
    if (!PeekNamedPipe(Pipe, nullptr, 0, nullptr, &Available, nullptr)) {
      const DWORD Error = GetLastError();
      if (Error == ERROR_BROKEN_PIPE) break;  // the writer is gone: the end
      Result = {StreamReadStatus::ReadFailed, detail::SystemErrorText(Error)};
      break;
    }
    if (Available == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      continue;
    }
    DWORD Got = 0;
    if (!ReadFile(Pipe, Chunk, Available < sizeof Chunk ? Available : DWORD(sizeof Chunk), &Got, nullptr)) {
      const DWORD Error = GetLastError();
      if (Error == ERROR_BROKEN_PIPE) break;
      Result = {StreamReadStatus::ReadFailed, detail::SystemErrorText(Error)};
      break;
    }
    Started = true;
    if (Read.size() + Got > kMaxWholeFileSize) {
      Result = {StreamReadStatus::TooLarge, detail::SystemErrorText(ERROR_FILE_TOO_LARGE)};
      break;
    }
    Read.append(Chunk, Got);
  }
  CloseHandle(Pipe);
  if (Result.Status == StreamReadStatus::Ok) Bytes = std::move(Read);
  return Result;
}

}  // namespace platform
