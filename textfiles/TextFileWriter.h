#pragma once
// Saving a line list in the encoding it was read in: the preamble exactly
// when the side has one, every line followed by CR LF, the ANSI code page as
// in reading. Files are replaced atomically (QSaveFile).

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

// Writes all of Bytes to File, opened unbuffered; a write that stops short
// (a full disk) is followed by one for the rest, which fails with the
// system's reason in File's errorString(). True when everything was written.
bool WriteAllBytes(QIODevice& File, const QByteArray& Bytes);

// Writes the lines to FileName through a temporary file and an atomic
// replace. Throws ECommandError, naming the file and the system's reason,
// when the file cannot be created or written; the old file is then left as
// it was.
void SaveTextFile(const QString& FileName, const QStringList& Lines, TTextEncoding Encoding, bool HasBOM);
