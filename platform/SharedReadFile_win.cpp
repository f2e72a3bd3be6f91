#include "SharedReadFile.h"

#include "WideText_win.h"

#include <cerrno>
#include <cstring>
#include <cwchar>

namespace platform {

namespace {

ReadFileResult Failure(ReadFileStatus Status, DWORD Error) { return {Status, detail::SystemErrorText(Error)}; }

}  // namespace

ReadFileResult ReadWholeFileShared(std::u16string_view Path, std::string& Bytes) {
  const std::wstring path = detail::LongPath(Path);
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // A folder cannot be opened as a file; the system calls that "Access
    // denied", which sends the user looking for a permission. Say what it is,
    // in the C library's words, as on Linux.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
      return {ReadFileStatus::OpenFailed, detail::FromWide(_wcserror(EISDIR), wcslen(_wcserror(EISDIR)))};
    return Failure(ReadFileStatus::OpenFailed, error);
  }

  ReadFileResult result;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size)) {
    result = Failure(ReadFileStatus::ReadFailed, GetLastError());
  } else if (std::uint64_t(size.QuadPart) > kMaxWholeFileSize) {
    result = {ReadFileStatus::TooLarge, detail::SystemErrorText(ERROR_FILE_TOO_LARGE)};
  } else {
    std::string bytes(std::size_t(size.QuadPart), '\0');
    std::size_t done = 0;
    // A writer may shorten the file meanwhile: stop at its end.
    while (done < bytes.size()) {
      DWORD got = 0;
      if (!ReadFile(file, bytes.data() + done, DWORD(bytes.size() - done), &got, nullptr)) {
        result = Failure(ReadFileStatus::ReadFailed, GetLastError());
        break;
      }
      if (got == 0) break;
      done += got;
    }
    if (result.Status == ReadFileStatus::Ok) {
      bytes.resize(done);
      Bytes = std::move(bytes);
    }
  }
  CloseHandle(file);
  return result;
}

}  // namespace platform
