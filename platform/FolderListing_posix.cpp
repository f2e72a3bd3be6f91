// Portable folder listing on openat/fdopendir/fstatat.
//
// The walk keeps its own stack of folders instead of recursing, and at most
// kMaxOpenFolders of them open: a folder whose descriptor was closed to stay
// within that bound is opened again, one name at a time from the nearest
// folder still open, when its next subfolder is due (its identity checked).
// Names are kept as their bytes (see FileNameFromBytes), so paths of any
// length and any bytes open the same files again.
//
// Entries are looked at through fstatat relative to their folder's
// descriptor. Real folders are walked first; links to folders wait until
// every real folder is listed, so a folder is listed under its own name and
// a link into it becomes one entry. Folders are recognised by (st_dev, st_ino).
#include "FolderListing.h"

#include "LongPath_posix.h"
#include "NativeText_posix.h"
#include "PathText.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <utility>

namespace platform {

namespace {

using detail::OpenAnyLength;
using detail::OpenBelow;

constexpr std::size_t kMaxOpenFolders = 8;

std::int64_t UnixMilliseconds(const struct stat& Info) {
  const std::int64_t ms = std::int64_t(Info.st_mtim.tv_sec) * 1000 + Info.st_mtim.tv_nsec / 1000000;
  return ms > 0 ? ms : 0;
}

FileType TypeOf(const struct stat& Info) {
  if (S_ISREG(Info.st_mode)) return FileType::Regular;
  if (S_ISFIFO(Info.st_mode)) return FileType::Pipe;
  if (S_ISCHR(Info.st_mode) || S_ISBLK(Info.st_mode)) return FileType::Device;
  if (S_ISSOCK(Info.st_mode)) return FileType::Socket;
  return FileType::Unknown;
}

bool IsDotOrDotDot(const char* Name) { return Name[0] == '.' && (!Name[1] || (Name[1] == '.' && !Name[2])); }

using Identity = std::pair<dev_t, ino_t>;

Identity IdentityOf(const struct stat& Info) { return {Info.st_dev, Info.st_ino}; }

struct Frame {
  std::size_t End = 0;  // the folder's relative path is Path[0, End), with its trailing '/'
  int Fd = -1;
  Identity Id{};
  std::vector<std::string> Subfolders;  // still to walk, taken from the back
};

class Walker {
 public:
  Walker(std::string Root, FolderListing& Out, std::atomic<std::size_t>* FilesFound, const std::atomic<bool>* Cancelled,
         const FolderEntryFilter* Exclude)
      : FRoot(std::move(Root)), FOut(Out), FFilesFound(FilesFound), FCancelled(Cancelled), FExclude(Exclude) {}
  ~Walker() {
    for (Frame& frame : FFrames) CloseFrame(frame);
  }

  void Run() {
    const int fd = OpenAnyLength(FRoot, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || fstat(fd, &info) != 0) {
      if (fd >= 0) close(fd);
      FOut.RootUnreadable = true;
      ++FOut.UnreadableFolders;
      return;
    }
    FRootId = IdentityOf(info);
    FListed[FRootId] = std::string();
    FFrames.push_back({0, fd, FRootId, {}});
    ++FOpen;
    if (!List(FFrames.back())) {
      FOut.RootUnreadable = true;
      ++FOut.UnreadableFolders;
    }
    WalkStack();

    // Then the links to folders, in name order; links found inside a linked
    // folder wait for the next round.
    while (!FDeferred.empty() && !Stopped()) {
      std::vector<std::pair<std::string, Identity>> round;
      round.swap(FDeferred);
      std::sort(round.begin(), round.end());
      for (const auto& [relative, target] : round) {
        if (Stopped()) break;
        if (const auto listed = FListed.find(target); listed != FListed.end()) {
          AddLink(relative, listed->second);
          continue;
        }
        FListed[target] = relative + '/';
        FPath = relative + '/';
        CloseAll();
        FFrames.push_back({0, -1, FRootId, {}});
        FFrames.push_back({FPath.size(), -1, target, {}});
        if (OpenFrame(1) < 0 || !List(FFrames.back())) {
          AddUnreadable(relative);
          CloseAll();
          continue;
        }
        AddFolder(relative);
        WalkStack();
      }
    }
    if (Stopped()) FOut.Cancelled = true;
  }

 private:
  bool Stopped() const { return FCancelled && FCancelled->load(std::memory_order_relaxed); }

