#pragma once
// The locale that goes with the interface language: numbers, dates, sizes
// and the names in Qt's own dialogs are written as a start on a system set
// to that language writes them.

#include <QString>

// Makes the locale of the interface language Code ("el", "jp", "en", ...)
// both Qt's default and its system locale. Where the system's own locale is
// already of that language (a Swiss German system and "de"), or Code is
// empty or unknown, the system's own locale stays, with its country's
// habits.
void ApplyInterfaceLocale(const QString& Code);
