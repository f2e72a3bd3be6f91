#pragma once
// Qt's own texts (standard dialogs, message-box buttons) in the interface
// language, from Qt's translation files where they exist.

#include <QString>

// Qt's locale name for an interface language code ("jp" -> "ja",
// "cn" -> "zh_CN", ...); empty for "en" and unknown codes.
QString QtLocaleNameForLanguageCode(const QString& Code);

// Replaces the installed Qt translation with the one for Code (none for an
// empty code or where Qt has no translation). True when one was installed.
// Every call ends with the widgets told of a language change, also when Qt
// has no translation for either language (no translator came or went).
bool InstallQtTranslations(const QString& Code);
