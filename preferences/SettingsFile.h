#pragma once
// The settings file "settings.dt": a flat sequence of little-endian fields
// (32-bit integers and colours, one-byte Booleans, strings as a 32-bit
// length in UTF-16 code units followed by the code units).

#include "SettingsValues.h"

#include <QByteArray>
#include <QString>

#include <span>
#include <variant>

// One field of the file: the member it holds, how it is written, and its
// position (fields count from 1; a history is two fields, its count and its
// entries). The table lists them in file order; the reader and the writer
// both walk it.
enum class TSettingsFieldKind {
  FormatNumber,  // a 32-bit integer, always written as 1
  Integer,       // a 32-bit integer
  Color,         // a 32-bit colour (0x00BBGGRR or a system colour)
  Boolean,       // one byte, any non-zero byte read as true
  String,        // a length in UTF-16 code units, then the code units
  History,       // a count of strings, then the strings
};
using TSettingsMember =
    std::variant<std::int32_t TSettingsValues::*, std::uint32_t TSettingsValues::*, bool TSettingsValues::*,
                 QString TSettingsValues::*, QStringList TSettingsValues::*>;
struct TSettingsField {
  TSettingsMember Member;
  TSettingsFieldKind Kind;
  int Position;
};
std::span<const TSettingsField> SettingsFields();

// Whether a read that completed FieldsRead fields reached Member's field: a
// history counts from its count on (its entries as far as they were read).
bool SettingsFieldRead(int FieldsRead, const TSettingsMember& Member);

// The file's full path, creating its folder when missing (a failure to
// create it is ignored). On Windows the folder is "<APPDATA>\Velmarch", or
// the program's folder when APPDATA is empty; elsewhere "$APPDATA/Velmarch"
// when APPDATA is set, else Qt's per-user configuration folder for the
// application (~/.config/Velmarch).
QString GetSettingsFileName();

// The file's bytes for Values, field by field.
QByteArray EncodeSettings(const TSettingsValues& Values);

// Parses Bytes field by field into Values, each field stored as soon as it
// is read; a history is emptied when its count is read and grows entry by
// entry. Stops at the first field that runs past the end and returns how
// many fields were complete (0 to SettingsFieldCount); later fields keep
// what Values held. Lengths are checked against the bytes that remain
// before anything is allocated. Bytes after the last field are ignored.
int DecodeSettings(const QByteArray& Bytes, TSettingsValues& Values);

enum class TSettingsReadStatus {
  NoFile,      // nothing exists at the path
  OpenFailed,  // it exists but cannot be opened or read (or is implausibly large)
  Read         // parsed; see FieldsRead
};

struct TSettingsRead {
  TSettingsReadStatus Status = TSettingsReadStatus::NoFile;
  int FieldsRead = 0;
};

// Reads the file with every kind of sharing allowed and decodes it into Values.
TSettingsRead ReadSettingsFile(const QString& FileName, TSettingsValues& Values);

// Writes the whole file through a temporary file and an atomic rename, so a
// crash or a full disk never leaves a damaged file. Where no temporary file
// can be made beside it (a folder the user may not write in, holding a file
// they may), the file is written in place. False on any error, with the
// reason in Error when given.
bool WriteSettingsFile(const QString& FileName, const TSettingsValues& Values, QString* Error = nullptr);
