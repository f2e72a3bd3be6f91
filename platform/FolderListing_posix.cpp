// Portable folder listing on openat/fdopendir/fstatat.
//
// Names beginning with '.' (hidden) are listed like any other. Entries are
// looked at through fstatat relative to their folder's descriptor, which
// follows symbolic links (a link to a folder is walked like a folder, a link
// to a file gets its target's size and time) and saves resolving the whole
// path for every entry. To stop a link that leads back into an ancestor, the
// identities (st_dev, st_ino) of the folders on the current path are kept and
// a folder already among them is skipped.
#include "FolderListing.h"

#include "NativeText_posix.h"
#include "PathText.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace platform {

namespace {

std::int64_t UnixMilliseconds(const struct stat& Info) {
  const std::int64_t ms = std::int64_t(Info.st_mtim.tv_sec) * 1000 + Info.st_mtim.tv_nsec / 1000000;
  return ms > 0 ? ms : 0;
}

bool IsDotOrDotDot(const char* Name) { return Name[0] == '.' && (!Name[1] || (Name[1] == '.' && !Name[2])); }

class Walker {
 public:
  Walker(std::vector<FolderFileEntry>& Out, std::atomic<std::size_t>* FilesFound)
      : FOut(Out), FFilesFound(FilesFound) {}

  // Lists the folder open at Fd (and takes ownership of Fd). FRelative holds
  // the folder's path below the root, with its trailing '/' unless it is the root.
  void Walk(int Fd, const struct stat& Info) {
    const std::pair identity{Info.st_dev, Info.st_ino};
    for (const auto& ancestor : FAncestors)
      if (ancestor == identity) {
        close(Fd);
        return;
      }
    DIR* dir = fdopendir(Fd);
    if (!dir) {
      close(Fd);
      return;
    }
    FAncestors.push_back(identity);
    const std::size_t base = FRelative.size();
    while (const dirent* entry = readdir(dir)) {
      if (IsDotOrDotDot(entry->d_name)) continue;
      FRelative.resize(base);
      FRelative += entry->d_name;
      struct stat info {};
      const bool followed = fstatat(dirfd(dir), entry->d_name, &info, 0) == 0;
      if (followed && S_ISDIR(info.st_mode)) {
        const int child = openat(dirfd(dir), entry->d_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (child >= 0) {
          FRelative += '/';
          Walk(child, info);
        }
        continue;
      }
      FolderFileEntry file;
      file.RelativePath = detail::FromUtf8(FRelative);
      if (followed) {
        file.Size = std::int64_t(info.st_size);
        file.LastWriteTime = UnixMilliseconds(info);
      }
      FOut.push_back(std::move(file));
      if (FFilesFound) FFilesFound->fetch_add(1, std::memory_order_relaxed);
    }
    closedir(dir);
    FRelative.resize(base);
    FAncestors.pop_back();
  }

 private:
  std::vector<FolderFileEntry>& FOut;
  std::atomic<std::size_t>* FFilesFound;
  std::string FRelative;
  std::vector<std::pair<dev_t, ino_t>> FAncestors;
};

}  // namespace

std::vector<FolderFileEntry> ListFolderFiles(std::u16string_view Root, std::atomic<std::size_t>* FilesFound) {
  std::vector<FolderFileEntry> files;
  if (Root.empty()) return files;
  const int fd = open(detail::ToUtf8(Root).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return files;
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    close(fd);
    return files;
  }
  Walker(files, FilesFound).Walk(fd, info);
  return files;
}

std::int64_t FileSizeOf(std::u16string_view Path) {
  struct stat info {};
  if (stat(detail::ToUtf8(Path).c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return -1;
  return std::int64_t(info.st_size);
}

}  // namespace platform
