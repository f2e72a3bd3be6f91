#include "TestFiles.h"

#include "NativeText_posix.h"
#include "PathText.h"
#include "TempFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <vector>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace testfiles {

namespace {

std::string Native(std::u16string_view Text) { return platform::detail::ToUtf8(Text); }
std::u16string FromNative(const std::string& Text) { return platform::detail::FromUtf8(Text); }

void RemoveTree(const std::string& Path) {
  struct stat info {};
  if (lstat(Path.c_str(), &info) != 0) return;
  if (S_ISDIR(info.st_mode)) {
    chmod(Path.c_str(), 0700);
    if (DIR* dir = opendir(Path.c_str())) {
      while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") RemoveTree(Path + "/" + name);
      }
      closedir(dir);
    }
    rmdir(Path.c_str());
  } else {
    unlink(Path.c_str());
  }
}

}  // namespace

ScratchFolder::ScratchFolder() {
  std::string pattern = Native(platform::JoinPath(platform::TempFolder(), u"velmarch-platform-XXXXXX"));
  if (mkdtemp(pattern.data())) FPath = FromNative(pattern);
}

ScratchFolder::~ScratchFolder() {
  if (!FPath.empty()) RemoveTree(Native(FPath));
}

std::u16string ScratchFolder::operator/(std::u16string_view Relative) const {
  return platform::JoinPath(FPath, Relative);
}

