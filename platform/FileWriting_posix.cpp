#include "FileWriting.h"

#include "NativeText_posix.h"

#include <csignal>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool NativeLineEndIsCrLf() { return false; }

void KeepRunningPastFileSizeLimit() { std::signal(SIGXFSZ, SIG_IGN); }

FileAttributes AttributesOf(const std::u16string& Path) {
  FileAttributes Attributes;
  struct stat Status {};
  if (stat(detail::FileNameToBytes(Path).c_str(), &Status) != 0 || !S_ISREG(Status.st_mode)) return Attributes;
  Attributes.Known = true;
  Attributes.Mode = unsigned(Status.st_mode & 07777);
  Attributes.Owner = Status.st_uid;
  Attributes.Group = Status.st_gid;
  return Attributes;
}

void RestoreAttributes(const std::u16string& Path, const FileAttributes& Attributes) {
  if (!Attributes.Known) return;
  const std::string Name = detail::FileNameToBytes(Path);
  struct stat Status {};
  if (stat(Name.c_str(), &Status) != 0) return;
  // The owner first: changing it clears the set-ID bits, which the mode then
  // puts back. Either may be refused to an ordinary user; the rest still is set.
  if (Status.st_uid != uid_t(Attributes.Owner) || Status.st_gid != gid_t(Attributes.Group)) {
    [[maybe_unused]] const int Owned = chown(Name.c_str(), uid_t(Attributes.Owner), gid_t(Attributes.Group));
  }
  [[maybe_unused]] const int Moded = chmod(Name.c_str(), mode_t(Attributes.Mode));
}

}  // namespace platform
