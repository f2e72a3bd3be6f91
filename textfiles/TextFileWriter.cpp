// Encoding a line list and writing it through QSaveFile.
#include "TextFileWriter.h"

#include "AnsiCodePage.h"
#include "CommandError.h"
#include "FileWriting.h"
#include "Translate.h"

#include <QDir>
#include <QHash>
#include <QSaveFile>
#include <QtEndian>

#include <new>
#include <string_view>

namespace {

QString DisplayName(const QString& FileName) { return QDir::toNativeSeparators(FileName); }

bool IsAsciiOnly(QStringView Text) {
  for (const QChar C : Text)
    if (C.unicode() >= 0x80) return false;
  return true;
}

void AppendUtf16(QByteArray& Out, QStringView Text, bool BigEndian) {
  // An empty line may have no data pointer, which the byte swap must not get.
  if (Text.isEmpty()) return;
  // The old size is kept as an offset, not a pointer, because resize may move the buffer.
  const qsizetype At = Out.size();
  Out.resize(At + Text.size() * 2);
  if (BigEndian)
    qToBigEndian<char16_t>(Text.data(), Text.size(), Out.data() + At);
  else
    qToLittleEndian<char16_t>(Text.data(), Text.size(), Out.data() + At);
}

void AppendAnsi(QByteArray& Out, QStringView Text) {
  if (IsAsciiOnly(Text)) {
    // Every ANSI code page maps 0x00-0x7F as Latin-1 does.
    Out.append(Text.toLatin1());
    return;
  }
  // The whole line goes to the encoder in one call, so both halves of a surrogate pair arrive
  // together.
  const std::u16string_view Units(reinterpret_cast<const char16_t*>(Text.data()), std::size_t(Text.size()));
  const std::string Bytes = platform::AnsiEncode(Units);
  Out.append(Bytes.data(), qsizetype(Bytes.size()));
}

// The line end in the file's encoding.
QByteArray LineEnd(TLineEnd Kind, TTextEncoding Encoding) {
  const QString End = Kind == TLineEnd::CrLf ? QStringLiteral("\r\n") : Kind == TLineEnd::Cr ? QStringLiteral("\r")
                                                                                           : QStringLiteral("\n");
  QByteArray Out;
  switch (Encoding) {
    case TTextEncoding::Utf16LE: AppendUtf16(Out, End, false); break;
    case TTextEncoding::Utf16BE: AppendUtf16(Out, End, true); break;
    case TTextEncoding::Utf8:
    case TTextEncoding::Ansi: Out = End.toLatin1(); break;
  }
  return Out;
}

}  // namespace

// UTF-16 gets its mark whatever HasBOM says, since the reader's Detect recognises UTF-16 by the
// mark alone.
bool WritesPreamble(TTextEncoding Encoding, bool HasBOM) {
  switch (Encoding) {
    case TTextEncoding::Utf8: return HasBOM;
    case TTextEncoding::Utf16LE:
    case TTextEncoding::Utf16BE: return true;
    case TTextEncoding::Ansi: break;
  }
  return false;
}

QByteArray EncodeTextFile(const QStringList& Lines, const TTextForm& Form) {
  const TTextEncoding Encoding = Form.Encoding;
  QByteArray Out;
  if (WritesPreamble(Encoding, Form.HasBOM)) {
    switch (Encoding) {
      case TTextEncoding::Utf8: Out.append("\xEF\xBB\xBF"); break;
      case TTextEncoding::Utf16LE: Out.append("\xFF\xFE"); break;
      case TTextEncoding::Utf16BE: Out.append("\xFE\xFF"); break;
      case TTextEncoding::Ansi: break;
    }
  }
  const QByteArray End = LineEnd(Form.LineEnds.Kind, Encoding);
  const qsizetype Count = Lines.size();
  for (qsizetype I = 0; I < Count; ++I) {
    const QString& Line = Lines.at(I);
    switch (Encoding) {
      case TTextEncoding::Utf8: Out.append(Line.toUtf8()); break;
      case TTextEncoding::Utf16LE: AppendUtf16(Out, Line, false); break;
      case TTextEncoding::Utf16BE: AppendUtf16(Out, Line, true); break;
      case TTextEncoding::Ansi: AppendAnsi(Out, Line); break;
    }
    // An unterminated empty last line would not be read back as a line.
    if (I + 1 < Count || Form.LineEnds.FinalLineEnd || Line.isEmpty()) Out.append(End);
  }
  return Out;
}

