// The current text comparison as a patch file.
#include "Workspace.h"

#include "CommandError.h"
#include "LineEndStyle.h"
#include "PatchExport.h"
#include "TextFileWriter.h"
#include "Translate.h"

#include <QFileInfo>
#include <QSaveFile>

namespace {

// A side as the window holds it: its lines (edits included) in UTF-8, with the
// line ends and time of the file it was read from.
TPatchSide WindowSide(const QString& FileName, const QStringList& Lines, TTextEncoding Encoding, bool HasBOM) {
  TPatchSide Side;
  Side.Path = FileName;
  Side.Lines = Lines;
  // UTF-16 keeps its name so the patch says that it was written as UTF-8.
  const bool Utf16 = Encoding == TTextEncoding::Utf16LE || Encoding == TTextEncoding::Utf16BE;
  Side.Encoding = Utf16 ? Encoding : TTextEncoding::Utf8;
  Side.HasBOM = HasBOM && Encoding == TTextEncoding::Utf8;
  const QFileInfo Info(FileName);
  if (Info.exists()) {
    Side.Modified = Info.lastModified();
    Side.LineEnds = DetectLineEndStyleOfFile(FileName, Encoding);
  }
  return Side;
}

}  // namespace

QByteArray TWorkspace::ComparisonAsPatch() {
  CheckContentsLoaded();
  // An open edit belongs in the patch, and the items must describe the lines written.
  CommitEditAndFinishRecompute();
  return FormatUnifiedDiff(WindowSide(FLeftFileName, FLeftLines, FLeftEncoding, FLeftHasBOM),
                           WindowSide(FRightFileName, FRightLines, FRightEncoding, FRightHasBOM), FDiffItems,
                           DiffOptions());
}

void TWorkspace::SaveComparisonAsPatch(const QString& FileName) {
  const QByteArray Patch = ComparisonAsPatch();
  QSaveFile File(FileName);
  if (!File.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || !WriteAllBytes(File, Patch) || !File.commit())
    throw ECommandError(Translate(QStringLiteral("Cannot write file \"%1\". %2")).arg(FileName, File.errorString()));
}
