#pragma once
// Every user-visible text passes through Translate when it is shown. The
// translation table is read once at start-up; the interface language can
// change at run time and is remembered per user as "CurrentLanguage".

#include <QString>

#include <cstdint>

// Returns the current interface language's text for an English source text
// (exact, case-sensitive match), or the text itself when there is no
// table, the source language is chosen, the text is not in the table or
// its cell is empty.
QString Translate(const QString& Text);

// Counted texts. Their rows hold one form per plural category, separated by
// PluralFormSeparator ("‖"): the English source gives "one‖other" (and is
// the row's key, as with Translate); each language's cell gives the forms of
// that language's categories for whole numbers, in the order zero, one, two,
// few, many, other, leaving out those it lacks (PluralFormCount). A cell with
// fewer forms uses its last form for the rest, so a single form serves every
// count. Returns the form for Count in the current language, its "%d" still
// to be filled.
inline constexpr QChar PluralFormSeparator = QChar(0x2016);
QString TranslateCount(const QString& Forms, std::int64_t Count);

// The number of plural forms of a language ("en": 2; "ar": 6; "jp": 1), and
// which of them (0-based) a count takes, by the CLDR rules for whole numbers.
int PluralFormCount(const QString& Code);
int PluralFormIndex(const QString& Code, std::int64_t Count);

// "transl.dt" in the executable's folder, else where an installation on
// Linux puts it (bin/../share/velmarch/transl.dt); the first when neither
// exists.
QString TranslationTableFileName();
QString TranslationTableFileNameFor(const QString& ProgramFolder);

// Chooses the interface language (the stored "CurrentLanguage" value, else
// DefaultLanguageCode()), reads the table and installs Qt's own
// translations for the language. A missing or damaged table leaves the
// source texts and no languages.
void LoadTranslation(const QString& TableFileName = TranslationTableFileName());

// The code for the system's UI language: "ar", "cn", "cs", "de", "el", "es",
// "fr", "hu", "it", "jp", "kr", "nl", "pl", "pt", "tr", or "en".
QString DefaultLanguageCode();

// The languages of the loaded table (none without one): display names and
// codes in column order.
int LanguageCount();
QString LanguageDisplayName(int Column);
QString LanguageCodeOf(int Column);

// The column in use (0: source texts) and the chosen code.
int CurrentLanguageIndex();
QString CurrentLanguageCode();

// Makes Column the interface language: its code becomes the current code
// and Qt's translations follow. Ignored for a column the table lacks.
void SelectLanguage(int Column);

// Stores CurrentLanguageCode() as "CurrentLanguage"; false when it cannot.
bool SaveCurrentLanguage();

// True for a language written right to left (Arabic).
bool IsRightToLeftLanguage(const QString& Code);
