// Placeholder: the engine lands with its tests.
#include "DiffEngine.h"

QString NormalizeLine(const QString& Line, const TDiffOptions&) { return Line; }
TChangeRange FindChangeRange(const QString&, const QString&) { return {}; }
TDiffItems ComputeDiff(const QStringList&, const QStringList&, const TDiffOptions&) { return {}; }
