#include "FileMerge.h"

#include "CommandError.h"
#include "FileClassification.h"
#include "RunInParallel.h"
#include "TextFileWriter.h"
#include "Translate.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <new>
#include <string>

namespace {

// Files of this many bytes together are read on several threads.
constexpr qint64 ParallelReadBytes = qint64(8) << 20;

// How long a pipe may take to give its first bytes.
constexpr int PipeWaitMs = 10000;

QString DisplayName(const QString& FileName) { return QDir::toNativeSeparators(FileName); }

bool IsAsciiOnly(const TMergeSide& Side, const QString& EncName) {
  return Side.Form.Encoding == TTextEncoding::Ansi && (EncName == QLatin1String("ANSI/ASCII") || Side.Lines.isEmpty());
}

// A side whose file ends no line (empty, or one unended line) has only the
// system's kind of line end, not one of its own.
bool EndsLines(const TMergeSide& Side) {
  return Side.Lines.size() > 1 || (Side.Lines.size() == 1 && Side.Form.LineEnds.FinalLineEnd);
}

// LOCAL's kind of line end; REMOTE's, then BASE's, where LOCAL ends no line.
TLineEnd MergedLineEnd(const TFileMerge& Merge) {
  for (const TMergeSide* Side : {&Merge.Local, &Merge.Remote, &Merge.Base})
    if (EndsLines(*Side)) return Side->Form.LineEnds.Kind;
  return Merge.Local.Form.LineEnds.Kind;
}

}  // namespace

TMergeSide ReadMergeSide(const QString& Path) {
  TMergeSide Side;
  Side.Path = Path;
  const bool Stream = IsStreamFile(Path);
  QString Reason;
  if (!Stream && IsExistingFile(Path) && !DiagnoseFile(Path, Reason)) {
    Side.Binary = true;
    return Side;
  }
  // The bytes are read once; decoding them finds their form too.
  std::string Bytes = Stream ? ReadStreamFile(Path, PipeWaitMs) : ReadTextFileBytes(Path);
  QString EncName;
  DecodeTextBytes(Path, std::move(Bytes), Side.Lines, Side.Form, EncName);
  Side.AsciiOnly = IsAsciiOnly(Side, EncName);
  return Side;
}

TFileMerge MergeFiles(const QString& LocalPath, const QString& BasePath, const QString& RemotePath,
                      const TMergeOptions& Options) {
  TFileMerge Merge;
  const bool Large =
      QFileInfo(LocalPath).size() + QFileInfo(BasePath).size() + QFileInfo(RemotePath).size() >= ParallelReadBytes;
  // When several fail, LOCAL's error is reported before BASE's before REMOTE's.
  RunInParallel(
      Large, [&] { RunInParallel(Large, [&] { Merge.Remote = ReadMergeSide(RemotePath); },
                                 [&] { Merge.Base = ReadMergeSide(BasePath); }); },
      [&] { Merge.Local = ReadMergeSide(LocalPath); });
  if (FirstBinarySide(Merge)) return Merge;
  Merge.Hunks = MergeThreeWay(Merge.Base.Lines, Merge.Local.Lines, Merge.Remote.Lines, Options);
  return Merge;
}

const TMergeSide* FirstBinarySide(const TFileMerge& Merge) {
  for (const TMergeSide* Side : {&Merge.Local, &Merge.Base, &Merge.Remote})
    if (Side->Binary) return Side;
  return nullptr;
}

bool WriteMergedFile(const TFileMerge& Merge, TConflictOutput Output, const TMergeLabels& Labels,
                     const std::function<bool(QByteArrayView)>& Write) {
  const TMergeSide& Local = Merge.Local;
  const TTextForm& Encoded = (Local.AsciiOnly && !Merge.Remote.AsciiOnly ? Merge.Remote : Local).Form;
  const QStringList Lines =
      MergedLines(Merge.Hunks, Merge.Base.Lines, Merge.Local.Lines, Merge.Remote.Lines, Output, Labels);
  const bool Final = MergedFinalLineEnd(Merge.Hunks, Output, Merge.Base.Form.LineEnds.FinalLineEnd,
                                        Local.Form.LineEnds.FinalLineEnd, Merge.Remote.Form.LineEnds.FinalLineEnd);
  // Lines hold no CR or LF (reading split at them), so a block of lines
  // joined by the form's line end, encoded as one line, is that part of the
  // file; the line end the encoder puts after it is cut off again, and so is
  // the preamble of every block but the first.
  const TLineEnd Kind = MergedLineEnd(Merge);
  const QString LineEnd = Kind == TLineEnd::CrLf ? QStringLiteral("\r\n")
                          : Kind == TLineEnd::Cr ? QStringLiteral("\r")
                                                 : QStringLiteral("\n");
  // Each block is encoded as one line ended by CR LF, which is cut off again.
  const TTextForm BlockForm{Encoded.Encoding, Encoded.HasBOM, TLineEndStyle{TLineEnd::CrLf, true}};
  const bool Utf16 = Encoded.Encoding == TTextEncoding::Utf16LE || Encoded.Encoding == TTextEncoding::Utf16BE;
  const qsizetype Preamble = !WritesPreamble(Encoded.Encoding, Encoded.HasBOM) ? 0 : Utf16 ? 2 : 3;
  constexpr qsizetype BlockLines = 1 << 14;
  qsizetype At = 0;
  do {
    const bool First = At == 0;
    const qsizetype Count = std::min(BlockLines, Lines.size() - At);
    QString Text = Lines.mid(At, Count).join(LineEnd);
    At += Count;
    if (Count > 0 && (At < Lines.size() || Final)) Text += LineEnd;
    QByteArray Block = EncodeTextFile(QStringList{Text}, BlockForm);
    Block.chop(Utf16 ? 4 : 2);
    if (!Write(First ? QByteArrayView(Block) : QByteArrayView(Block).sliced(Preamble))) return false;
  } while (At < Lines.size());
  return true;
}

QByteArray EncodeMergedFile(const TFileMerge& Merge, TConflictOutput Output, const TMergeLabels& Labels) {
  QByteArray Bytes;
  WriteMergedFile(Merge, Output, Labels, [&](QByteArrayView Block) {
    Bytes.append(Block);
    return true;
  });
  return Bytes;
}

void SaveMergedFile(const QString& FileName, const TFileMerge& Merge, TConflictOutput Output,
                    const TMergeLabels& Labels) {
  QSaveFile File(FileName);
  // Unbuffered: every write reaches the file at once, so a failure is seen where it happens.
  if (!File.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
    throw ECommandError(Translate("Cannot create file \"%1\". %2").arg(DisplayName(FileName), File.errorString()));
  // A failed write or commit leaves the old file in place.
  const bool Written = WriteMergedFile(Merge, Output, Labels, [&](QByteArrayView Block) {
    return WriteAllBytes(File, QByteArray::fromRawData(Block.data(), Block.size()));
  });
  if (!Written || !File.commit())
    throw ECommandError(Translate("Cannot write file \"%1\". %2").arg(DisplayName(FileName), File.errorString()));
}
