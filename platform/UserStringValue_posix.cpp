// Portable: a per-user string value kept as a small UTF-8 file,
// <AppDataFolder()>/<Title>/values/<Name>, replaced atomically on write.
#include "UserStringValue.h"

#include "AppDataFolder.h"
#include "NativeText_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace platform {

namespace {

// A value file is refused past this size; a string value is short.
constexpr std::size_t kMaxValueBytes = 1 << 20;

// Title and Name are single path components: they must not lead elsewhere.
bool IsPlainName(std::u16string_view Text) {
  if (Text.empty() || Text == u"." || Text == u"..") return false;
  for (char16_t c : Text)
    if (c == u'/' || c == u'\0') return false;
  return true;
}

std::string ValuesFolder(std::u16string_view Title) {
  const std::string base = detail::ToUtf8(AppDataFolder());
  if (base.empty()) return {};
  return base + "/" + detail::ToUtf8(Title) + "/values";
}

bool MakeFolders(const std::string& Path) {
  for (std::size_t slash = Path.find('/', 1);; slash = Path.find('/', slash + 1)) {
    const std::string part = Path.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  struct stat info {};
  return stat(Path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool WriteAll(int Fd, const std::string& Bytes) {
  std::size_t done = 0;
  while (done < Bytes.size()) {
    const ssize_t n = write(Fd, Bytes.data() + done, Bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += std::size_t(n);
  }
  return true;
}

}  // namespace

UserValueRead ReadUserStringValue(std::u16string_view Title, std::u16string_view Name, std::u16string& Value) {
  if (!IsPlainName(Title) || !IsPlainName(Name)) return UserValueRead::Absent;
  const std::string folder = ValuesFolder(Title);
  if (folder.empty()) return UserValueRead::Absent;
  const std::string path = folder + "/" + detail::ToUtf8(Name);
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return UserValueRead::Absent;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return S_ISDIR(info.st_mode) ? UserValueRead::NotAString : UserValueRead::Absent;
  }
  std::string bytes;
  char chunk[4096];
  bool tooLong = false;
  for (;;) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.append(chunk, std::size_t(n));
    if (bytes.size() > kMaxValueBytes) {
      tooLong = true;
      break;
    }
  }
  close(fd);
  bool valid = true;
  std::u16string text = detail::FromUtf8(bytes, &valid);
  // Bytes that are not UTF-8 text are not a string value.
  if (tooLong || !valid) return UserValueRead::NotAString;
  Value = std::move(text);
  return UserValueRead::Found;
}

bool WriteUserStringValue(std::u16string_view Title, std::u16string_view Name, std::u16string_view Value) {
  if (!IsPlainName(Title) || !IsPlainName(Name)) return false;
  const std::string folder = ValuesFolder(Title);
  if (folder.empty() || !MakeFolders(folder)) return false;
  const std::string path = folder + "/" + detail::ToUtf8(Name);
  std::string temp = path + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  const bool written = WriteAll(fd, detail::ToUtf8(Value)) && fsync(fd) == 0;
  if (close(fd) != 0 || !written || std::rename(temp.c_str(), path.c_str()) != 0) {
    unlink(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace platform
