// The interface language code chosen from the system's UI language.
#include "UiLanguage.h"

#include "MiniTest.h"
#include "TestFiles.h"

using platform::LanguageCodeForLanguageId;
using platform::PrimaryLanguageForLocaleName;

TEST_CASE(UiLanguage_PrimaryLanguageOfTheIdentifierGivesTheCode) {
  const struct {
    unsigned LanguageId;
    const char16_t* Code;
  } cases[] = {
      {0x0401, u"ar"}, {0x0804, u"cn"}, {0x0404, u"cn"}, {0x0405, u"cs"}, {0x0407, u"de"}, {0x0807, u"de"},
      {0x0408, u"el"}, {0x0C0A, u"es"}, {0x040C, u"fr"}, {0x040E, u"hu"}, {0x0410, u"it"}, {0x0411, u"jp"},
      {0x0412, u"kr"}, {0x0413, u"nl"}, {0x0415, u"pl"}, {0x0416, u"pt"}, {0x0816, u"pt"}, {0x041F, u"tr"},
      // English and everything else
      {0x0409, u"en"}, {0x0809, u"en"}, {0x0419, u"en"}, {0x041D, u"en"}, {0x0000, u"en"}, {0x007F, u"en"},
      // only the low 8 bits count
      {0x0107, u"de"}, {0x0307, u"de"},
  };
  for (const auto& c : cases) CHECK_EQ(LanguageCodeForLanguageId(c.LanguageId), std::u16string(c.Code));
}

TEST_CASE(UiLanguage_LocaleNames) {
  const struct {
    const char* Name;
    unsigned Primary;
  } cases[] = {
      {"de_DE.UTF-8", 7}, {"de", 7},     {"zh_CN.GB18030", 4}, {"zh_TW", 4}, {"ja_JP.eucJP", 17}, {"ko_KR", 18},
      {"pt_BR@euro", 22}, {"tr_TR", 31}, {"en_US.UTF-8", 9},   {"C", 0},     {"POSIX", 0},        {"", 0},
      {"sv_SE", 0},       {"dex", 0},
  };
  for (const auto& c : cases) CHECK_EQ(PrimaryLanguageForLocaleName(c.Name), c.Primary);
}

// The test scripts run this with a known system language and name the code
// they expect in VELMARCH_EXPECT_UI_LANGUAGE.
TEST_CASE(UiLanguage_SystemLanguageGivesTheExpectedCode) {
  const std::u16string expected = testfiles::GetEnvironment("VELMARCH_EXPECT_UI_LANGUAGE");
  if (expected.empty()) SKIP("VELMARCH_EXPECT_UI_LANGUAGE is not set");
  CHECK_EQ(platform::DefaultLanguageCode(), expected);
  CHECK_EQ(LanguageCodeForLanguageId(platform::SystemUiLanguageId()), expected);
}
