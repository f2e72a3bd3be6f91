// The folder listing of the folder comparison, and the comparison of two
// files' contents.
#include "FolderListing.h"

#include "PathText.h"
#include "RemoveFile.h"
#include "SharedReadFile.h"
#include "StreamFile.h"

#include "MiniTest.h"
#include "TestFiles.h"

#include <algorithm>
#include <atomic>
#include <map>

using platform::FileContents;
using platform::FolderEntryKind;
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

std::vector<std::u16string> NamesOfKind(const std::vector<FolderFileEntry>& Entries, FolderEntryKind Kind) {
  std::vector<std::u16string> names;
  for (const auto& entry : Entries)
    if (entry.Kind == Kind) names.push_back(entry.RelativePath);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

// root/
//   a.txt  <hidden>  <system>  readonly.txt
//   empty/
//   sub/deeper/b.bin
//   sub/loop      -> root         (a link back to an ancestor: one entry)
//   sub/deeper/up -> sub          (a link back to its parent's parent: one entry)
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
    const platform::FolderListing listing = ListFolderFiles(start);
    CHECK(!listing.RootUnreadable);
    CHECK(!listing.Cancelled);
    CHECK_EQ(listing.UnreadableFolders, std::size_t(0));
    const auto names = NamesOfKind(listing.Entries, FolderEntryKind::File);
    CHECK_EQ(names.size(), expected.size());
    for (std::size_t i = 0; i < std::min(names.size(), expected.size()); ++i) CHECK_EQ(names[i], expected[i]);

    auto byPath = ByPath(listing.Entries);
    CHECK_EQ(byPath[u"a.txt"].Size, std::int64_t(3));
    CHECK_EQ(byPath[u"a.txt"].LastWriteTime, kStamp);
    CHECK(byPath[u"a.txt"].Regular);
    CHECK_EQ(byPath[system].Size, std::int64_t(2));
    CHECK_EQ(byPath[Rel(u"sub/deeper/b.bin")].Size, std::int64_t(0));
    CHECK_EQ(byPath[Rel(u"outside/c.txt")].Size, std::int64_t(5));
    // Each link back is one entry saying where its folder is listed.
    CHECK(NamesOfKind(listing.Entries, FolderEntryKind::FolderLink) ==
          (std::vector<std::u16string>{Rel(u"sub/deeper/up"), Rel(u"sub/loop")}));
    CHECK_EQ(byPath[Rel(u"sub/loop")].ListedAs, std::u16string());
    CHECK_EQ(byPath[Rel(u"sub/deeper/up")].ListedAs, std::u16string(u"sub"));
  }
}

// Nine sibling folders, each with links to the eight others: each real
// folder is listed once, and every link is one entry.
TEST_CASE(FolderListing_LinkLadderListsEachFolderOnce) {
  testfiles::ScratchFolder scratch;
  const std::u16string root = scratch / u"ladder";
  REQUIRE(testfiles::MakeFolder(root));
  constexpr int kFolders = 9;
  auto Name = [](int I) {
    std::u16string name = u"d";
    name.push_back(char16_t(u'1' + I));
    return name;
  };
  for (int i = 0; i < kFolders; ++i) {
    REQUIRE(testfiles::MakeFolder(JoinPath(root, Name(i))));
    REQUIRE(testfiles::WriteBytes(JoinPath(JoinPath(root, Name(i)), u"f.txt"), "x"));
  }
  for (int i = 0; i < kFolders; ++i)
    for (int j = 0; j < kFolders; ++j)
      if (i != j) REQUIRE(testfiles::MakeFolderLink(JoinPath(JoinPath(root, Name(i)), u"to-" + Name(j)), JoinPath(root, Name(j))));

  const platform::FolderListing listing = ListFolderFiles(root);
  const auto files = NamesOfKind(listing.Entries, FolderEntryKind::File);
  CHECK_EQ(files.size(), std::size_t(kFolders));
  for (int i = 0; i < std::min<int>(kFolders, int(files.size())); ++i) CHECK_EQ(files[i], Name(i) + Rel(u"/f.txt"));
  const auto links = NamesOfKind(listing.Entries, FolderEntryKind::FolderLink);
  CHECK_EQ(links.size(), std::size_t(kFolders * (kFolders - 1)));
  // Each link says the real folder it leads to.
  for (const FolderFileEntry& entry : listing.Entries)
    if (entry.Kind == FolderEntryKind::FolderLink)
      CHECK_EQ(entry.ListedAs, entry.RelativePath.substr(entry.RelativePath.size() - 2));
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
  auto byPath = ByPath(ListFolderFiles(scratch / u"links", &found).Entries);
  CHECK(byPath[u"sub"].Kind == FolderEntryKind::Folder);
  byPath.erase(u"sub");
  // Wine hides a dangling Unix link from listings; Windows and Linux list it.
  const bool danglingListed = byPath.count(u"gone.txt") == 1;
  CHECK(danglingListed || testfiles::UnderWine());
  CHECK_EQ(byPath.size(), std::size_t(danglingListed ? 3 : 2));
  CHECK_EQ(found.load(), byPath.size());
  CHECK_EQ(byPath[u"a.txt"].Size, std::int64_t(6));
  CHECK_EQ(byPath[u"a.txt"].LastWriteTime, kStamp);
  CHECK(byPath[u"a.txt"].Regular);
  CHECK_EQ(byPath[Rel(u"sub/b.txt")].Size, std::int64_t(2));
  if (danglingListed) {
    CHECK(byPath[u"gone.txt"].Kind == FolderEntryKind::File);
    CHECK_EQ(byPath[u"gone.txt"].Size, std::int64_t(-1));
    CHECK_EQ(byPath[u"gone.txt"].LastWriteTime, std::int64_t(0));
    CHECK(!byPath[u"gone.txt"].Regular);
  }
}

