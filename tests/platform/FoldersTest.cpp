// Path joining, the per-user data folder and the temporary folder.
#include "AppDataFolder.h"
#include "PathText.h"
#include "TempFolder.h"

#include "MiniTest.h"
#include "TestFiles.h"

#include <memory>

using platform::JoinPath;

TEST_CASE(PathText_JoinPath) {
  const std::u16string d(1, platform::PathDelimiter());
  const struct {
    std::u16string Folder, Name, Joined;
  } cases[] = {
      {u"a", u"b", u"a" + d + u"b"},
      {u"a" + d, u"b", u"a" + d + u"b"},
      {u"a/", u"b", u"a/b"},
      {u"", u"b", u"b"},
      {u"a", u"", u"a" + d},
  };
  for (const auto& c : cases) CHECK_EQ(JoinPath(c.Folder, c.Name), c.Joined);
}

// The answer agrees with the file system the tests run on: a file made as
// "Case.txt" is found as "case.txt" exactly where names ignore letter case.
TEST_CASE(PathText_FileNamesIgnoreCaseAsTheFileSystemDoes) {
  testfiles::ScratchFolder scratch;
  REQUIRE(!scratch.Path().empty());
  REQUIRE(testfiles::WriteBytes(scratch / u"Case.txt", "x"));
  CHECK_EQ(testfiles::Exists(scratch / u"case.txt"), platform::FileNamesIgnoreCase());
}

TEST_CASE(AppDataFolder_FromTheEnvironmentElseTheProgramFolder) {
  testfiles::ScratchFolder scratch;
  REQUIRE(!scratch.Path().empty());
  {
    testfiles::EnvironmentOverride appData("APPDATA", scratch.Path());
    CHECK_EQ(platform::AppDataFolder(), scratch.Path());
    CHECK_EQ(platform::SettingsBaseFolder(), scratch.Path());
  }
  {
    // With nothing set, the settings live beside the program.
    std::vector<std::unique_ptr<testfiles::EnvironmentOverride>> unset;
    for (const char* name : testfiles::AppDataVariables())
      unset.push_back(std::make_unique<testfiles::EnvironmentOverride>(name, u"", true));
    CHECK_EQ(platform::AppDataFolder(), std::u16string());
    CHECK_EQ(platform::SettingsBaseFolder(), platform::ExecutableFolder());
  }
}

TEST_CASE(AppDataFolder_ExecutableFolderHoldsTheProgram) {
  const std::u16string folder = platform::ExecutableFolder();
  REQUIRE(!folder.empty());
  const std::u16string program = testfiles::TestExecutablePath();
  CHECK_EQ(program.substr(0, folder.size()), folder);
  CHECK(testfiles::Exists(folder));
  CHECK(program.find(platform::PathDelimiter(), folder.size() + 1) == std::u16string::npos);
}

TEST_CASE(TempFolder_FollowsTheEnvironmentAndTakesTheUpdateFile) {
  testfiles::ScratchFolder scratch;
  REQUIRE(!scratch.Path().empty());
  {
    testfiles::EnvironmentOverride temp(testfiles::TempFolderVariable(), JoinPath(scratch.Path(), u""));
    CHECK_EQ(platform::TempFolder(), scratch.Path());  // without its trailing delimiter
  }
  const std::u16string folder = platform::TempFolder();
  REQUIRE(!folder.empty());
  CHECK(folder.back() != platform::PathDelimiter());
  // The downloaded installer's place: a file there can be created and removed.
  testfiles::ScratchFolder inTemp;
  const std::u16string target = JoinPath(inTemp.Path(), u"halvorn_update.exe");
  CHECK_EQ(inTemp.Path().substr(0, folder.size()), folder);
  CHECK(testfiles::WriteBytes(target, "MZ"));
  CHECK(testfiles::Exists(target));
}
