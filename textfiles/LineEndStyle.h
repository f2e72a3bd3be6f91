#pragma once
// How a text file ends its lines: the kind most of its line ends are, and
// whether its last line has one. Line lists drop their terminators, so
// anything that writes a side back in its own form (a patch) asks this.

#include "TextEncoding.h"

#include <QByteArray>
#include <QString>

struct TLineEndStyle {
  bool CrLf = false;          // CR LF rather than LF (a lone CR counts with LF)
  bool FinalLineEnd = true;   // the last line is terminated (true for an empty file)

  friend bool operator==(const TLineEndStyle&, const TLineEndStyle&) = default;
};

// The style of a file's bytes in the given encoding (UTF-16 looks at code
// units, the others at bytes); a byte-order mark is skipped by its shape.
TLineEndStyle DetectLineEndStyle(const QByteArray& Bytes, TTextEncoding Encoding);

// Reads the file and detects its style; a file that cannot be read gives the
// default style (LF, terminated).
TLineEndStyle DetectLineEndStyleOfFile(const QString& FileName, TTextEncoding Encoding);
