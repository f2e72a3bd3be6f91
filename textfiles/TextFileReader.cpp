// Placeholder: reading lands with its tests.
#include "TextEncoding.h"

bool IsValidUtf8(const char*, qsizetype) { return false; }
TDetectedEncoding DetectEncoding(const QString&) { return {}; }
void LoadTextFile(const QString&, QStringList&, TTextEncoding&, bool&, QString&) {}
