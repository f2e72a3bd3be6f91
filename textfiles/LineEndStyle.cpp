// Detecting a file's line-end style from its bytes.
#include "LineEndStyle.h"

#include "FileWriting.h"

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
TLineEndStyle Scan(const char* Bytes, qsizetype Count) {
  const auto* P = reinterpret_cast<const unsigned char*>(Bytes);
  const qsizetype Units = Count / UnitBytes;
  qsizetype CrLfCount = 0;
  qsizetype LfCount = 0;
  qsizetype CrCount = 0;
  for (qsizetype I = 0; I < Units; ++I) {
    const std::uint16_t C = Unit<UnitBytes, BigEndian>(P, I);
    if (C == '\r') {
      if (I + 1 < Units && Unit<UnitBytes, BigEndian>(P, I + 1) == '\n') {
        ++CrLfCount;
        ++I;
      } else {
        ++CrCount;
      }
    } else if (C == '\n') {
      ++LfCount;
    }
  }
  TLineEndStyle Style;
  if (CrLfCount > 0 || LfCount > 0 || CrCount > 0) {
    if (CrLfCount >= LfCount && CrLfCount >= CrCount)
      Style.Kind = TLineEnd::CrLf;
    else
      Style.Kind = LfCount >= CrCount ? TLineEnd::Lf : TLineEnd::Cr;
  }
  if (Units > 0) {
    const std::uint16_t Last = Unit<UnitBytes, BigEndian>(P, Units - 1);
    Style.FinalLineEnd = Last == '\r' || Last == '\n';
  }
  return Style;
}

}  // namespace

TLineEnd NativeLineEnd() { return platform::NativeLineEndIsCrLf() ? TLineEnd::CrLf : TLineEnd::Lf; }

QString LineEndName(TLineEnd Kind) {
  switch (Kind) {
    case TLineEnd::Lf: return QStringLiteral("LF");
    case TLineEnd::Cr: return QStringLiteral("CR");
    case TLineEnd::CrLf: break;
  }
  return QStringLiteral("CR LF");
}

TLineEndStyle DetectLineEndStyle(const char* Bytes, qsizetype Count, TTextEncoding Encoding) {
  switch (Encoding) {
    case TTextEncoding::Utf16LE:
      return Scan<2, false>(Bytes, Count);
    case TTextEncoding::Utf16BE:
      return Scan<2, true>(Bytes, Count);
    case TTextEncoding::Utf8:
    case TTextEncoding::Ansi:
      break;
  }
  return Scan<1, false>(Bytes, Count);
}

TLineEndStyle DetectLineEndStyle(const QByteArray& Bytes, TTextEncoding Encoding) {
  return DetectLineEndStyle(Bytes.constData(), Bytes.size(), Encoding);
}