  void WalkStack() {
    while (!FFrames.empty()) {
      if (Stopped()) return;
      Frame& top = FFrames.back();
      if (top.Subfolders.empty()) {
        CloseFrame(top);
        FFrames.pop_back();
        continue;
      }
      const std::string name = std::move(top.Subfolders.back());
      top.Subfolders.pop_back();
      FPath.resize(top.End);
      FPath += name;
      const int parent = OpenFrame(FFrames.size() - 1);
      const int fd = parent < 0 ? -1 : openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      struct stat info {};
      if (fd < 0 || fstat(fd, &info) != 0) {
        if (fd >= 0) close(fd);
        AddUnreadable(FPath);
        continue;
      }
      const Identity id = IdentityOf(info);
      if (const auto listed = FListed.find(id); listed != FListed.end()) {
        // A second way into a folder already listed (a bind mount).
        close(fd);
        AddLink(FPath, listed->second);
        continue;
      }
      FPath += '/';
      FListed[id] = FPath;
      FFrames.push_back({FPath.size(), fd, id, {}});
      ++FOpen;
      KeepOpenBounded();
      if (List(FFrames.back())) AddFolder(std::string_view(FPath).substr(0, FPath.size() - 1));
      else AddUnreadable(std::string_view(FPath).substr(0, FPath.size() - 1));
    }
  }

  // Lists the folder of Dir (open): files go out, subfolders and links to
  // folders are kept. False when the folder cannot be read to its end.
  bool List(Frame& Dir) {
    const int copy = dup(Dir.Fd);
    DIR* dir = copy >= 0 ? fdopendir(copy) : nullptr;
    if (!dir) {
      if (copy >= 0) close(copy);
      return false;
    }
    const std::string base = FPath.substr(0, Dir.End);
    bool complete = true;
    for (;;) {
      errno = 0;
      const dirent* entry = readdir(dir);
      if (!entry) {
        complete = errno == 0;
        break;
      }
      if (IsDotOrDotDot(entry->d_name)) continue;
      if (Stopped()) break;
      struct stat own {};
      const std::string relative = base + entry->d_name;
      if (fstatat(Dir.Fd, entry->d_name, &own, AT_SYMLINK_NOFOLLOW) != 0) {
        if (!Excluded(relative, false)) AddFile(relative, nullptr);  // listed, but nothing more is known
        continue;
      }
      if (S_ISDIR(own.st_mode)) {
        if (!Excluded(relative, true)) Dir.Subfolders.emplace_back(entry->d_name);
        continue;
      }
      if (S_ISLNK(own.st_mode)) {
        struct stat target {};
        if (fstatat(Dir.Fd, entry->d_name, &target, 0) != 0) {
          if (!Excluded(relative, false)) AddFile(relative, nullptr);  // leads nowhere
        } else if (S_ISDIR(target.st_mode)) {
          if (!Excluded(relative, true)) FDeferred.emplace_back(relative, IdentityOf(target));
        } else if (!Excluded(relative, false)) {
          AddFile(relative, &target);
        }
        continue;
      }
      if (!Excluded(relative, false)) AddFile(relative, &own);
    }
    closedir(dir);
    // Subfolders are walked in the order they were found.
    std::reverse(Dir.Subfolders.begin(), Dir.Subfolders.end());
    return complete;
  }

