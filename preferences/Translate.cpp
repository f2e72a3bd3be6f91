#include "Translate.h"

// Pass-through until the translation table is loaded.
QString Translate(const QString& Text) { return Text; }