// An empty root lists nothing but its folders; a root that cannot be listed says so.
TEST_CASE(FolderListing_EmptyMissingAndFileRoots) {
  testfiles::ScratchFolder scratch;
  REQUIRE(testfiles::MakeFolder(scratch / u"empty"));
  REQUIRE(testfiles::MakeFolder(scratch / Rel(u"empty/nested")));
  REQUIRE(testfiles::WriteBytes(scratch / u"file.txt", "x"));
  const platform::FolderListing empty = ListFolderFiles(scratch / u"empty");
  REQUIRE(empty.Entries.size() == 1);
  CHECK(empty.Entries[0].RelativePath == u"nested");
  CHECK(empty.Entries[0].Kind == FolderEntryKind::Folder);
  CHECK(!empty.RootUnreadable);
  CHECK_EQ(empty.UnreadableFolders, std::size_t(0));
  for (const std::u16string& root : {scratch / u"missing", scratch / u"file.txt", std::u16string()}) {
    const platform::FolderListing listing = ListFolderFiles(root);
    CHECK_EQ(listing.Entries.size(), std::size_t(0));
    CHECK(listing.RootUnreadable);
    CHECK_EQ(listing.UnreadableFolders, std::size_t(1));
  }
}

// A tree far deeper than any path limit is walked whole, and its deepest
// files are read.
TEST_CASE(FolderListing_DeepTreeIsWalkedWholeAndItsFilesRead) {
  testfiles::ScratchFolder scratch;
  // Wine hands the whole path to the Unix side (4,096 bytes at most) and
  // resolves it name by name, so its tree is shallower; still far beyond 260.
  const std::size_t depth = testfiles::UnderWine() ? 300 : 5000;
  const std::u16string left = scratch / u"left", right = scratch / u"right";
  for (const std::u16string& root : {left, right}) {
    REQUIRE(testfiles::MakeFolder(root));
    REQUIRE(testfiles::MakeFolderChain(root, depth, u"d"));
    for (const std::size_t level : {std::size_t(0), std::size_t(1), depth / 2, depth - 1})
      REQUIRE(testfiles::WriteInChain(root, level, u"d", u"f.txt", "same"));
  }
  REQUIRE(testfiles::WriteInChain(left, depth, u"d", u"deepest.txt", "left"));
  REQUIRE(testfiles::WriteInChain(right, depth, u"d", u"deepest.txt", "rite"));

  const platform::FolderListing listing = ListFolderFiles(left);
  CHECK_EQ(listing.UnreadableFolders, std::size_t(0));
  const auto files = NamesOfKind(listing.Entries, FolderEntryKind::File);
  CHECK_EQ(files.size(), std::size_t(5));
  std::u16string deepest;
  for (std::size_t i = 0; i < depth; ++i) deepest += Rel(u"d/");
  deepest += u"deepest.txt";
  CHECK(std::find(files.begin(), files.end(), deepest) != files.end());

  const std::u16string leftFile = JoinPath(testfiles::ChainPath(left, depth, u"d"), u"deepest.txt");
  const std::u16string rightFile = JoinPath(testfiles::ChainPath(right, depth, u"d"), u"deepest.txt");
  CHECK_EQ(platform::FileSizeOf(leftFile), std::int64_t(4));
  CHECK(platform::CompareFileContents(leftFile, rightFile) == FileContents::Different);
  CHECK(platform::CompareFileContents(leftFile, leftFile) == FileContents::Same);
  // Looked at and read whole, or its start, as a comparison opened from the result reads it.
  CHECK(platform::KindOfPath(leftFile) == platform::PathKind::Regular);
  CHECK(platform::KindOfPath(testfiles::ChainPath(left, depth, u"d")) == platform::PathKind::Folder);
  std::string whole, start;
  CHECK(platform::ReadWholeFileShared(leftFile, whole).Status == platform::ReadFileStatus::Ok);
  CHECK_EQ(whole, std::string("left"));
  CHECK(platform::ReadFileStartShared(rightFile, 2, start).Status == platform::ReadFileStatus::Ok);
  CHECK_EQ(start, std::string("ri"));
  testfiles::RemoveFolderChain(left, depth, u"d");
  testfiles::RemoveFolderChain(right, depth, u"d");
}

