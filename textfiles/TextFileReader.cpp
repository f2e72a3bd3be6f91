// Reading a text file whole, deciding its encoding and decoding it into lines.
#include "AnsiCodePage.h"
#include "CommandError.h"
#include "SharedReadFile.h"
#include "StreamFile.h"
#include "TextEncoding.h"
#include "TextForm.h"
#include "Translate.h"
#include "Utf8Validation.h"

#include <QDir>
#include <QStringDecoder>
#include <QtEndian>

#include <new>
#include <string>
#include <string_view>
#include <utility>

static_assert(MaxTextFileSize == qint64(platform::kMaxWholeFileSize) + 1, "one size limit for every read");

namespace {

QString DisplayName(const QString& FileName) { return QDir::toNativeSeparators(FileName); }

[[noreturn]] void ThrowTooLarge(const QString& FileName) {
  throw ECommandError(
      Translate("Cannot read file \"%1\": files of 2 GiB or more are not supported.").arg(DisplayName(FileName)));
}

[[noreturn]] void ThrowOutOfMemory(const QString& FileName) {
  throw ECommandError(Translate("Not enough memory to read file \"%1\".").arg(DisplayName(FileName)));
}

// All bytes of the file, read through the OS layer's shared opening: other
// programs may go on reading, writing or deleting the file meanwhile. The size
// is checked before anything is read; pipes and files that report no size
// are read to their end.
std::string ReadWholeFile(const QString& FileName) {
  std::string data;
  const platform::ReadFileResult result = platform::ReadWholeFileShared(FileName.toStdU16String(), data);
  const QString reason = QString::fromStdU16String(result.SystemReason);
  switch (result.Status) {
    case platform::ReadFileStatus::Ok:
      break;
    case platform::ReadFileStatus::OpenFailed:
      throw ECommandError(Translate("Cannot open file \"%1\". %2").arg(DisplayName(FileName), reason));
    case platform::ReadFileStatus::TooLarge:
      ThrowTooLarge(FileName);
    case platform::ReadFileStatus::ReadFailed:
      throw ECommandError(Translate("Cannot read file \"%1\". %2").arg(DisplayName(FileName), reason));
  }
  return data;
}

QString DecodeUtf16(const char* Bytes, qsizetype Count, bool BigEndian) {
  const qsizetype units = Count / 2;  // an odd final byte is ignored
  QString text(units, Qt::Uninitialized);
  if (BigEndian)
    qFromBigEndian<char16_t>(Bytes, units, text.data());
  else
    qFromLittleEndian<char16_t>(Bytes, units, text.data());
  return text;
}

QString ByteText(unsigned char Byte) { return QString::number(Byte, 16).toUpper().rightJustified(2, QLatin1Char('0')); }

// Bytes already checked to be well-formed UTF-8.
QString DecodeUtf8(const char* Bytes, qsizetype Count) {
  // A second mark after the skipped one is text; QString::fromUtf8 would drop it.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
  return decoder.decode(QByteArrayView(Bytes, Count));
}

QString DecodeAnsi(const char* Bytes, qsizetype Count) {
  return QString::fromStdU16String(platform::AnsiDecode(std::string_view(Bytes, size_t(Count))));
}

struct TDetection {
  TDetectedEncoding Detected;
  bool AllAscii = false;
  qsizetype TextStart = 0;         // first byte after the byte-order mark
  qsizetype InvalidUtf8At = -1;    // for UTF-8: offset of the first ill-formed byte
};

// The detection rules in order. Without a mark, bytes that are not
// well-formed UTF-8 are ANSI (every byte has a meaning there); with the UTF-8
// mark they are an error.
TDetection Detect(const char* Bytes, qsizetype Count) {
  const auto* p = reinterpret_cast<const unsigned char*>(Bytes);
  TDetection d;
  if (Count >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) {
    d.Detected = {TTextEncoding::Utf8, true, QStringLiteral("UTF-8 with BOM")};
    d.TextStart = 3;
    const qsizetype bad = FindInvalidUtf8(Bytes + 3, Count - 3);
    if (bad >= 0) d.InvalidUtf8At = 3 + bad;
  } else if (Count >= 2 && p[0] == 0xFF && p[1] == 0xFE) {
    d.Detected = {TTextEncoding::Utf16LE, true, QStringLiteral("UTF-16 LE with BOM")};
    d.TextStart = 2;
  } else if (Count >= 2 && p[0] == 0xFE && p[1] == 0xFF) {
    d.Detected = {TTextEncoding::Utf16BE, true, QStringLiteral("UTF-16 BE with BOM")};
    d.TextStart = 2;
  } else if (Count == 0) {
    d.Detected = {TTextEncoding::Ansi, false, QStringLiteral("ANSI")};
  } else if (IsAscii(Bytes, Count)) {
    d.Detected = {TTextEncoding::Ansi, false, QStringLiteral("ANSI/ASCII")};
    d.AllAscii = true;
  } else if (FindInvalidUtf8(Bytes, Count) < 0) {
    d.Detected = {TTextEncoding::Utf8, false, QStringLiteral("UTF-8")};
  } else {
    d.Detected = {TTextEncoding::Ansi, false, QStringLiteral("ANSI")};
  }
  return d;
}

}  // namespace

EInvalidUtf8::EInvalidUtf8(const QString& FileName, qsizetype Offset, unsigned char Byte)
    : ECommandError(Translate(QStringLiteral("The file \"%1\" is not valid UTF-8: byte %2 at offset %3."))
                        .arg(DisplayName(FileName), ByteText(Byte), QString::number(Offset))),
      FOffset(Offset),
      FByte(Byte) {}

