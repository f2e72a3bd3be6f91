#pragma once
// Saving a line list in the encoding it was read in: the preamble exactly
// when the side has one, every line followed by CR LF, the ANSI code page as
// in reading. Files are replaced atomically (QSaveFile).

#include "FileIdentity.h"
#include "TextEncoding.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class QIODevice;

// Whether a side read in Encoding, with or without a byte-order mark, is
// written with a preamble: UTF-8 only when it had one, UTF-16 always, ANSI never.
bool WritesPreamble(TTextEncoding Encoding, bool HasBOM);

// The bytes of the file: the preamble (see WritesPreamble), then every line
// encoded and followed by CR LF, the last one too.
QByteArray EncodeTextFile(const QStringList& Lines, TTextEncoding Encoding, bool HasBOM);

// How many characters (code points) of Lines the ANSI code page cannot hold,
// so that saving in ANSI writes another character in their place.
qsizetype CountAnsiUnmappable(const QStringList& Lines);

// How many NUL characters Lines hold. A side read as ANSI with NULs is most
// likely UTF-16 without a byte-order mark: its line ends (0D 00 0A 00) were
// read as a CR, a NUL, an LF and a NUL, so saving writes CR LF where the file
// had single bytes and corrupts it.
qsizetype CountNulCharacters(const QStringList& Lines);

// How many halves of a surrogate pair stand without their partner. UTF-8
// cannot hold them and writes a question mark for each (UTF-16 keeps them).
qsizetype CountUnpairedSurrogates(const QStringList& Lines);

// Writes all of Bytes to File, opened unbuffered; a write that stops short
// (a full disk) is followed by one for the rest, which fails with the
// system's reason in File's errorString(). True when everything was written.
bool WriteAllBytes(QIODevice& File, const QByteArray& Bytes);

// Writes the lines to FileName through a temporary file and an atomic
// replace, and returns what the file is now. Throws ECommandError, naming the
// file and the system's reason, when the file cannot be created or written;
// the old file is then left as it was.
TFileIdentity SaveTextFile(const QString& FileName, const QStringList& Lines, TTextEncoding Encoding, bool HasBOM);
