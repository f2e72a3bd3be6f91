// Windows folder listing on FindFirstFileExW.
//
// Links: a junction or directory symbolic link carries the folder attribute
// and is followed like any folder. To stop a link that leads back into an
// ancestor, each folder's identity (volume serial number and file index from
// GetFileInformationByHandle, which opens through the link to its target) is
// kept for the folders on the current path; a folder whose identity is
// already there is skipped. Tracking identities rather than skipping every
// reparse point keeps links to folders elsewhere walked, as users expect.
#include "FolderListing.h"

#include "PathText.h"
#include "WideText_win.h"

namespace platform {

namespace {

struct FolderIdentity {
  DWORD Volume = 0;
  DWORD IndexHigh = 0;
  DWORD IndexLow = 0;
  bool operator==(const FolderIdentity&) const = default;
};

// The identity of the folder (or link target) at Path; false when unknown.
bool IdentityOf(const std::wstring& Path, FolderIdentity& Identity) {
  HANDLE handle = CreateFileW(Path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool ok = GetFileInformationByHandle(handle, &info) != 0;
  CloseHandle(handle);
  if (ok) Identity = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
  return ok;
}

std::int64_t UnixMilliseconds(const FILETIME& Time) {
  const std::uint64_t ticks = (std::uint64_t(Time.dwHighDateTime) << 32) | Time.dwLowDateTime;
  constexpr std::uint64_t kUnixEpochTicks = 116444736000000000ULL;  // 1970-01-01 in 100 ns since 1601
  if (ticks <= kUnixEpochTicks) return 0;
  return std::int64_t((ticks - kUnixEpochTicks) / 10000);
}

// Size and last-write time of the file a link leads to; false when it leads nowhere.
bool TargetSizeAndTime(const std::u16string& Path, std::int64_t& Size, std::int64_t& LastWriteTime) {
  HANDLE handle = CreateFileW(detail::Wide(Path).c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool ok = GetFileInformationByHandle(handle, &info) != 0;
  CloseHandle(handle);
  if (!ok) return false;
  Size = std::int64_t((std::uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
  LastWriteTime = UnixMilliseconds(info.ftLastWriteTime);
  return true;
}

class Walker {
 public:
  Walker(std::size_t RootLength, std::vector<FolderFileEntry>& Out, std::atomic<std::size_t>* FilesFound)
      : FRootLength(RootLength), FOut(Out), FFilesFound(FilesFound) {}

  void Walk(const std::u16string& Folder) {
    const std::wstring folder = detail::Wide(Folder);
    FolderIdentity identity;
    const bool known = IdentityOf(folder, identity);
    if (known) {
      for (const auto& ancestor : FAncestors)
        if (ancestor == identity) return;
      FAncestors.push_back(identity);
    }
    ListEntries(Folder);
    if (known) FAncestors.pop_back();
  }

 private:
  void ListEntries(const std::u16string& Folder) {
    const std::wstring pattern = detail::Wide(JoinPath(Folder, u"*"));
    WIN32_FIND_DATAW data{};
    HANDLE find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                   FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
      const std::wstring name = data.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::u16string path = JoinPath(Folder, detail::FromWide(name));
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        Walk(path);
      } else {
        FolderFileEntry entry;
        entry.RelativePath = path.substr(FRootLength);
        if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
          // A link to a file: the directory entry describes the link itself.
          if (!TargetSizeAndTime(path, entry.Size, entry.LastWriteTime)) {
            entry.Size = -1;
            entry.LastWriteTime = 0;
          }
        } else {
          entry.Size = std::int64_t((std::uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
          entry.LastWriteTime = UnixMilliseconds(data.ftLastWriteTime);
        }
        FOut.push_back(std::move(entry));
        if (FFilesFound) FFilesFound->fetch_add(1, std::memory_order_relaxed);
      }
    } while (FindNextFileW(find, &data));
    FindClose(find);
  }

  std::size_t FRootLength;
  std::vector<FolderFileEntry>& FOut;
  std::atomic<std::size_t>* FFilesFound;
  std::vector<FolderIdentity> FAncestors;
};

}  // namespace

std::vector<FolderFileEntry> ListFolderFiles(std::u16string_view Root, std::atomic<std::size_t>* FilesFound) {
  std::vector<FolderFileEntry> files;
  if (Root.empty()) return files;
  const std::u16string root(Root);
  const std::u16string prefix = JoinPath(root, u"");  // the root with its trailing delimiter
  Walker(prefix.size(), files, FilesFound).Walk(root);
  return files;
}

std::int64_t FileSizeOf(std::u16string_view Path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(detail::Wide(Path).c_str(), GetFileExInfoStandard, &data)) return -1;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return -1;
  return std::int64_t((std::uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
}

}  // namespace platform