namespace {

// The folder Level deep in the chain, opened one name at a time; -1 on failure.
int OpenInChain(std::u16string_view Root, std::size_t Level, const std::string& Part) {
  int fd = open(Native(Root).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (std::size_t i = 0; fd >= 0 && i < Level; ++i) {
    const int next = openat(fd, Part.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    close(fd);
    fd = next;
  }
  return fd;
}

// Removes every entry of the folder open at Fd that is not a folder.
void RemoveFilesIn(int Fd) {
  const int copy = dup(Fd);
  DIR* dir = copy >= 0 ? fdopendir(copy) : nullptr;
  if (!dir) return;
  std::vector<std::string> names;
  while (const dirent* entry = readdir(dir)) {
    struct stat info {};
    if (fstatat(Fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(info.st_mode)) names.emplace_back(entry->d_name);
  }
  closedir(dir);
  for (const std::string& name : names) unlinkat(Fd, name.c_str(), 0);
}

}  // namespace

bool MakeFolderChain(std::u16string_view Root, std::size_t Depth, std::u16string_view Part) {
  const std::string part = Native(Part);
  int fd = open(Native(Root).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (std::size_t i = 0; fd >= 0 && i < Depth; ++i) {
    if (mkdirat(fd, part.c_str(), 0700) != 0 && errno != EEXIST) {
      close(fd);
      return false;
    }
    const int next = openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    close(fd);
    fd = next;
  }
  if (fd < 0) return false;
  close(fd);
  return true;
}

bool WriteInChain(std::u16string_view Root, std::size_t Level, std::u16string_view Part, std::u16string_view Name,
                  std::string_view Bytes) {
  const int folder = OpenInChain(Root, Level, Native(Part));
  if (folder < 0) return false;
  const int fd = openat(folder, Native(Name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  close(folder);
  if (fd < 0) return false;
  const bool ok = write(fd, Bytes.data(), Bytes.size()) == ssize_t(Bytes.size());
  close(fd);
  return ok;
}

void RemoveFolderChain(std::u16string_view Root, std::size_t Depth, std::u16string_view Part) {
  const std::string part = Native(Part);
  int fd = OpenInChain(Root, Depth, part);
  // From the bottom up, each folder's parent reached through "..".
  for (std::size_t level = Depth; fd >= 0 && level > 0; --level) {
    RemoveFilesIn(fd);
    const int parent = openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    close(fd);
    fd = parent;
    if (fd >= 0) unlinkat(fd, part.c_str(), AT_REMOVEDIR);
  }
  if (fd >= 0) {
    RemoveFilesIn(fd);
    close(fd);
  }
}

std::u16string ChainPath(std::u16string_view Root, std::size_t Level, std::u16string_view Part) {
  std::u16string path(Root);
  for (std::size_t i = 0; i < Level; ++i) path = platform::JoinPath(path, Part);
  return path;
}

bool WriteBytes(std::u16string_view Path, std::string_view Bytes) {
  const int fd = open(Native(Path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool ok = write(fd, Bytes.data(), Bytes.size()) == ssize_t(Bytes.size());
  return close(fd) == 0 && ok;
}

bool MakeFolder(std::u16string_view Path) { return mkdir(Native(Path).c_str(), 0700) == 0; }

bool Exists(std::u16string_view Path) {
  struct stat info {};
  return lstat(Native(Path).c_str(), &info) == 0;
}

bool CopyFileTo(std::u16string_view From, std::u16string_view To) {
  const int in = open(Native(From).c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  const int out = open(Native(To).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0700);
  bool ok = out >= 0;
  char buffer[1 << 16];
  for (ssize_t n; ok && (n = read(in, buffer, sizeof buffer)) > 0;) ok = write(out, buffer, size_t(n)) == n;
  close(in);
  if (out >= 0 && close(out) != 0) ok = false;
  return ok;
}

bool MakeFolderLink(std::u16string_view Link, std::u16string_view Target) {
  return symlink(Native(Target).c_str(), Native(Link).c_str()) == 0;
}

bool MakeFileLink(std::u16string_view Link, std::u16string_view Target) { return MakeFolderLink(Link, Target); }

bool UnderWine() { return false; }

bool MakeLargeFile(std::u16string_view Path, std::uint64_t Size) {
  const int fd = open(Native(Path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool ok = ftruncate(fd, off_t(Size)) == 0;
  return close(fd) == 0 && ok;
}

std::u16string HiddenFileName(std::u16string_view Base) {
  std::u16string name(1, u'.');
  return name.append(Base);
}
bool MarkHidden(std::u16string_view) { return true; }
bool MarkSystem(std::u16string_view) { return true; }
bool MarkReadOnly(std::u16string_view Path) { return chmod(Native(Path).c_str(), 0400) == 0; }

bool SetLastWriteTime(std::u16string_view Path, std::int64_t UnixMilliseconds) {
  timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = time_t(UnixMilliseconds / 1000);
  times[1].tv_nsec = long(UnixMilliseconds % 1000) * 1000000;
  return utimensat(AT_FDCWD, Native(Path).c_str(), times, 0) == 0;
}

std::u16string TestExecutablePath() {
  char buffer[4096];
  const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
  return length > 0 ? FromNative(std::string(buffer, size_t(length))) : std::u16string();
}

EnvironmentOverride::EnvironmentOverride(const char* Name, std::u16string_view Value, bool Unset) : FName(Name) {
  if (const char* old = std::getenv(Name)) {
    FWasSet = true;
    FOldValue = FromNative(old);
  }
  if (Unset)
    unsetenv(Name);
  else
    setenv(Name, Native(Value).c_str(), 1);
}

EnvironmentOverride::~EnvironmentOverride() {
  if (FWasSet)
    setenv(FName.c_str(), Native(FOldValue).c_str(), 1);
  else
    unsetenv(FName.c_str());
}

std::u16string GetEnvironment(const char* Name) {
  const char* value = std::getenv(Name);
  return value ? FromNative(value) : std::u16string();
}

std::vector<const char*> AppDataVariables() { return {"APPDATA", "XDG_CONFIG_HOME", "HOME"}; }
const char* TempFolderVariable() { return "TMPDIR"; }

unsigned AnsiCodePageNumber() { return 1252; }
bool AnsiCodePageIsSingleByte() { return true; }

struct UserValueSandbox::State {
  ScratchFolder Folder;
  std::unique_ptr<EnvironmentOverride> AppData;
  std::string ValuePath;
};

UserValueSandbox::UserValueSandbox(std::u16string_view Title, std::u16string_view Name) : FState(new State) {
  FState->AppData = std::make_unique<EnvironmentOverride>("APPDATA", FState->Folder.Path());
  FState->ValuePath = Native(FState->Folder.Path()) + "/" + Native(Title) + "/values/" + Native(Name);
}

UserValueSandbox::~UserValueSandbox() { delete FState; }

bool UserValueSandbox::StoreNonString() {
  // Bytes that are not UTF-8 text are this store's other type.
  const std::string path = FState->ValuePath;
  const std::string folder = path.substr(0, path.rfind('/'));
  const std::string title = folder.substr(0, folder.rfind('/'));
  mkdir(title.c_str(), 0700);
  mkdir(folder.c_str(), 0700);
  return WriteBytes(FromNative(path), "\xFF\xFE\x01\x00");
}

}  // namespace testfiles
