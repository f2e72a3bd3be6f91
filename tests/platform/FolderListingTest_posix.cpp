// The folder listing where Linux differs: names that are bytes rather than
// text, a bounded number of open folders, and folders that cannot be read.
#include "FolderListing.h"

#include "NativeText_posix.h"
#include "PathText.h"
#include "SharedReadFile.h"
#include "StreamFile.h"

#include "MiniTest.h"
#include "TestFiles.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>

using platform::FileContents;
using platform::FolderEntryKind;
using platform::FolderFileEntry;
using platform::JoinPath;
using platform::ListFolderFiles;

namespace {

std::string Bytes(std::u16string_view Path) { return platform::detail::FileNameToBytes(Path); }

bool WriteRaw(const std::string& Path, std::string_view Text) {
  const int fd = open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool ok = write(fd, Text.data(), Text.size()) == ssize_t(Text.size());
  close(fd);
  return ok;
}

// Runs Body in a child process (after Prepare there) and gives its exit
// code: 0 when Body returned 0; 99 when it took longer than a minute.
int InChild(const std::function<void()>& Prepare, const std::function<int()>& Body) {
  const pid_t child = fork();
  if (child == 0) {
    alarm(60);
    Prepare();
    _exit(Body());
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return 98;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

// Without the capabilities that let root read any folder, so permissions count.
void DropReadAnything() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
  if (syscall(SYS_capget, &header, data) != 0) return;
  const unsigned drop = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
  data[0].effective &= ~drop;
  syscall(SYS_capset, &header, data);
}

std::size_t CountKind(const std::vector<FolderFileEntry>& Entries, FolderEntryKind Kind) {
  return std::size_t(std::count_if(Entries.begin(), Entries.end(), [&](const FolderFileEntry& E) { return E.Kind == Kind; }));
}

}  // namespace

// Latin-1 names from an old archive: each is its own entry, opens again by
// its exact bytes, and shows its stray bytes as \xE9.
TEST_CASE(FolderListing_NamesThatAreNotUtf8AreKeptExactly) {
  testfiles::ScratchFolder scratch;
  const std::string root = Bytes(scratch / u"root");
  REQUIRE(mkdir(root.c_str(), 0700) == 0);
  REQUIRE(mkdir((root + "/sub\xff").c_str(), 0700) == 0);
  REQUIRE(WriteRaw(root + "/caf\xe9.txt", "e acute"));
  REQUIRE(WriteRaw(root + "/caf\xe8.txt", "e grave"));
  REQUIRE(WriteRaw(root + "/caf\xc3\xa9.txt", "utf-8"));  // the same name in UTF-8: a third file
  REQUIRE(WriteRaw(root + "/sub\xff/x\xe9\xe9.txt", "deeper"));

  const platform::FolderListing listing = ListFolderFiles(scratch / u"root");
  std::vector<std::u16string> shown;
  for (const FolderFileEntry& entry : listing.Entries) shown.push_back(platform::VisibleFileName(entry.RelativePath));
  std::sort(shown.begin(), shown.end());
  CHECK(shown == (std::vector<std::u16string>{u"caf\\xE8.txt", u"caf\\xE9.txt", u"caf\u00e9.txt", u"sub\\xFF",
                                              u"sub\\xFF/x\\xE9\\xE9.txt"}));
  for (const FolderFileEntry& entry : listing.Entries) {
    if (entry.Kind == FolderEntryKind::Folder) continue;
    const std::u16string full = JoinPath(scratch / u"root", entry.RelativePath);
    CHECK_EQ(platform::FileSizeOf(full), entry.Size);
    CHECK(platform::CompareFileContents(full, full) == FileContents::Same);
  }
  const std::u16string e9 = platform::detail::FileNameFromBytes("caf\xe9.txt");
  const std::u16string e8 = platform::detail::FileNameFromBytes("caf\xe8.txt");
  CHECK(platform::CompareFileContents(JoinPath(scratch / u"root", e9), JoinPath(scratch / u"root", e8)) ==
        FileContents::Different);
  // Valid UTF-8 and an unpaired surrogate of the text's own survive the round trip too.
  for (const std::string name : {"caf\xe9", "\xc3\xa9t\xc3", "\xed\xa0\x80", "plain", "\xf0\x9f\x98\x80 \xff"})
    CHECK_EQ(platform::detail::FileNameToBytes(platform::detail::FileNameFromBytes(name)), name);
}

// Two 5,000-deep trees under a limit of 32 open files: every file is found.
TEST_CASE(FolderListing_DeepTreeUnderALowOpenFileLimit) {
  testfiles::ScratchFolder scratch;
  constexpr std::size_t depth = 5000;
  const std::u16string left = scratch / u"left", right = scratch / u"right";
  for (const std::u16string& root : {left, right}) {
    REQUIRE(testfiles::MakeFolder(root));
    REQUIRE(testfiles::MakeFolderChain(root, depth, u"d"));
    for (const std::size_t level : {std::size_t(0), std::size_t(1), std::size_t(100), depth / 2, depth - 1, depth})
      REQUIRE(testfiles::WriteInChain(root, level, u"d", u"f.txt", root == left ? "left" : "rite"));
  }
  const int code = InChild(
      [] {
        const rlimit limit{32, 32};
        setrlimit(RLIMIT_NOFILE, &limit);
      },
      [&] {
        // Both trees at once, as the comparison walks them.
        for (const std::u16string& root : {left, right}) {
          const platform::FolderListing listing = ListFolderFiles(root);
          if (listing.UnreadableFolders != 0) return 1;
          if (CountKind(listing.Entries, FolderEntryKind::File) != 6) return 2;
        }
        const std::u16string deepest = JoinPath(testfiles::ChainPath(left, depth, u"d"), u"f.txt");
        const std::u16string other = JoinPath(testfiles::ChainPath(right, depth, u"d"), u"f.txt");
        if (platform::CompareFileContents(deepest, other) != FileContents::Different) return 3;
        return 0;
      });
  CHECK_EQ(code, 0);
  testfiles::RemoveFolderChain(left, depth, u"d");
  testfiles::RemoveFolderChain(right, depth, u"d");
}

// A folder and a file nobody may read: the folder is an entry and counted,
// the file's contents cannot be compared, and the rest is listed.
TEST_CASE(FolderListing_UnreadableFoldersAreCountedNeverSkipped) {
  testfiles::ScratchFolder scratch;
  const std::u16string root = scratch / u"root";
  REQUIRE(testfiles::MakeFolder(root));
  REQUIRE(testfiles::MakeFolder(JoinPath(root, u"secret")));
  REQUIRE(testfiles::MakeFolder(JoinPath(root, u"open")));
  REQUIRE(testfiles::WriteBytes(JoinPath(root, u"secret/hidden.txt"), "h"));
  REQUIRE(testfiles::WriteBytes(JoinPath(root, u"open/seen.txt"), "s"));
  REQUIRE(testfiles::WriteBytes(JoinPath(root, u"locked.txt"), "l"));
  REQUIRE(chmod(Bytes(JoinPath(root, u"secret")).c_str(), 0) == 0);
  REQUIRE(chmod(Bytes(JoinPath(root, u"locked.txt")).c_str(), 0) == 0);
  const int code = InChild(DropReadAnything, [&] {
    const platform::FolderListing listing = ListFolderFiles(root);
    if (listing.UnreadableFolders != 1 || listing.RootUnreadable) return 1;
    if (CountKind(listing.Entries, FolderEntryKind::UnreadableFolder) != 1) return 2;
    if (CountKind(listing.Entries, FolderEntryKind::File) != 2) return 3;  // open/seen.txt and locked.txt
    for (const FolderFileEntry& entry : listing.Entries)
      if (entry.Kind == FolderEntryKind::UnreadableFolder && entry.RelativePath != u"secret") return 4;
    const std::u16string locked = JoinPath(root, u"locked.txt");
    if (platform::CompareFileContents(locked, JoinPath(root, u"open/seen.txt")) != FileContents::LeftUnreadable) return 5;
    // Each side's failure is known, so both are noted.
    if (platform::CompareFileContents(locked, locked) != FileContents::BothUnreadable) return 7;
    // The root itself.
    const platform::FolderListing inside = ListFolderFiles(JoinPath(root, u"secret"));
    if (!inside.RootUnreadable || inside.UnreadableFolders != 1) return 6;
    return 0;
  });
  CHECK_EQ(code, 0);
  chmod(Bytes(JoinPath(root, u"secret")).c_str(), 0700);
}

// A file system that tells letter case apart keeps both names.
TEST_CASE(FolderListing_NamesDifferingOnlyInCaseAreBothListed) {
  testfiles::ScratchFolder scratch;
  const std::u16string root = scratch / u"root";
  REQUIRE(testfiles::MakeFolder(root));
  REQUIRE(testfiles::WriteBytes(JoinPath(root, u"Same.txt"), "1"));
  REQUIRE(testfiles::WriteBytes(JoinPath(root, u"same.TXT"), "22"));
  const platform::FolderListing listing = ListFolderFiles(root);
  CHECK_EQ(listing.Entries.size(), std::size_t(2));
}

namespace {

// A socket bound at Path (kept open until the end of the test); false where
// the path is too long for a socket address.
struct BoundSocket {
  explicit BoundSocket(const std::string& Path) {
    sockaddr_un address{};
    if (Path.size() >= sizeof address.sun_path) return;
    address.sun_family = AF_UNIX;
    std::copy(Path.begin(), Path.end(), address.sun_path);
    Fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    Bound = Fd >= 0 && bind(Fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  }
  ~BoundSocket() {
    if (Fd >= 0) close(Fd);
  }
  int Fd = -1;
  bool Bound = false;
};

}  // namespace

// A pipe, a socket and devices (links to /dev/null and /dev/zero) are
// entries of their own type with nothing to read; the path's kind tells
// them apart, and only the null device counts as one.
TEST_CASE(FolderListing_PipesSocketsAndDevicesCarryTheirType) {
  testfiles::ScratchFolder scratch;
  const std::u16string root = scratch / u"root";
  REQUIRE(testfiles::MakeFolder(root));
  REQUIRE(mkfifo(Bytes(JoinPath(root, u"pipe")).c_str(), 0600) == 0);
  REQUIRE(symlink("/dev/null", Bytes(JoinPath(root, u"null")).c_str()) == 0);
  REQUIRE(symlink("/dev/zero", Bytes(JoinPath(root, u"zero")).c_str()) == 0);
  REQUIRE(testfiles::WriteBytes(JoinPath(root, u"empty.txt"), ""));
  const BoundSocket sock(Bytes(JoinPath(root, u"sock")));
  auto byPath = std::map<std::u16string, FolderFileEntry>();
  for (const FolderFileEntry& entry : ListFolderFiles(root).Entries) byPath[entry.RelativePath] = entry;
  CHECK(byPath[u"pipe"].Type == platform::FileType::Pipe);
  CHECK(!byPath[u"pipe"].Regular);
  CHECK(byPath[u"null"].Type == platform::FileType::Device);
  CHECK(byPath[u"zero"].Type == platform::FileType::Device);
  CHECK(byPath[u"null"].DeviceNumber != byPath[u"zero"].DeviceNumber);
  CHECK(byPath[u"empty.txt"].Type == platform::FileType::Regular);
  using platform::PathKind;
  CHECK(platform::KindOfPath(JoinPath(root, u"pipe")) == PathKind::Pipe);
  CHECK(platform::KindOfPath(JoinPath(root, u"null")) == PathKind::NullDevice);
  CHECK(platform::KindOfPath(u"/dev/zero") == PathKind::Device);
  CHECK(platform::KindOfPath(JoinPath(root, u"empty.txt")) == PathKind::Regular);
  CHECK(platform::KindOfPath(root) == PathKind::Folder);
  CHECK(platform::KindOfPath(JoinPath(root, u"missing")) == PathKind::Missing);
  CHECK(platform::KindOfPath(u"") == PathKind::Missing);
  if (sock.Bound) {
    CHECK(byPath[u"sock"].Type == platform::FileType::Socket);
    CHECK(platform::KindOfPath(JoinPath(root, u"sock")) == PathKind::Socket);
  }
}

// A file below a path longer than the system's limit, and one whose name is
// not text, are looked at and read by their exact names.
TEST_CASE(FolderListing_LongPathsAndNamesThatAreNotTextAreReadExactly) {
  testfiles::ScratchFolder scratch;
  const std::u16string root = scratch / u"root";
  constexpr std::size_t depth = 2500;  // over 5,000 characters
  REQUIRE(testfiles::MakeFolder(root));
  REQUIRE(testfiles::MakeFolderChain(root, depth, u"d"));
  REQUIRE(testfiles::WriteInChain(root, depth, u"d", u"deep.txt", "deep text"));
  REQUIRE(WriteRaw(Bytes(root) + "/caf\xe9.txt", "latin-1 name"));
  const std::u16string deep = JoinPath(testfiles::ChainPath(root, depth, u"d"), u"deep.txt");
  const std::u16string latin = JoinPath(root, platform::detail::FileNameFromBytes("caf\xe9.txt"));
  REQUIRE(deep.size() > 5000);
  struct Case {
    std::u16string Path;
    std::string Text;
  } cases[] = {{deep, "deep text"}, {latin, "latin-1 name"}};
  for (const Case& c : cases) {
    CHECK(platform::KindOfPath(c.Path) == platform::PathKind::Regular);
    std::string whole, start;
    CHECK(platform::ReadWholeFileShared(c.Path, whole).Status == platform::ReadFileStatus::Ok);
    CHECK_EQ(whole, c.Text);
    CHECK(platform::ReadFileStartShared(c.Path, 4, start).Status == platform::ReadFileStatus::Ok);
    CHECK_EQ(start, c.Text.substr(0, 4));
  }
  CHECK(platform::KindOfPath(testfiles::ChainPath(root, depth, u"d")) == platform::PathKind::Folder);
  std::string none;
  CHECK(platform::ReadFileStartShared(JoinPath(root, u"missing"), 4, none).Status == platform::ReadFileStatus::OpenFailed);
  testfiles::RemoveFolderChain(root, depth, u"d");
}