QString EInvalidUtf8::SideMessage(bool Left) const {
  return Translate(Left ? QStringLiteral("The left file is not valid UTF-8: byte %1 at offset %2.")
                        : QStringLiteral("The right file is not valid UTF-8: byte %1 at offset %2."))
      .arg(ByteText(FByte), QString::number(FOffset));
}

TDetectedEncoding DetectEncodingOfBytes(const char* Bytes, qsizetype Count) { return Detect(Bytes, Count).Detected; }

TDetectedEncoding DetectEncoding(const QString& FileName) {
  try {
    const std::string data = ReadWholeFile(FileName);
    return DetectEncodingOfBytes(data.data(), qsizetype(data.size()));
  } catch (const std::bad_alloc&) {
    ThrowOutOfMemory(FileName);
  }
}

std::string ReadTextFileBytes(const QString& FileName) {
  try {
    return ReadWholeFile(FileName);
  } catch (const std::bad_alloc&) {
    ThrowOutOfMemory(FileName);
  }
}

namespace {

void LoadTextFileInto(const QString& FileName, QStringList& Lines, TTextForm& Form, QString& EncName,
                      TFileIdentity* Identity) try {
  // The time is taken before the bytes are read: a write while they are read
  // then shows as a change rather than being missed.
  const QDateTime LastWrite = Identity ? FileLastWriteTime(FileName) : QDateTime();
  std::string data = ReadWholeFile(FileName);
  TFileIdentity ReadIdentity;
  if (Identity) ReadIdentity = FileIdentityOfBytes(LastWrite, data.data(), qsizetype(data.size()));
  DecodeTextBytes(FileName, std::move(data), Lines, Form, EncName);
  if (Identity) *Identity = ReadIdentity;
} catch (const std::bad_alloc&) {
  ThrowOutOfMemory(FileName);
}

}  // namespace

void DecodeTextBytes(const QString& FileName, std::string&& Bytes, QStringList& Lines, TTextForm& Form,
                     QString& EncName) try {
  std::string data = std::move(Bytes);
  const TDetection d = Detect(data.data(), qsizetype(data.size()));
  // UTF-8 decoding is strict; there is no fallback to ANSI.
  if (d.InvalidUtf8At >= 0)
    throw EInvalidUtf8(FileName, d.InvalidUtf8At, static_cast<unsigned char>(data[std::size_t(d.InvalidUtf8At)]));

  // The byte-order mark is not part of the text.
  const char* bytes = data.data() + d.TextStart;
  const qsizetype count = qsizetype(data.size()) - d.TextStart;

  QString text;
  switch (d.Detected.Encoding) {
    case TTextEncoding::Utf8:
      text = DecodeUtf8(bytes, count);
      break;
    case TTextEncoding::Utf16LE:
      text = DecodeUtf16(bytes, count, false);
      break;
    case TTextEncoding::Utf16BE:
      text = DecodeUtf16(bytes, count, true);
      break;
    case TTextEncoding::Ansi:
      // Every ANSI code page maps 0x00-0x7F as Latin-1 does, and Qt's Latin-1
      // conversion is the fastest for pure ASCII.
      text = d.AllAscii ? QString::fromLatin1(bytes, count) : DecodeAnsi(bytes, count);
      break;
  }

  const TLineEndStyle LineEnds = DetectLineEndStyle(bytes, count, d.Detected.Encoding);
  std::string().swap(data);  // the bytes are not needed while the lines are made

  // The lines share the decoded text: it is kept once, in one block.
  QStringList lines = SplitIntoSharedLines(std::move(text));
  // Nothing can fail from here on: the outputs change together.
  Lines.swap(lines);
  Form.Encoding = d.Detected.Encoding;
  Form.HasBOM = d.Detected.HasBOM;
  Form.LineEnds = LineEnds;
  EncName = d.Detected.EncName;
} catch (const std::bad_alloc&) {
  ThrowOutOfMemory(FileName);
}

std::string ReadStreamFile(const QString& FileName, int WaitMs, const std::atomic<bool>* Cancelled) {
  std::string Bytes;
  if (platform::StreamKindOf(FileName.toStdU16String()) == platform::StreamKind::NullDevice) return Bytes;
  const platform::StreamReadResult Result =
      platform::ReadWholeStream(FileName.toStdU16String(), Bytes, WaitMs, Cancelled);
  const QString Reason = QString::fromStdU16String(Result.SystemReason);
  switch (Result.Status) {
    case platform::StreamReadStatus::Ok:
    case platform::StreamReadStatus::Cancelled:
      break;
    case platform::StreamReadStatus::OpenFailed:
      throw ECommandError(Translate("Cannot open file \"%1\". %2").arg(DisplayName(FileName), Reason));
    case platform::StreamReadStatus::NoWriter:
      throw ECommandError(Translate("Nothing came from the pipe \"%1\" in %2 seconds: no program writes to it.")
                              .arg(DisplayName(FileName), QString::number((WaitMs + 999) / 1000)));
    case platform::StreamReadStatus::TooLarge:
      ThrowTooLarge(FileName);
    case platform::StreamReadStatus::ReadFailed:
      throw ECommandError(Translate("Cannot read file \"%1\". %2").arg(DisplayName(FileName), Reason));
  }
  return Bytes;
}

void LoadTextFile(const QString& FileName, QStringList& Lines, TTextForm& Form, QString& EncName) {
  LoadTextFileInto(FileName, Lines, Form, EncName, nullptr);
}

void LoadTextFile(const QString& FileName, QStringList& Lines, TTextForm& Form, QString& EncName,
                  TFileIdentity& Identity) {
  LoadTextFileInto(FileName, Lines, Form, EncName, &Identity);
}