  // The descriptor of frame Index, opened again from the nearest open
  // ancestor (or the root's path) when it was closed; -1 when that fails or
  // leads to another folder than before.
  int OpenFrame(std::size_t Index) {
    Frame& target = FFrames[Index];
    if (target.Fd >= 0) return target.Fd;
    std::size_t from = Index;
    while (from > 0 && FFrames[from - 1].Fd < 0) --from;
    int base = -1;
    std::size_t baseEnd = 0;
    if (from > 0) {
      base = FFrames[from - 1].Fd;
      baseEnd = FFrames[from - 1].End;
    }
    int fd;
    if (base >= 0) {
      fd = OpenBelow(base, std::string_view(FPath).substr(baseEnd, target.End - baseEnd),
                     O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } else {
      const int root = OpenAnyLength(FRoot, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (root < 0) return -1;
      fd = OpenBelow(root, std::string_view(FPath).substr(0, target.End), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      close(root);
    }
    struct stat info {};
    if (fd >= 0 && (fstat(fd, &info) != 0 || IdentityOf(info) != target.Id)) {
      close(fd);
      fd = -1;
    }
    if (fd < 0) return -1;
    target.Fd = fd;
    ++FOpen;
    FLowestOpen = std::min(FLowestOpen, Index);
    KeepOpenBounded();
    return fd;
  }

  // Closes the outermost open folders (never the innermost) beyond the bound.
  void KeepOpenBounded() {
    const std::size_t innermost = FFrames.size() - 1;
    for (std::size_t i = FLowestOpen; FOpen > kMaxOpenFolders && i < innermost; ++i) {
      CloseFrame(FFrames[i]);
      FLowestOpen = i + 1;
    }
    FLowestOpen = std::min(FLowestOpen, innermost);
  }

  void CloseFrame(Frame& F) {
    if (F.Fd < 0) return;
    close(F.Fd);
    F.Fd = -1;
    --FOpen;
  }

  void CloseAll() {
    for (Frame& frame : FFrames) CloseFrame(frame);
    FFrames.clear();
    FLowestOpen = 0;
  }

  void AddFile(const std::string& Relative, const struct stat* Info) {
    FolderFileEntry file;
    file.RelativePath = detail::FileNameFromBytes(Relative);
    if (Info) {
      file.Size = std::int64_t(Info->st_size);
      file.LastWriteTime = UnixMilliseconds(*Info);
      file.Regular = S_ISREG(Info->st_mode);
      file.Type = TypeOf(*Info);
      if (file.Type == FileType::Device) file.DeviceNumber = std::uint64_t(Info->st_rdev);
    }
    FOut.Entries.push_back(std::move(file));
    if (FFilesFound) FFilesFound->fetch_add(1, std::memory_order_relaxed);
  }

  // Asks the filter, and counts what it leaves out.
  bool Excluded(const std::string& Relative, bool Folder) {
    if (!FExclude || !*FExclude || !(*FExclude)(detail::FileNameFromBytes(Relative), Folder)) return false;
    ++FOut.Excluded;
    return true;
  }

  void AddFolder(std::string_view Relative) {
    FolderFileEntry folder;
    folder.RelativePath = detail::FileNameFromBytes(Relative);
    folder.Kind = FolderEntryKind::Folder;
    FOut.Entries.push_back(std::move(folder));
  }

  void AddUnreadable(std::string_view Relative) {
    FolderFileEntry folder;
    folder.RelativePath = detail::FileNameFromBytes(Relative);
    folder.Kind = FolderEntryKind::UnreadableFolder;
    FOut.Entries.push_back(std::move(folder));
    ++FOut.UnreadableFolders;
  }

  void AddLink(std::string_view Relative, const std::string& ListedAs) {
    FolderFileEntry link;
    link.RelativePath = detail::FileNameFromBytes(Relative);
    link.Kind = FolderEntryKind::FolderLink;
    link.ListedAs = detail::FileNameFromBytes(std::string_view(ListedAs).substr(0, ListedAs.empty() ? 0 : ListedAs.size() - 1));
    FOut.Entries.push_back(std::move(link));
  }

  const std::string FRoot;
  FolderListing& FOut;
  std::atomic<std::size_t>* FFilesFound;
  const std::atomic<bool>* FCancelled;
  const FolderEntryFilter* FExclude;
  std::string FPath;  // the relative path of the folder being worked on, and below it
  std::vector<Frame> FFrames;
  std::size_t FOpen = 0;
  std::size_t FLowestOpen = 0;
  Identity FRootId{};
  std::map<Identity, std::string> FListed;  // each folder listed, with where
  std::vector<std::pair<std::string, Identity>> FDeferred;  // links to folders
};

bool ReadAll(int Fd, char* Buffer, std::size_t Size, std::size_t& Got) {
  Got = 0;
  while (Got < Size) {
    const ssize_t n = read(Fd, Buffer + Got, Size - Got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    Got += std::size_t(n);
  }
  return true;
}

int OpenForReading(std::u16string_view Path) {
  // Non-blocking, so a pipe that took a file's place never holds the walk up.
  const int fd = OpenAnyLength(detail::FileNameToBytes(Path), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  return fd;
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
  Walker(detail::FileNameToBytes(Root), listing, FilesFound, Cancelled, Exclude).Run();
  return listing;
}

std::int64_t FileSizeOf(std::u16string_view Path) {
  struct stat info {};
  const int fd = OpenAnyLength(detail::FileNameToBytes(Path), O_PATH | O_CLOEXEC);
  if (fd < 0) return -1;
  const bool ok = fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode);
  close(fd);
  return ok ? std::int64_t(info.st_size) : -1;
}

std::u16string VisibleFileName(std::u16string_view Name) {
  std::u16string out;
  out.reserve(Name.size());
  for (std::size_t i = 0; i < Name.size(); ++i) {
    const char16_t c = Name[i];
    const bool paired = i > 0 && Name[i - 1] >= 0xD800 && Name[i - 1] <= 0xDBFF;
    if (c >= 0xDC80 && c <= 0xDCFF && !paired) {
      static constexpr char16_t kHex[] = u"0123456789ABCDEF";
      const unsigned byte = unsigned(c - 0xDC00);
      out += u"\\x";
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 15]);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

FileContents CompareFileContents(std::u16string_view LeftPath, std::u16string_view RightPath,
                                 const std::atomic<bool>* Cancelled) {
  const int left = OpenForReading(LeftPath);
  const int right = OpenForReading(RightPath);
  if (left < 0 || right < 0) {
    if (left >= 0) close(left);
    if (right >= 0) close(right);
    return left < 0 && right < 0 ? FileContents::BothUnreadable
                                 : left < 0 ? FileContents::LeftUnreadable : FileContents::RightUnreadable;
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
  close(left);
  close(right);
  return result;
}

}  // namespace platform
