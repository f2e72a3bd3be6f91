#pragma once
// The text of the About box.

#include <QString>

// Five lines separated by CR LF: the title, the version line, an empty line,
// the website line and a last empty line.
QString AboutText();