// The filter is asked about each entry; a folder it excludes is not walked
// at all, and what it leaves out is counted.
TEST_CASE(FolderListing_ExcludedFoldersAreNotWalked) {
  testfiles::ScratchFolder scratch;
  const std::u16string root = scratch / u"root";
  REQUIRE(testfiles::MakeFolder(root));
  REQUIRE(testfiles::MakeFolder(JoinPath(root, u".git")));
  REQUIRE(testfiles::MakeFolder(JoinPath(root, Rel(u".git/objects"))));
  REQUIRE(testfiles::WriteBytes(JoinPath(root, Rel(u".git/objects/a")), "a"));
  REQUIRE(testfiles::WriteBytes(JoinPath(root, u"keep.txt"), "k"));
  REQUIRE(testfiles::WriteBytes(JoinPath(root, u"x.o"), "o"));
  std::vector<std::u16string> asked;
  const platform::FolderEntryFilter exclude = [&](std::u16string_view Relative, bool Folder) {
    asked.emplace_back(Relative);
    return (Folder && Relative == u".git") || (!Folder && Relative.size() > 2 && Relative.substr(Relative.size() - 2) == u".o");
  };
  std::atomic<std::size_t> found{0};
  const platform::FolderListing listing = ListFolderFiles(root, &found, nullptr, &exclude);
  CHECK_EQ(listing.Excluded, std::size_t(2));
  const auto byPath = ByPath(listing.Entries);
  CHECK_EQ(byPath.size(), std::size_t(1));
  CHECK_EQ(byPath.count(u"keep.txt"), std::size_t(1));
  CHECK_EQ(found.load(), std::size_t(1));
  std::sort(asked.begin(), asked.end());
  CHECK(asked == (std::vector<std::u16string>{u".git", u"keep.txt", u"x.o"}));  // nothing inside .git
}

TEST_CASE(FolderListing_CancelledWalkEndsEarly) {
  testfiles::ScratchFolder scratch;
  const std::u16string root = scratch / u"root";
  REQUIRE(testfiles::MakeFolder(root));
  for (int i = 0; i < 20; ++i) {
    std::u16string name = u"f";
    name.push_back(char16_t(u'a' + i));
    const std::u16string folder = JoinPath(root, name);
    REQUIRE(testfiles::MakeFolder(folder));
    REQUIRE(testfiles::WriteBytes(JoinPath(folder, u"x.txt"), "x"));
  }
  const std::atomic<bool> cancelled{true};
  const platform::FolderListing listing = ListFolderFiles(root, nullptr, &cancelled);
  CHECK(listing.Cancelled);
  CHECK(listing.Entries.size() < std::size_t(20));
}

TEST_CASE(FolderListing_ContentsComparedByteForByte) {
  testfiles::ScratchFolder scratch;
  std::string big(700 * 1024, 'x');  // more than one read apart
  std::string bigChanged = big;
  bigChanged[big.size() - 1] = 'y';
  REQUIRE(testfiles::WriteBytes(scratch / u"a", "abcdef"));
  REQUIRE(testfiles::WriteBytes(scratch / u"a2", "abcdef"));
  REQUIRE(testfiles::WriteBytes(scratch / u"b", "abcdeF"));
  REQUIRE(testfiles::WriteBytes(scratch / u"short", "abc"));
  REQUIRE(testfiles::WriteBytes(scratch / u"big", big));
  REQUIRE(testfiles::WriteBytes(scratch / u"big2", big));
  REQUIRE(testfiles::WriteBytes(scratch / u"bigChanged", bigChanged));
  REQUIRE(testfiles::WriteBytes(scratch / u"empty", ""));
  REQUIRE(testfiles::WriteBytes(scratch / u"empty2", ""));
  REQUIRE(testfiles::MakeFolder(scratch / u"folder"));
  const struct {
    const char16_t* Left;
    const char16_t* Right;
    FileContents Expected;
  } cases[] = {
      {u"a", u"a2", FileContents::Same},
      {u"a", u"b", FileContents::Different},
      {u"a", u"short", FileContents::Different},
      {u"big", u"big2", FileContents::Same},
      {u"big", u"bigChanged", FileContents::Different},
      {u"empty", u"empty2", FileContents::Same},
      {u"missing", u"a", FileContents::LeftUnreadable},
      {u"a", u"missing", FileContents::RightUnreadable},
      {u"folder", u"a", FileContents::LeftUnreadable},
  };
  for (const auto& c : cases) CHECK_EQ(platform::CompareFileContents(scratch / c.Left, scratch / c.Right), c.Expected);
  const std::atomic<bool> cancelled{true};
  CHECK_EQ(platform::CompareFileContents(scratch / u"big", scratch / u"big2", &cancelled), FileContents::Cancelled);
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
