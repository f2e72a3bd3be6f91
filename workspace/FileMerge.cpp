#include "FileMerge.h"

#include "CommandError.h"
#include "FileClassification.h"
#include "RunInParallel.h"
#include "TextFileWriter.h"
#include "Translate.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <new>

namespace {

// Files of this many bytes together are read on several threads.
constexpr qint64 ParallelReadBytes = qint64(8) << 20;

// How long a pipe may take to give its first bytes.
constexpr int PipeWaitMs = 10000;

QString DisplayName(const QString& FileName) { return QDir::toNativeSeparators(FileName); }

bool IsAsciiOnly(const TMergeSide& Side, const QString& EncName) {
  return Side.Encoding == TTextEncoding::Ansi && (EncName == QLatin1String("ANSI/ASCII") || Side.Lines.isEmpty());
}

}  // namespace

TMergeSide ReadMergeSide(const QString& Path) {
  TMergeSide Side;
  Side.Path = Path;
  QString EncName;
  if (IsStreamFile(Path)) {
    std::string Bytes = ReadStreamFile(Path, PipeWaitMs);
    const QByteArray Copy(Bytes.data(), qsizetype(Bytes.size()));
    DecodeTextBytes(Path, std::move(Bytes), Side.Lines, Side.Encoding, Side.HasBOM, EncName);
    Side.LineEnds = DetectLineEndStyle(Copy, Side.Encoding);
    Side.AsciiOnly = IsAsciiOnly(Side, EncName);
    return Side;
  }
  QString Reason;
  if (IsExistingFile(Path) && !DiagnoseFile(Path, Reason)) {
    Side.Binary = true;
    return Side;
  }
  LoadTextFile(Path, Side.Lines, Side.Encoding, Side.HasBOM, EncName);
  Side.LineEnds = DetectLineEndStyleOfFile(Path, Side.Encoding);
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
  if (Merge.Local.Binary || Merge.Remote.Binary) return Merge;
  Merge.Hunks = MergeThreeWay(Merge.Base.Lines, Merge.Local.Lines, Merge.Remote.Lines, Options);
  return Merge;
}

QByteArray EncodeMergedFile(const TFileMerge& Merge, TConflictOutput Output, const TMergeLabels& Labels) {
  const TMergeSide& Form = Merge.Local;
  const TMergeSide& Encoded = Form.AsciiOnly && !Merge.Remote.AsciiOnly ? Merge.Remote : Form;
  const QStringList Lines =
      MergedLines(Merge.Hunks, Merge.Base.Lines, Merge.Local.Lines, Merge.Remote.Lines, Output, Labels);
  const bool Final = MergedFinalLineEnd(Merge.Hunks, Output, Merge.Base.LineEnds.FinalLineEnd,
                                        Merge.Local.LineEnds.FinalLineEnd, Merge.Remote.LineEnds.FinalLineEnd);
  // Lines hold no CR or LF (reading split at them), so the text joined by
  // the form's line end, encoded as one line, is the file; the line end the
  // encoder puts after that one line is cut off again.
  const QString LineEnd = Form.LineEnds.CrLf ? QStringLiteral("\r\n") : QStringLiteral("\n");
  QString Text = Lines.join(LineEnd);
  if (Final && !Lines.isEmpty()) Text += LineEnd;
  QByteArray Bytes = EncodeTextFile(QStringList{Text}, Encoded.Encoding, Encoded.HasBOM);
  const bool Utf16 = Encoded.Encoding == TTextEncoding::Utf16LE || Encoded.Encoding == TTextEncoding::Utf16BE;
  Bytes.chop(Utf16 ? 4 : 2);
  return Bytes;
}

void SaveMergedFile(const QString& FileName, const QByteArray& Bytes) {
  QSaveFile File(FileName);
  if (!File.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
    throw ECommandError(Translate("Cannot create file \"%1\". %2").arg(DisplayName(FileName), File.errorString()));
  if (!WriteAllBytes(File, Bytes) || !File.commit())
    throw ECommandError(Translate("Cannot write file \"%1\". %2").arg(DisplayName(FileName), File.errorString()));
}
