#include "SharedReadFile.h"

#include "WideText_win.h"

#include <cerrno>
#include <cstring>
#include <cwchar>

namespace platform {

namespace {

ReadFileResult Failure(ReadFileStatus Status, DWORD Error) { return {Status, detail::SystemErrorText(Error)}; }

// A folder cannot be opened as a file; the system calls that "Access
// denied", which sends the user looking for a permission. Say what it is, in
// the C library's words, as on Linux.
ReadFileResult OpenFailure(std::u16string_view Path, DWORD Error) {
  const DWORD attributes = GetFileAttributesW(detail::PathForSystem(Path).c_str());
  if (Error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
    return {ReadFileStatus::OpenFailed, detail::FromWide(_wcserror(EISDIR), wcslen(_wcserror(EISDIR)))};
  return Failure(ReadFileStatus::OpenFailed, Error);
}

HANDLE OpenShared(std::u16string_view Path) {
  return CreateFileW(detail::PathForSystem(Path).c_str(), GENERIC_READ,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

// Reads at most Count bytes into Bytes (replaced only on Ok). A writer may
// shorten the file meanwhile: reading stops at its end.
ReadFileResult ReadUpTo(HANDLE File, std::size_t Count, std::string& Bytes) {
  std::string bytes(Count, '\0');
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD got = 0;
    if (!ReadFile(File, bytes.data() + done, DWORD(bytes.size() - done), &got, nullptr))
      return Failure(ReadFileStatus::ReadFailed, GetLastError());
    if (got == 0) break;
    done += got;
  }
  bytes.resize(done);
  Bytes = std::move(bytes);
  return {};
}

}  // namespace

ReadFileResult ReadWholeFileShared(std::u16string_view Path, std::string& Bytes) {
  HANDLE file = OpenShared(Path);
  if (file == INVALID_HANDLE_VALUE) return OpenFailure(Path, GetLastError());
  ReadFileResult result;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size))
    result = Failure(ReadFileStatus::ReadFailed, GetLastError());
  else if (std::uint64_t(size.QuadPart) > kMaxWholeFileSize)
    result = {ReadFileStatus::TooLarge, detail::SystemErrorText(ERROR_FILE_TOO_LARGE)};
  else
    result = ReadUpTo(file, std::size_t(size.QuadPart), Bytes);
  CloseHandle(file);
  return result;
}

ReadFileResult ReadFileStartShared(std::u16string_view Path, std::size_t Count, std::string& Bytes) {
  HANDLE file = OpenShared(Path);
  if (file == INVALID_HANDLE_VALUE) return OpenFailure(Path, GetLastError());
  const ReadFileResult result = ReadUpTo(file, Count, Bytes);
  CloseHandle(file);
  return result;
}

}  // namespace platform
