// The recursive folder listing of the folder comparison.
#include "FolderListing.h"

#include "PathText.h"
#include "RemoveFile.h"

#include "MiniTest.h"
#include "TestFiles.h"

#include <algorithm>
#include <atomic>
#include <map>

using platform::FolderFileEntry;
using platform::JoinPath;
using platform::ListFolderFiles;

namespace {

// 2001-02-03 04:05:06.789 UTC
constexpr std::int64_t kStamp = 981173106789;

std::u16string Rel(std::u16string_view Path) {
  std::u16string out(Path);
  std::replace(out.begin(), out.end(), u'/', platform::PathDelimiter());
  return out;
}

std::map<std::u16string, FolderFileEntry> ByPath(const std::vector<FolderFileEntry>& Entries) {
  std::map<std::u16string, FolderFileEntry> map;
  for (const auto& entry : Entries) map[entry.RelativePath] = entry;
  return map;
}

}  // namespace

// root/
//   a.txt  <hidden>  <system>  readonly.txt
//   empty/
//   sub/deeper/b.bin
//   sub/loop      -> root         (a link back to an ancestor)
//   sub/deeper/up -> sub          (a link back to its parent's parent)
//   outside       -> elsewhere/   (a link to a folder outside: walked)
TEST_CASE(FolderListing_HiddenSystemAndLinksBackToAncestorsOnce) {
  testfiles::ScratchFolder scratch;
  const std::u16string root = scratch / u"root";
  const std::u16string hidden = testfiles::HiddenFileName(u"hidden.txt");
  const std::u16string system = testfiles::HiddenFileName(u"system.txt");
  REQUIRE(testfiles::MakeFolder(root));
  REQUIRE(testfiles::MakeFolder(JoinPath(root, u"empty")));
  REQUIRE(testfiles::MakeFolder(JoinPath(root, u"sub")));
  REQUIRE(testfiles::MakeFolder(JoinPath(root, Rel(u"sub/deeper"))));
  REQUIRE(testfiles::MakeFolder(scratch / u"elsewhere"));
  REQUIRE(testfiles::WriteBytes(JoinPath(root, u"a.txt"), "abc"));
  REQUIRE(testfiles::WriteBytes(JoinPath(root, hidden), "h"));
  REQUIRE(testfiles::WriteBytes(JoinPath(root, system), "ss"));
  REQUIRE(testfiles::WriteBytes(JoinPath(root, u"readonly.txt"), "rrrr"));
  REQUIRE(testfiles::WriteBytes(JoinPath(root, Rel(u"sub/deeper/b.bin")), ""));
  REQUIRE(testfiles::WriteBytes(scratch / Rel(u"elsewhere/c.txt"), "ccccc"));
  REQUIRE(testfiles::MarkHidden(JoinPath(root, hidden)));
  REQUIRE(testfiles::MarkSystem(JoinPath(root, system)));
  REQUIRE(testfiles::MarkReadOnly(JoinPath(root, u"readonly.txt")));
  REQUIRE(testfiles::SetLastWriteTime(JoinPath(root, u"a.txt"), kStamp));
  REQUIRE(testfiles::MakeFolderLink(JoinPath(root, Rel(u"sub/loop")), root));
  REQUIRE(testfiles::MakeFolderLink(JoinPath(root, Rel(u"sub/deeper/up")), JoinPath(root, u"sub")));
  REQUIRE(testfiles::MakeFolderLink(JoinPath(root, u"outside"), scratch / u"elsewhere"));

  std::vector<std::u16string> expected = {u"a.txt",       hidden, system, u"readonly.txt", Rel(u"sub/deeper/b.bin"),
                                          Rel(u"outside/c.txt")};
  std::sort(expected.begin(), expected.end());

  // The root with and without its trailing delimiter gives the same names.
  for (const std::u16string& start : {root, JoinPath(root, u"")}) {
    const auto entries = ListFolderFiles(start);
    std::vector<std::u16string> names;
    for (const auto& entry : entries) names.push_back(entry.RelativePath);
    std::sort(names.begin(), names.end());
    CHECK_EQ(names.size(), expected.size());
    for (std::size_t i = 0; i < std::min(names.size(), expected.size()); ++i) CHECK_EQ(names[i], expected[i]);

    auto byPath = ByPath(entries);
    CHECK_EQ(byPath[u"a.txt"].Size, std::int64_t(3));
    CHECK_EQ(byPath[u"a.txt"].LastWriteTime, kStamp);
    CHECK_EQ(byPath[system].Size, std::int64_t(2));
    CHECK_EQ(byPath[Rel(u"sub/deeper/b.bin")].Size, std::int64_t(0));
    CHECK_EQ(byPath[Rel(u"outside/c.txt")].Size, std::int64_t(5));
  }
}

