// The downloaded installer is started only when its signature verifies.
#include "InstallerSignatureCheck.h"

#include "MiniTest.h"
#include "TestFiles.h"

using platform::InstallerStart;
using platform::StartVerifiedInstaller;
using platform::VerifyFileSignature;

TEST_CASE(InstallerSignatureCheck_UnsignedFilesAreDeletedAndNeverStarted) {
  testfiles::ScratchFolder scratch;
  const std::u16string target = scratch / u"halvorn_update.exe";
  // A real (unsigned) executable: this test program; and files that are no program.
  const struct {
    const char* What;
    bool FromProgram;
    std::string Bytes;
  } cases[] = {
      {"unsigned executable", true, ""},
      {"text file", false, "not a program\r\n"},
      {"empty file", false, ""},
  };
  for (const auto& c : cases) {
    if (c.FromProgram)
      REQUIRE(testfiles::CopyFileTo(testfiles::TestExecutablePath(), target));
    else
      REQUIRE(testfiles::WriteBytes(target, c.Bytes));
    REQUIRE(testfiles::Exists(target));

    const auto check = VerifyFileSignature(target, u"Velmarch");
    CHECK(!check.Verified);
    CHECK(!check.Reason.empty());

    int starts = 0;
    const auto result = StartVerifiedInstaller(target, u"Velmarch", [&](std::u16string_view) {
      ++starts;
      return true;
    });
    CHECK_EQ(result.Outcome, InstallerStart::Rejected);
    CHECK(!result.Reason.empty());
    CHECK_EQ(starts, 0);
    CHECK(!testfiles::Exists(target));
  }
}

TEST_CASE(InstallerSignatureCheck_MissingFileAndNoExpectedSigner) {
  testfiles::ScratchFolder scratch;
  const std::u16string missing = scratch / u"halvorn_update.exe";
  int starts = 0;
  const auto result = StartVerifiedInstaller(missing, u"Velmarch", [&](std::u16string_view) { return ++starts > 0; });
  CHECK_EQ(result.Outcome, InstallerStart::Rejected);
  CHECK_EQ(starts, 0);
  // Without a publisher to compare with, nothing counts as verified.
  CHECK(!VerifyFileSignature(testfiles::TestExecutablePath(), u"").Verified);
}