qsizetype CountAnsiUnmappable(const QStringList& Lines) {
  // A character survives when encoding it alone and decoding the bytes gives
  // it back; the answer per code point is kept, as texts repeat characters.
  QHash<char32_t, bool> Survives;
  qsizetype Count = 0;
  for (const QString& Line : Lines) {
    if (IsAsciiOnly(Line)) continue;
    const auto* Units = reinterpret_cast<const char16_t*>(Line.utf16());
    const qsizetype Size = Line.size();
    for (qsizetype I = 0; I < Size; ++I) {
      if (Units[I] < 0x80) continue;
      qsizetype Length = 1;
      // A surrogate without its partner keeps length 1 and is tested by itself.
      if (QChar::isHighSurrogate(Units[I]) && I + 1 < Size && QChar::isLowSurrogate(Units[I + 1])) Length = 2;
      const char32_t CodePoint = Length == 2 ? QChar::surrogateToUcs4(Units[I], Units[I + 1]) : Units[I];
      auto Known = Survives.constFind(CodePoint);
      if (Known == Survives.constEnd()) {
        const std::u16string_view One(Units + I, std::size_t(Length));
        Known = Survives.insert(CodePoint, platform::AnsiDecode(platform::AnsiEncode(One)) == One);
      }
      // Occurrences are counted, not distinct characters: one unmappable character used three
      // times adds 3.
      if (!*Known) ++Count;
      // The loop's own step covers one unit, so this adds the second unit of a pair and nothing
      // otherwise.
      I += Length - 1;
    }
  }
  return Count;
}

qsizetype CountNulCharacters(const QStringList& Lines) {
  qsizetype Count = 0;
  for (const QString& Line : Lines) Count += Line.count(QChar(u'\0'));
  return Count;
}

qsizetype CountUnpairedSurrogates(const QStringList& Lines) {
  qsizetype Count = 0;
  for (const QString& Line : Lines) {
    const qsizetype Size = Line.size();
    for (qsizetype I = 0; I < Size; ++I) {
      const QChar C = Line.at(I);
      if (!C.isSurrogate()) continue;
      // A valid pair is passed over whole. High, high, low therefore counts 1, for the first high
      // alone, while low followed by high counts 2.
      if (C.isHighSurrogate() && I + 1 < Size && Line.at(I + 1).isLowSurrogate())
        ++I;
      else
        ++Count;
    }
  }
  return Count;
}

// The device may take fewer bytes than offered, so the rest is offered again. A step of 0 counts
// as failure, which keeps the loop from running forever; empty Bytes succeed without a write.
bool WriteAllBytes(QIODevice& File, const QByteArray& Bytes) {
  qint64 Written = 0;
  while (Written < Bytes.size()) {
    const qint64 Step = File.write(Bytes.constData() + Written, Bytes.size() - Written);
    if (Step <= 0) return false;
    Written += Step;
  }
  return true;
}

TFileIdentity SaveTextFile(const QString& FileName, const QStringList& Lines, const TTextForm& Form) {
  QByteArray Bytes;
  try {
    Bytes = EncodeTextFile(Lines, Form);
  } catch (const std::bad_alloc&) {
    throw ECommandError(Translate("Not enough memory to write file \"%1\".").arg(DisplayName(FileName)));
  }
  // What the replaced file's own mode bits and owner were: QSaveFile keeps
  // only its read, write and run bits.
  const platform::FileAttributes Kept = platform::AttributesOf(FileName.toStdU16String());
  QSaveFile File(FileName);
  // Unbuffered: every write reaches the file at once, so a failure is seen
  // where it happens.
  if (!File.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
    throw ECommandError(Translate("Cannot create file \"%1\". %2").arg(DisplayName(FileName), File.errorString()));
  // A failed write or commit leaves the old file in place; QSaveFile removes
  // its temporary file.
  if (!WriteAllBytes(File, Bytes) || !File.commit())
    throw ECommandError(Translate("Cannot write file \"%1\". %2").arg(DisplayName(FileName), File.errorString()));
  platform::RestoreAttributes(FileName.toStdU16String(), Kept);
  return FileIdentityOfBytes(FileLastWriteTime(FileName), Bytes.constData(), Bytes.size());
}
