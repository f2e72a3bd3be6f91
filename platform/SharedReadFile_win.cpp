#include "SharedReadFile.h"

#include "WideText_win.h"

namespace platform {

namespace {

ReadFileResult Failure(ReadFileStatus Status, DWORD Error) { return {Status, detail::SystemErrorText(Error)}; }

}  // namespace

ReadFileResult ReadWholeFileShared(std::u16string_view Path, std::string& Bytes) {
  const std::wstring path = detail::PathForSystem(Path);
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Failure(ReadFileStatus::OpenFailed, GetLastError());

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

ReadFileResult ReadFileStartShared(std::u16string_view Path, std::size_t Count, std::string& Bytes) {
  HANDLE file = CreateFileW(detail::PathForSystem(Path).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Failure(ReadFileStatus::OpenFailed, GetLastError());
  ReadFileResult result;
  std::string bytes(Count, '\0');
  std::size_t done = 0;
  while (done < Count) {
    DWORD got = 0;
    if (!ReadFile(file, bytes.data() + done, DWORD(Count - done), &got, nullptr)) {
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
  CloseHandle(file);
  return result;
}

}  // namespace platform
