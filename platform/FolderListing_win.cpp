// Windows folder listing on FindFirstFileExW.
//
// The walk keeps its own stack of folders instead of recursing; each folder
// is listed whole and its search handle closed before its subfolders are
// walked, so one handle is open at any depth. Paths go to the system with
// the \\?\ prefix, so trees deeper than 260 characters are listed and read.
//
// Links: a junction or directory symbolic link carries the folder and the
// reparse-point attributes. Real folders are walked first; links to folders
// wait until every real folder is listed, so a folder is listed under its
// own name and a link into it becomes one entry. A folder's identity is its
// volume serial number and file index from GetFileInformationByHandle
// (which opens through a link to its target).
#include "FolderListing.h"

#include "PathText.h"
#include "WideText_win.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <tuple>
#include <utility>

namespace platform {

namespace {

struct FolderIdentity {
  DWORD Volume = 0;
  DWORD IndexHigh = 0;
  DWORD IndexLow = 0;
  bool operator<(const FolderIdentity& Other) const {
    return std::tie(Volume, IndexHigh, IndexLow) < std::tie(Other.Volume, Other.IndexHigh, Other.IndexLow);
  }
};

using detail::LongPath;

HANDLE OpenForAttributes(const std::wstring& Path) {
  return CreateFileW(Path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// The identity of the folder (or link target) at Path; false when unknown.
bool IdentityOf(const std::wstring& Path, FolderIdentity& Identity) {
  HANDLE handle = OpenForAttributes(Path);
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
bool TargetSizeAndTime(const std::wstring& Path, std::int64_t& Size, std::int64_t& LastWriteTime) {
  HANDLE handle = OpenForAttributes(Path);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool ok = GetFileInformationByHandle(handle, &info) != 0;
  CloseHandle(handle);
  if (!ok || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
  Size = std::int64_t((std::uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
  LastWriteTime = UnixMilliseconds(info.ftLastWriteTime);
  return true;
}

class Walker {
 public:
  Walker(std::wstring Root, FolderListing& Out, std::atomic<std::size_t>* FilesFound, const std::atomic<bool>* Cancelled,
         const FolderEntryFilter* Exclude)
      : FRoot(std::move(Root)), FOut(Out), FFilesFound(FilesFound), FCancelled(Cancelled), FExclude(Exclude) {
    if (FRoot.empty() || FRoot.back() != L'\\') FRoot.push_back(L'\\');
  }

  void Run() {
    FolderIdentity root;
    const DWORD attributes = GetFileAttributesW(FRoot.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY) || !IdentityOf(FRoot, root) ||
        !List(std::u16string())) {
      FOut.RootUnreadable = true;
      ++FOut.UnreadableFolders;
      return;
    }
    FListed[root] = std::u16string();
    WalkPending();
    // Then the links to folders, in name order; links found inside a linked
    // folder wait for the next round.
    while (!FDeferred.empty() && !Stopped()) {
      std::vector<std::u16string> round;
      round.swap(FDeferred);
      std::sort(round.begin(), round.end());
      for (const std::u16string& relative : round) {
        if (Stopped()) break;
        Descend(relative);
        WalkPending();
      }
    }
    if (Stopped()) FOut.Cancelled = true;
  }

 private:
  bool Stopped() const { return FCancelled && FCancelled->load(std::memory_order_relaxed); }

  std::wstring Full(const std::u16string& Relative) const { return FRoot + detail::Wide(Relative); }

  void WalkPending() {
    while (!FPending.empty() && !Stopped()) {
      const std::u16string relative = std::move(FPending.back());
      FPending.pop_back();
      Descend(relative);
    }
  }

  // Lists the folder at Relative unless it was listed already.
  void Descend(const std::u16string& Relative) {
    FolderIdentity identity;
    if (!IdentityOf(Full(Relative), identity)) {
      AddUnreadable(Relative);
      return;
    }
    if (const auto listed = FListed.find(identity); listed != FListed.end()) {
      FolderFileEntry link;
      link.RelativePath = Relative;
      link.Kind = FolderEntryKind::FolderLink;
      link.ListedAs = listed->second;
      FOut.Entries.push_back(std::move(link));
      return;
    }
    FListed[identity] = Relative;
    if (!List(Relative + PathDelimiter())) {
      AddUnreadable(Relative);
      return;
    }
    FolderFileEntry folder;
    folder.RelativePath = Relative;
    folder.Kind = FolderEntryKind::Folder;
    FOut.Entries.push_back(std::move(folder));
  }

  // Lists one folder (Base: its relative path with its trailing delimiter,
  // empty for the root): files go out, subfolders wait on the stack, links
  // to folders wait for the end. False when it cannot be listed.
  bool List(const std::u16string& Base) {
    const std::wstring pattern = Full(Base) + L"*";
    WIN32_FIND_DATAW data{};
    HANDLE find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                   FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
    std::vector<std::u16string> subfolders;
    do {
      const std::wstring name = data.cFileName;
      if (name == L"." || name == L"..") continue;
      if (Stopped()) break;
      const std::u16string relative = Base + detail::FromWide(name);
      if (FExclude && *FExclude && (*FExclude)(relative, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)) {
        ++FOut.Excluded;  // an excluded folder is not walked
        continue;
      }
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) FDeferred.push_back(relative);
        else subfolders.push_back(relative);
        continue;
      }
      FolderFileEntry entry;
      entry.RelativePath = relative;
      entry.Regular = !(data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE);
      entry.Type = entry.Regular ? FileType::Regular : FileType::Device;
      if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        // A link to a file: the directory entry describes the link itself.
        if (!TargetSizeAndTime(Full(relative), entry.Size, entry.LastWriteTime)) {
          entry.Size = -1;
          entry.LastWriteTime = 0;
          entry.Regular = false;
          entry.Type = FileType::Unknown;
        }
      } else {
        entry.Size = std::int64_t((std::uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
        entry.LastWriteTime = UnixMilliseconds(data.ftLastWriteTime);
      }
      FOut.Entries.push_back(std::move(entry));
      if (FFilesFound) FFilesFound->fetch_add(1, std::memory_order_relaxed);
    } while (FindNextFileW(find, &data));
    const bool complete = Stopped() || GetLastError() == ERROR_NO_MORE_FILES;
    FindClose(find);
    // Taken from the back: walked in the order they were found.
    FPending.insert(FPending.end(), subfolders.rbegin(), subfolders.rend());
    return complete;
  }

  void AddUnreadable(const std::u16string& Relative) {
    FolderFileEntry folder;
    folder.RelativePath = Relative;
    folder.Kind = FolderEntryKind::UnreadableFolder;
    FOut.Entries.push_back(std::move(folder));
    ++FOut.UnreadableFolders;
  }

  std::wstring FRoot;  // \\?\ and the root's full path, with its trailing delimiter
  FolderListing& FOut;
  std::atomic<std::size_t>* FFilesFound;
  const std::atomic<bool>* FCancelled;
  const FolderEntryFilter* FExclude;
  std::vector<std::u16string> FPending;   // real folders still to list
  std::vector<std::u16string> FDeferred;  // links to folders
  std::map<FolderIdentity, std::u16string> FListed;
};

HANDLE OpenForReading(std::u16string_view Path) {
  HANDLE file = CreateFileW(LongPath(Path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return file;
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    return INVALID_HANDLE_VALUE;
  }
  return file;
}

bool ReadAll(HANDLE File, char* Buffer, std::size_t Size, std::size_t& Got) {
  Got = 0;
  while (Got < Size) {
    DWORD n = 0;
    if (!ReadFile(File, Buffer + Got, DWORD(Size - Got), &n, nullptr)) return false;
    if (n == 0) break;
    Got += n;
  }
  return true;
}

}  // namespace

FolderListing ListFolderFiles(std::u16string_view Root, std::atomic<std::size_t>* FilesFound,
                              const std::atomic<bool>* Cancelled, const FolderEntryFilter* Exclude) {
  FolderListing listing;
  if (Root.empty()) {
    listing.RootUnreadable = true;
    listing.UnreadableFolders = 1;
    return listing;
  }
  Walker(LongPath(Root), listing, FilesFound, Cancelled, Exclude).Run();
  return listing;
}

std::int64_t FileSizeOf(std::u16string_view Path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(LongPath(Path).c_str(), GetFileExInfoStandard, &data)) return -1;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return -1;
  return std::int64_t((std::uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
}

std::u16string VisibleFileName(std::u16string_view Name) {
  std::u16string out;
  out.reserve(Name.size());
  for (std::size_t i = 0; i < Name.size(); ++i) {
    const char16_t c = Name[i];
    const bool high = c >= 0xD800 && c <= 0xDBFF, low = c >= 0xDC00 && c <= 0xDFFF;
    const bool pairedHigh = high && i + 1 < Name.size() && Name[i + 1] >= 0xDC00 && Name[i + 1] <= 0xDFFF;
    const bool pairedLow = low && i > 0 && Name[i - 1] >= 0xD800 && Name[i - 1] <= 0xDBFF;
    if ((high && !pairedHigh) || (low && !pairedLow)) {
      static constexpr char16_t kHex[] = u"0123456789ABCDEF";
      out += u"\\x";
      for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kHex[(c >> shift) & 15]);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

FileContents CompareFileContents(std::u16string_view LeftPath, std::u16string_view RightPath,
                                 const std::atomic<bool>* Cancelled) {
  HANDLE left = OpenForReading(LeftPath);
  HANDLE right = OpenForReading(RightPath);
  if (left == INVALID_HANDLE_VALUE || right == INVALID_HANDLE_VALUE) {
    if (left != INVALID_HANDLE_VALUE) CloseHandle(left);
    if (right != INVALID_HANDLE_VALUE) CloseHandle(right);
    if (left == INVALID_HANDLE_VALUE && right == INVALID_HANDLE_VALUE) return FileContents::BothUnreadable;
    return left == INVALID_HANDLE_VALUE ? FileContents::LeftUnreadable : FileContents::RightUnreadable;
  }
  constexpr std::size_t kChunk = 256 * 1024;
  // A pair of buffers per call, not per thread: a thread_local object with
  // a destructor crashes the MinGW build when a pool thread ends.
  const std::unique_ptr<char[]> buffers(new char[2 * kChunk]);
  char* const a = buffers.get();
  char* const b = a + kChunk;
  FileContents result = FileContents::Same;
  for (;;) {
    if (Cancelled && Cancelled->load(std::memory_order_relaxed)) {
      result = FileContents::Cancelled;
      break;
    }
    std::size_t gotA = 0, gotB = 0;
    if (!ReadAll(left, a, kChunk, gotA)) {
      result = FileContents::LeftUnreadable;
      break;
    }
    if (!ReadAll(right, b, kChunk, gotB)) {
      result = FileContents::RightUnreadable;
      break;
    }
    if (gotA != gotB || std::memcmp(a, b, gotA) != 0) {
      result = FileContents::Different;
      break;
    }
    if (gotA < kChunk) break;
  }
  CloseHandle(left);
  CloseHandle(right);
  return result;
}

}  // namespace platform
