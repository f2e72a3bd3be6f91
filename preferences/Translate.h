#pragma once
// Every user-visible text passes through Translate when it is shown.

#include <QString>

// Returns the current interface language's text for an English source text,
// or the text itself when there is no translation.
QString Translate(const QString& Text);
