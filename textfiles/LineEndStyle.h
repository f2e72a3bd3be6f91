#pragma once
// How a text file ends its lines: the kind most of its line ends are, and
// whether its last line has one. Line lists drop their terminators, so
// anything that writes a side back in its own form (a save, a patch) asks this.

#include "TextEncoding.h"

#include <QByteArray>
#include <QString>

enum class TLineEnd : unsigned char { CrLf, Lf, Cr };

// The line end of text files on this system: CR LF on Windows, LF elsewhere.
TLineEnd NativeLineEnd();

struct TLineEndStyle {
  TLineEnd Kind = NativeLineEnd();
  bool FinalLineEnd = true;  // the last line is terminated (true for an empty file)

  bool CrLf() const { return Kind == TLineEnd::CrLf; }
  friend bool operator==(const TLineEndStyle&, const TLineEndStyle&) = default;
};

// "CR LF", "LF" or "CR".
QString LineEndName(TLineEnd Kind);

// The style of a file's bytes in the given encoding (UTF-16 looks at code
// units, the others at bytes); a byte-order mark is skipped by its shape.
// The kind is the one most line ends are (CR LF before LF before CR on a
// tie); bytes with no line end at all give the system's kind.
TLineEndStyle DetectLineEndStyle(const char* Bytes, qsizetype Count, TTextEncoding Encoding);
TLineEndStyle DetectLineEndStyle(const QByteArray& Bytes, TTextEncoding Encoding);