// A tree of links to files, as git difftool --dir-diff leaves it: each link
// counts as the file it leads to; a dangling one has no size and no time.
TEST_CASE(FolderListing_LinksToFilesCarryTheirTargetsSizeAndTime) {
  testfiles::ScratchFolder scratch;
  REQUIRE(testfiles::MakeFolder(scratch / u"work"));
  REQUIRE(testfiles::MakeFolder(scratch / u"links"));
  REQUIRE(testfiles::MakeFolder(scratch / Rel(u"links/sub")));
  REQUIRE(testfiles::WriteBytes(scratch / Rel(u"work/a.txt"), "123456"));
  REQUIRE(testfiles::WriteBytes(scratch / Rel(u"work/b.txt"), "12"));
  REQUIRE(testfiles::SetLastWriteTime(scratch / Rel(u"work/a.txt"), kStamp));
  REQUIRE(testfiles::MakeFileLink(scratch / Rel(u"links/a.txt"), scratch / Rel(u"work/a.txt")));
  REQUIRE(testfiles::MakeFileLink(scratch / Rel(u"links/sub/b.txt"), scratch / Rel(u"work/b.txt")));
  REQUIRE(testfiles::WriteBytes(scratch / Rel(u"work/gone.txt"), "gone"));
  REQUIRE(testfiles::MakeFileLink(scratch / Rel(u"links/gone.txt"), scratch / Rel(u"work/gone.txt")));
  REQUIRE(platform::detail::RemoveFile(scratch / Rel(u"work/gone.txt")));

  std::atomic<std::size_t> found{0};
  auto byPath = ByPath(ListFolderFiles(scratch / u"links", &found));
  // Wine hides a dangling Unix link from listings; Windows and Linux list it.
  const bool danglingListed = byPath.count(u"gone.txt") == 1;
  CHECK(danglingListed || testfiles::UnderWine());
  CHECK_EQ(byPath.size(), std::size_t(danglingListed ? 3 : 2));
  CHECK_EQ(found.load(), byPath.size());
  CHECK_EQ(byPath[u"a.txt"].Size, std::int64_t(6));
  CHECK_EQ(byPath[u"a.txt"].LastWriteTime, kStamp);
  CHECK_EQ(byPath[Rel(u"sub/b.txt")].Size, std::int64_t(2));
  if (danglingListed) {
    CHECK_EQ(byPath[u"gone.txt"].Size, std::int64_t(-1));
    CHECK_EQ(byPath[u"gone.txt"].LastWriteTime, std::int64_t(0));
  }
}

TEST_CASE(FolderListing_EmptyMissingAndFileRoots) {
  testfiles::ScratchFolder scratch;
  REQUIRE(testfiles::MakeFolder(scratch / u"empty"));
  REQUIRE(testfiles::MakeFolder(scratch / Rel(u"empty/nested")));
  REQUIRE(testfiles::WriteBytes(scratch / u"file.txt", "x"));
  for (const std::u16string& root : {scratch / u"empty", scratch / u"missing", scratch / u"file.txt", std::u16string()})
    CHECK_EQ(ListFolderFiles(root).size(), std::size_t(0));
}

TEST_CASE(FolderListing_SizeOfOneFile) {
  testfiles::ScratchFolder scratch;
  const std::u16string file = scratch / u"f.txt";
  REQUIRE(testfiles::WriteBytes(file, "12345"));
  REQUIRE(testfiles::MakeFolder(scratch / u"folder"));
  CHECK_EQ(platform::FileSizeOf(file), std::int64_t(5));
  CHECK_EQ(platform::FileSizeOf(scratch / u"folder"), std::int64_t(-1));
  CHECK_EQ(platform::FileSizeOf(scratch / u"missing"), std::int64_t(-1));
}
