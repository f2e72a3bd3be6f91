#pragma once
// Saving a line list in the form it was read in: its encoding (the ANSI code
// page as in reading), the preamble exactly when the side has one, its kind
// of line end and its final line end or none. Files are replaced atomically
// (QSaveFile), keeping the mode bits of the file replaced.

#include "FileIdentity.h"
#include "TextEncoding.h"
#include "TextForm.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class QIODevice;

// Whether a side read in Encoding, with or without a byte-order mark, is
// written with a preamble: UTF-8 only when it had one, UTF-16 always, ANSI never.
bool WritesPreamble(TTextEncoding Encoding, bool HasBOM);

// The bytes of the file: the preamble (see WritesPreamble), then every line
// encoded and followed by the form's line end; the last line only when the
// form has a final line end, or when it is empty (else it would be lost).
QByteArray EncodeTextFile(const QStringList& Lines, const TTextForm& Form);

// How many characters (code points) of Lines the ANSI code page cannot hold,
// so that saving in ANSI writes another character in their place.
qsizetype CountAnsiUnmappable(const QStringList& Lines);

// How many NUL characters Lines hold. A side read as ANSI with NULs is most
// likely UTF-16 without a byte-order mark: its line ends (0D 00 0A 00) were
// read as a CR, a NUL, an LF and a NUL, so saving writes one line end where
// the file had two and corrupts it.
qsizetype CountNulCharacters(const QStringList& Lines);

// How many halves of a surrogate pair stand without their partner. UTF-8
// cannot hold them and writes a question mark for each (UTF-16 keeps them).
qsizetype CountUnpairedSurrogates(const QStringList& Lines);

// Writes all of Bytes to File, opened unbuffered; a write that stops short
// (a full disk) is followed by one for the rest, which fails with the
// system's reason in File's errorString(). True when everything was written.
bool WriteAllBytes(QIODevice& File, const QByteArray& Bytes);

// Writes the lines to FileName through a temporary file and an atomic
// replace, and returns what the file is now. A file replaced keeps its mode
// bits (the run bit among them). Throws ECommandError, naming the file and
// the system's reason, when the file cannot be created or written (a full
// disk, the file-size limit); the old file is then left as it was.
TFileIdentity SaveTextFile(const QString& FileName, const QStringList& Lines, const TTextForm& Form);
