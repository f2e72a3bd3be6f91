// Portable folder listing on opendir/readdir.
//
// Names beginning with '.' (hidden) are listed like any other. Entries are
// looked at through stat, which follows symbolic links, so a link to a folder
// is walked like a folder. To stop a link that leads back into an ancestor,
// the identities (st_dev, st_ino) of the folders on the current path are kept
// and a folder already among them is skipped.
#include "FolderListing.h"

#include "NativeText_posix.h"
#include "PathText.h"

#include <dirent.h>
#include <sys/stat.h>

#include <utility>

namespace platform {

namespace {

std::int64_t UnixMilliseconds(const struct stat& Info) {
  const std::int64_t ms = std::int64_t(Info.st_mtim.tv_sec) * 1000 + Info.st_mtim.tv_nsec / 1000000;
  return ms > 0 ? ms : 0;
}

class Walker {
 public:
  Walker(std::size_t RootLength, std::vector<FolderFileEntry>& Out) : FRootLength(RootLength), FOut(Out) {}

  void Walk(const std::string& Folder, const struct stat& Info) {
    const std::pair identity{Info.st_dev, Info.st_ino};
    for (const auto& ancestor : FAncestors)
      if (ancestor == identity) return;
    FAncestors.push_back(identity);
    ListEntries(Folder);
    FAncestors.pop_back();
  }

 private:
  void ListEntries(const std::string& Folder) {
    DIR* dir = opendir(Folder.c_str());
    if (!dir) return;
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      const std::string path = Folder.back() == '/' ? Folder + name : Folder + "/" + name;
      struct stat info {};
      const bool followed = stat(path.c_str(), &info) == 0;
      if (followed && S_ISDIR(info.st_mode)) {
        Walk(path, info);
        continue;
      }
      FolderFileEntry file;
      file.RelativePath = detail::FromUtf8(std::string_view(path).substr(FRootLength));
      if (followed) {
        file.Size = std::int64_t(info.st_size);
        file.LastWriteTime = UnixMilliseconds(info);
      }
      FOut.push_back(std::move(file));
    }
    closedir(dir);
  }

  std::size_t FRootLength;
  std::vector<FolderFileEntry>& FOut;
  std::vector<std::pair<dev_t, ino_t>> FAncestors;
};

}  // namespace

std::vector<FolderFileEntry> ListFolderFiles(std::u16string_view Root) {
  std::vector<FolderFileEntry> files;
  if (Root.empty()) return files;
  const std::string root = detail::ToUtf8(Root);
  struct stat info {};
  if (stat(root.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return files;
  const std::string prefix = root.back() == '/' ? root : root + "/";
  Walker(prefix.size(), files).Walk(root, info);
  return files;
}

std::int64_t FileSizeOf(std::u16string_view Path) {
  struct stat info {};
  if (stat(detail::ToUtf8(Path).c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return -1;
  return std::int64_t(info.st_size);
}

std::int64_t LastWriteTimeOf(std::u16string_view Path) {
  struct stat info {};
  if (stat(detail::ToUtf8(Path).c_str(), &info) != 0) return 0;
  return UnixMilliseconds(info);
}

}  // namespace platform
