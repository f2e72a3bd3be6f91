#pragma once
// The system's default user-interface language and the interface language
// code chosen from it.

#include <string>
#include <string_view>

namespace platform {

// The code for a Windows language identifier: its low 8 bits (the primary
// language) mapped to "ar", "cn", "cs", "de", "el", "es", "fr", "hu", "it",
// "jp", "kr", "nl", "pl", "pt", "tr"; any other gives "en".
std::u16string LanguageCodeForLanguageId(unsigned LanguageId);

// The primary language identifier for a POSIX locale name such as
// "de_DE.UTF-8" or "pt_BR"; 0 when the language is not one of the above
// (or English, 9).
unsigned PrimaryLanguageForLocaleName(std::string_view LocaleName);

// The system's default UI language identifier: GetUserDefaultUILanguage() on
// Windows; elsewhere from LC_ALL, LC_MESSAGES or LANG (the first one set).
unsigned SystemUiLanguageId();

// LanguageCodeForLanguageId(SystemUiLanguageId()).
std::u16string DefaultLanguageCode();

}  // namespace platform
