// Detecting a file's line-end style from its bytes.
#include "LineEndStyle.h"

#include <QFile>

#include <cstdint>

namespace {

// Reads code unit I of the text (bytes for 8-bit encodings, 16-bit units otherwise).
template <int UnitBytes, bool BigEndian>
std::uint16_t Unit(const unsigned char* P, qsizetype I) {
  if constexpr (UnitBytes == 1) {
    return P[I];
  } else {
    const unsigned char* U = P + 2 * I;
    return BigEndian ? std::uint16_t((U[0] << 8) | U[1]) : std::uint16_t((U[1] << 8) | U[0]);
  }
}

template <int UnitBytes, bool BigEndian>
TLineEndStyle Scan(const QByteArray& Bytes) {
  const auto* P = reinterpret_cast<const unsigned char*>(Bytes.constData());
  const qsizetype Units = Bytes.size() / UnitBytes;
  qsizetype CrLfCount = 0;
  qsizetype OtherCount = 0;
  for (qsizetype I = 0; I < Units; ++I) {
    const std::uint16_t C = Unit<UnitBytes, BigEndian>(P, I);
    if (C == '\r') {
      if (I + 1 < Units && Unit<UnitBytes, BigEndian>(P, I + 1) == '\n') {
        ++CrLfCount;
        ++I;
      } else {
        ++OtherCount;
      }
    } else if (C == '\n') {
      ++OtherCount;
    }
  }
  TLineEndStyle Style;
  Style.CrLf = CrLfCount > OtherCount;
  if (Units > 0) {
    const std::uint16_t Last = Unit<UnitBytes, BigEndian>(P, Units - 1);
    Style.FinalLineEnd = Last == '\r' || Last == '\n';
  }
  return Style;
}

}  // namespace

TLineEndStyle DetectLineEndStyle(const QByteArray& Bytes, TTextEncoding Encoding) {
  switch (Encoding) {
    case TTextEncoding::Utf16LE:
      return Scan<2, false>(Bytes);
    case TTextEncoding::Utf16BE:
      return Scan<2, true>(Bytes);
    case TTextEncoding::Utf8:
    case TTextEncoding::Ansi:
      break;
  }
  return Scan<1, false>(Bytes);
}

TLineEndStyle DetectLineEndStyleOfFile(const QString& FileName, TTextEncoding Encoding) {
  QFile File(FileName);
  if (!File.open(QIODevice::ReadOnly)) return {};
  return DetectLineEndStyle(File.readAll(), Encoding);
}
