// Reading whole files: contents, missing files, folders, the size limit.
#include "SharedReadFile.h"

#include "MiniTest.h"
#include "TestFiles.h"

using platform::ReadFileStatus;
using platform::ReadWholeFileShared;

TEST_CASE(SharedReadFile_ReadsWholeFiles) {
  testfiles::ScratchFolder scratch;
  const struct {
    const char16_t* Name;
    std::string Bytes;
  } cases[] = {
      {u"empty.txt", ""},
      {u"text.txt", "line one\r\nline two\n"},
      {u"binary.bin", std::string("\0\xFF\xFE\x80\r\n\x1A", 7)},
      {u"big.bin", std::string(300000, 'x') + "end"},
  };
  for (const auto& c : cases) {
    const std::u16string path = scratch / c.Name;
    REQUIRE(testfiles::WriteBytes(path, c.Bytes));
    std::string bytes = "old";
    const auto result = ReadWholeFileShared(path, bytes);
    CHECK_EQ(result.Status, ReadFileStatus::Ok);
    CHECK(result.SystemReason.empty());
    CHECK(bytes == c.Bytes);
  }
}

TEST_CASE(SharedReadFile_FailuresNameTheReasonAndKeepTheBuffer) {
  testfiles::ScratchFolder scratch;
  REQUIRE(testfiles::MakeFolder(scratch / u"folder"));
  const std::u16string paths[] = {scratch / u"missing.txt", scratch / u"folder", scratch / u"no-folder/file.txt"};
  for (const auto& path : paths) {
    std::string bytes = "kept";
    const auto result = ReadWholeFileShared(path, bytes);
    CHECK_EQ(result.Status, ReadFileStatus::OpenFailed);
    CHECK(!result.SystemReason.empty());
    CHECK_EQ(bytes, std::string("kept"));
  }
  // A folder is called one, on Windows too (whose own reason, "Access
  // denied", sends the user looking for a permission).
  std::string bytes;
  CHECK(ReadWholeFileShared(scratch / u"folder", bytes).SystemReason == u"Is a directory");
}

TEST_CASE(SharedReadFile_TwoGibibytesAreRefused) {
  testfiles::ScratchFolder scratch;
  const std::u16string path = scratch / u"huge.bin";
  if (!testfiles::MakeLargeFile(path, platform::kMaxWholeFileSize + 1)) SKIP("no room for a 2 GiB file");
  std::string bytes = "kept";
  const auto result = ReadWholeFileShared(path, bytes);
  CHECK_EQ(result.Status, ReadFileStatus::TooLarge);
  CHECK(!result.SystemReason.empty());
  CHECK_EQ(bytes, std::string("kept"));
}
