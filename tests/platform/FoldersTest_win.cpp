// Windows: APPDATA as the system sets it is the user's roaming folder.
#include "AppDataFolder.h"

#include "MiniTest.h"
#include "WideText_win.h"

#include <shlobj.h>

TEST_CASE(AppDataFolder_IsTheRoamingApplicationDataFolder) {
  wchar_t* known = nullptr;
  REQUIRE(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &known) == S_OK);
  const std::u16string roaming = platform::detail::FromWide(known, wcslen(known));
  CoTaskMemFree(known);
  const std::u16string appData = platform::AppDataFolder();
  REQUIRE(!appData.empty());
  CHECK_EQ(CompareStringOrdinal(reinterpret_cast<const wchar_t*>(appData.c_str()), -1,
                                reinterpret_cast<const wchar_t*>(roaming.c_str()), -1, TRUE),
           CSTR_EQUAL);
}
