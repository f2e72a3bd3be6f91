#include "UiLanguage.h"

#include <array>

namespace platform {

namespace {

struct LanguageCode {
  unsigned PrimaryLanguage;  // the low 8 bits of a Windows language identifier
  const char* LocaleLanguage;  // the ISO 639-1 name in POSIX locale names
  const char16_t* Code;        // the interface language code
};

constexpr std::array<LanguageCode, 16> kLanguageCodes = {{
    {1, "ar", u"ar"},  {4, "zh", u"cn"},  {5, "cs", u"cs"},  {7, "de", u"de"},
    {8, "el", u"el"},  {9, "en", u"en"},  {10, "es", u"es"}, {12, "fr", u"fr"},
    {14, "hu", u"hu"}, {16, "it", u"it"}, {17, "ja", u"jp"}, {18, "ko", u"kr"},
    {19, "nl", u"nl"}, {21, "pl", u"pl"}, {22, "pt", u"pt"}, {31, "tr", u"tr"},
}};

}  // namespace

std::u16string LanguageCodeForLanguageId(unsigned LanguageId) {
  const unsigned primary = LanguageId & 0xFF;
  for (const auto& entry : kLanguageCodes)
    if (entry.PrimaryLanguage == primary) return entry.Code;
  return u"en";
}

unsigned PrimaryLanguageForLocaleName(std::string_view LocaleName) {
  // "ll", "ll_CC", "ll_CC.codeset", "ll@modifier": the language is the part
  // before the first '_', '.', '@' or '-'.
  const std::string_view language = LocaleName.substr(0, LocaleName.find_first_of("_.@-"));
  for (const auto& entry : kLanguageCodes)
    if (language == entry.LocaleLanguage) return entry.PrimaryLanguage;
  return 0;
}

std::u16string DefaultLanguageCode() { return LanguageCodeForLanguageId(SystemUiLanguageId()); }

}  // namespace platform
