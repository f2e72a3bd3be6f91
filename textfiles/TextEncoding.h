#pragma once
// Reading text files: encoding detection by byte-order mark and UTF-8 shape,
// strict decoding, splitting into a line list.

#include "CommandError.h"
#include "FileIdentity.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <atomic>
#include <string>

enum class TTextEncoding {
  Ansi,     // the system code page (Windows-1252 where there is none)
  Utf8,
  Utf16LE,
  Utf16BE,
};

struct TTextForm;  // TextForm.h

struct TDetectedEncoding {
  TTextEncoding Encoding = TTextEncoding::Ansi;
  bool HasBOM = false;
  QString EncName;  // "UTF-8 with BOM", "UTF-16 LE with BOM", "UTF-16 BE with BOM", "ANSI/ASCII", "UTF-8", "ANSI"
};

// The error of a file whose byte-order mark says UTF-8 but whose bytes are
// not well-formed UTF-8 (a file without the mark is read as ANSI instead).
class EInvalidUtf8 : public ECommandError {
 public:
  // "The file "NAME" is not valid UTF-8: byte E9 at offset 7."
  EInvalidUtf8(const QString& FileName, qsizetype Offset, unsigned char Byte);
  qsizetype Offset() const { return FOffset; }
  unsigned char Byte() const { return FByte; }
  // The same for one side of a comparison: "The left file is not valid UTF-8: byte E9 at offset 7."
  QString SideMessage(bool Left) const;

 private:
  qsizetype FOffset;
  unsigned char FByte;
};

// Files of this size or more are refused before they are read.
inline constexpr qint64 MaxTextFileSize = qint64(1) << 31;

// The shape test of UTF-8: true only when at least one well-shaped multi-byte
// sequence occurs and nothing is malformed. Pure ASCII gives false.
bool IsValidUtf8(const char* Bytes, qsizetype Count);

// Reads the file and decides its encoding. Throws ECommandError when the file
// cannot be opened or read, or is 2 GiB or larger.
TDetectedEncoding DetectEncoding(const QString& FileName);

// Detects, decodes and replaces Lines by the file's lines, and Form by the
// file's form (encoding, byte-order mark, line ends). The file is read once;
// the encoding is decided from the same bytes that are decoded: well-formed
// UTF-8 as UTF-8, other bytes without a mark as ANSI. On any error
// (ECommandError; EInvalidUtf8 for a UTF-8 mark before ill-formed bytes)
// Lines, Form and EncName are left unchanged.
void LoadTextFile(const QString& FileName, QStringList& Lines, TTextForm& Form, QString& EncName);
// The same, recording in Identity what the file was when read (changed
// together with the other outputs, and only on success).
void LoadTextFile(const QString& FileName, QStringList& Lines, TTextForm& Form, QString& EncName,
                  TFileIdentity& Identity);

// All bytes of the file, read as LoadTextFile reads them (other programs may
// go on using the file; the size is checked first). Throws ECommandError.
std::string ReadTextFileBytes(const QString& FileName);

// Detects and decodes bytes already read from FileName (a pipe's, say), as
// LoadTextFile does. Throws ECommandError; the outputs change only on success.
void DecodeTextBytes(const QString& FileName, std::string&& Bytes, QStringList& Lines, TTextForm& Form,
                     QString& EncName);

// All bytes of the null device (none) or of a pipe, read once. Waits at most
// WaitMs for a pipe's first bytes, then says that no program writes to it;
// Cancelled, when set, ends the read soon (with whatever came). Throws ECommandError.
std::string ReadStreamFile(const QString& FileName, int WaitMs, const std::atomic<bool>* Cancelled = nullptr);

// Decides the encoding from a file's bytes by the same rules as DetectEncoding.
TDetectedEncoding DetectEncodingOfBytes(const char* Bytes, qsizetype Count);

// Splits text into lines: CR LF, a lone CR and a lone LF each end a line (LF CR
// is two line ends); terminators are not kept; text after the last terminator
// is a line only when it is not empty. Every other character stays in its line.
QStringList SplitIntoLines(QStringView Text);

// The same lines without copying them: every non-empty line is a view into
// Text's buffer, which it shares (and keeps alive) like a copy of Text would;
// a line is copied only when it is changed. Each line's terminator in the
// buffer is overwritten by a NUL, so every line stays NUL-terminated.
QStringList SplitIntoSharedLines(QString Text);
