#pragma once
// The comparison as a unified diff ("patch"): headers with the two paths and
// times, @@ hunks with context lines, and "\ No newline at end of file" where
// a side's last line has no terminator. The hunks follow the comparison's own
// items: with no ignore option, applying the patch to the left file gives the
// right file byte for byte (for one kind of line end per side; lines whose
// line ends differ are changes); a difference the options ignore stays out of
// the patch, as the left file has it.

#include "RowModel.h"
#include "TextForm.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// One side of the patch: its lines and how they are written back.
struct TPatchSide {
  QString Path;          // as written in the header
  QDateTime Modified;    // invalid: no time in the header
  QStringList Lines;
  // The side's form: UTF-16 sides are written as UTF-8, a UTF-8 byte-order
  // mark belongs to the first line's bytes, a lone CR is written as LF.
  TTextForm Form{TTextEncoding::Utf8, false, {TLineEnd::Lf, true}};
};

inline constexpr int DefaultPatchContext = 3;

// The unified diff of Left against Right over Items (in display order).
// Empty when there is nothing to change.
// Options are those Items were computed under.
QByteArray FormatUnifiedDiff(const TPatchSide& Left, const TPatchSide& Right, const TDiffItems& Items,
                             const TDiffOptions& Options, int Context = DefaultPatchContext);

// A path as the header writes it: as it stands, or in double quotes with C
// escapes when it holds a control character such as a line break.
QByteArray PatchHeaderName(const QString& Path);

// "2026-12-21 01:30:54.123000000 +0000": the header's time form.
QByteArray PatchHeaderTime(const QDateTime& Time);
