// Windows: a file another handle holds open for writing can still be read.
#include "SharedReadFile.h"

#include "MiniTest.h"
#include "TestFiles.h"
#include "WideText_win.h"

using platform::ReadFileStatus;
using platform::ReadWholeFileShared;
using platform::detail::Wide;

TEST_CASE(SharedReadFile_ReadsWhileAnotherHandleWrites) {
  testfiles::ScratchFolder scratch;
  // How other programs commonly hold a file they write: a log writer, an
  // editor that keeps its file open, a program that may delete or rename it.
  const struct {
    DWORD Access;
    DWORD Share;
  } writers[] = {
      {GENERIC_WRITE, FILE_SHARE_READ},
      {GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE},
      {GENERIC_WRITE | DELETE, FILE_SHARE_READ | FILE_SHARE_DELETE},
  };
  int n = 0;
  for (const auto& writer : writers) {
    const std::u16string path = scratch / (u"held" + std::u16string(1, char16_t(u'0' + n++)) + u".log");
    const std::wstring wide = Wide(path);
    HANDLE held = CreateFileW(wide.c_str(), writer.Access, writer.Share, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    REQUIRE(held != INVALID_HANDLE_VALUE);
    DWORD written = 0;
    REQUIRE(WriteFile(held, "first\r\nsecond\r\n", 15, &written, nullptr) && written == 15);

    // An opening that shares reading only is refused while the writer holds the file ...
    HANDLE readOnlySharing =
        CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    CHECK(readOnlySharing == INVALID_HANDLE_VALUE);
    if (readOnlySharing != INVALID_HANDLE_VALUE) CloseHandle(readOnlySharing);

    // ... the shared-read opening is not, and sees what was written so far.
    std::string bytes;
    const auto result = ReadWholeFileShared(path, bytes);
    CHECK_EQ(result.Status, ReadFileStatus::Ok);
    CHECK_EQ(bytes, std::string("first\r\nsecond\r\n"));
    CloseHandle(held);
  }
}

TEST_CASE(SharedReadFile_AFileLockedAgainstReadersFails) {
  testfiles::ScratchFolder scratch;
  const std::u16string path = scratch / u"locked.txt";
  REQUIRE(testfiles::WriteBytes(path, "secret"));
  HANDLE locked = CreateFileW(Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  REQUIRE(locked != INVALID_HANDLE_VALUE);
  std::string bytes = "kept";
  const auto result = ReadWholeFileShared(path, bytes);
  CHECK_EQ(result.Status, ReadFileStatus::OpenFailed);
  CHECK(!result.SystemReason.empty());
  CHECK_EQ(bytes, std::string("kept"));
  CloseHandle(locked);
}
