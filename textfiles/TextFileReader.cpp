// Reading a text file whole, deciding its encoding and decoding it into lines.
#include "AnsiCodePage.h"
#include "CommandError.h"
#include "TextEncoding.h"
#include "Translate.h"
#include "Utf8Validation.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QtEndian>

#include <string_view>

namespace {

QString DisplayName(const QString& FileName) { return QDir::toNativeSeparators(FileName); }

[[noreturn]] void ThrowTooLarge(const QString& FileName) {
  throw ECommandError(
      Translate("Cannot read file \"%1\": files of 2 GiB or more are not supported.").arg(DisplayName(FileName)));
}

[[noreturn]] void ThrowReadError(const QString& FileName, const QFile& File) {
  throw ECommandError(Translate("Cannot read file \"%1\". %2").arg(DisplayName(FileName), File.errorString()));
}

// All bytes of the file. QFile opens with sharing that lets others go on
// reading and writing. The size is checked before anything is read.
QByteArray ReadWholeFile(const QString& FileName) {
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly))
    throw ECommandError(Translate("Cannot open file \"%1\". %2").arg(DisplayName(FileName), file.errorString()));

  QByteArray data;
  if (!file.isSequential()) {
    const qint64 size = file.size();
    if (size >= MaxTextFileSize) ThrowTooLarge(FileName);
    data.resize(qsizetype(size));
    qint64 got = 0;
    while (got < size) {
      const qint64 n = file.read(data.data() + got, size - got);
      if (n < 0) ThrowReadError(FileName, file);
      if (n == 0) break;  // the file shrank while being read
      got += n;
    }
    data.truncate(qsizetype(got));
    return data;
  }

  // Pipes and devices have no size up front: read in chunks up to the limit.
  constexpr qsizetype kChunk = 1 << 16;
  for (;;) {
    const qsizetype old = data.size();
    data.resize(old + kChunk);
    const qint64 n = file.read(data.data() + old, kChunk);
    if (n < 0) ThrowReadError(FileName, file);
    data.truncate(old + qsizetype(n));
    if (n == 0) break;
    if (data.size() >= MaxTextFileSize) ThrowTooLarge(FileName);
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

QString DecodeUtf8(const QString& FileName, const char* Bytes, qsizetype Count, qsizetype FileOffset) {
  const qsizetype bad = FindInvalidUtf8(Bytes, Count);
  if (bad >= 0)
    throw ECommandError(Translate("Cannot decode file \"%1\": no mapping for the Unicode character exists in the "
                                  "target multi-byte code page (invalid UTF-8 at byte offset %2).")
                            .arg(DisplayName(FileName), QString::number(FileOffset + bad)));
  // A second mark after the skipped one is text; QString::fromUtf8 would drop it.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
  return decoder.decode(QByteArrayView(Bytes, Count));
}

QString DecodeAnsi(const char* Bytes, qsizetype Count) {
  return QString::fromStdU16String(platform::AnsiDecode(std::string_view(Bytes, size_t(Count))));
}

}  // namespace

TDetectedEncoding DetectEncodingOfBytes(const char* Bytes, qsizetype Count) {
  const auto* p = reinterpret_cast<const unsigned char*>(Bytes);
  if (Count >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) return {TTextEncoding::Utf8, true, "UTF-8 with BOM"};
  if (Count >= 2 && p[0] == 0xFF && p[1] == 0xFE) return {TTextEncoding::Utf16LE, true, "UTF-16 LE with BOM"};
  if (Count >= 2 && p[0] == 0xFE && p[1] == 0xFF) return {TTextEncoding::Utf16BE, true, "UTF-16 BE with BOM"};
  if (Count >= 1) {
    qsizetype i = 0;
    while (i < Count && p[i] < 0x80) ++i;
    if (i == Count) return {TTextEncoding::Ansi, false, "ANSI/ASCII"};
  }
  if (IsValidUtf8(Bytes, Count)) return {TTextEncoding::Utf8, false, "UTF-8"};
  return {TTextEncoding::Ansi, false, "ANSI"};
}

TDetectedEncoding DetectEncoding(const QString& FileName) {
  const QByteArray data = ReadWholeFile(FileName);
  return DetectEncodingOfBytes(data.constData(), data.size());
}

void LoadTextFile(const QString& FileName, QStringList& Lines, TTextEncoding& Encoding, bool& HasBOM,
                  QString& EncName) {
  const QByteArray data = ReadWholeFile(FileName);
  const TDetectedEncoding detected = DetectEncodingOfBytes(data.constData(), data.size());

  // The byte-order mark is not part of the text.
  qsizetype skip = 0;
  if (detected.HasBOM) skip = detected.Encoding == TTextEncoding::Utf8 ? 3 : 2;
  const char* bytes = data.constData() + skip;
  const qsizetype count = data.size() - skip;

  QString text;
  switch (detected.Encoding) {
    case TTextEncoding::Utf8:
      text = DecodeUtf8(FileName, bytes, count, skip);
      break;
    case TTextEncoding::Utf16LE:
      text = DecodeUtf16(bytes, count, false);
      break;
    case TTextEncoding::Utf16BE:
      text = DecodeUtf16(bytes, count, true);
      break;
    case TTextEncoding::Ansi:
      text = DecodeAnsi(bytes, count);
      break;
  }

  QStringList lines = SplitIntoLines(text);
  // Nothing can fail from here on: the outputs change together.
  Lines.swap(lines);
  Encoding = detected.Encoding;
  HasBOM = detected.HasBOM;
  EncName = detected.EncName;
}
