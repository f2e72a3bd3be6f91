#pragma once
// The comparison as a unified diff ("patch"): headers with the two paths and
// times, @@ hunks with context lines, and "\ No newline at end of file" where
// a side's last line has no terminator. The hunks follow the comparison's own
// items; a row the options call equal whose texts differ is written as a
// change, so applying the patch to the left file gives the right file.

#include "DiffTypes.h"
#include "LineEndStyle.h"
#include "TextEncoding.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// One side of the patch: its lines and how they are written back.
struct TPatchSide {
  QString Path;          // as written in the header
  QDateTime Modified;    // invalid: no time in the header
  QStringList Lines;
  TTextEncoding Encoding = TTextEncoding::Utf8;  // UTF-16 sides are written as UTF-8
  TLineEndStyle LineEnds;
};

inline constexpr int DefaultPatchContext = 3;

// The unified diff of Left against Right over Items (in display order).
// Empty when every line is the same to the byte.
QByteArray FormatUnifiedDiff(const TPatchSide& Left, const TPatchSide& Right, const TDiffItems& Items,
                             int Context = DefaultPatchContext);

// "2026-12-21 01:30:54.123000000 +0000": the header's time form.
QByteArray PatchHeaderTime(const QDateTime& Time);
