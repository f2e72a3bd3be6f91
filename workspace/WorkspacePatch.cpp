// The current text comparison as a patch file.
#include "Workspace.h"

#include "CommandError.h"
#include "PatchExport.h"
#include "TextFileWriter.h"
#include "Translate.h"

#include <QFileInfo>
#include <QSaveFile>

namespace {

// A side as the window holds it: its lines (edits included) in UTF-8, with the
// line ends it was read with and the time of its file.
TPatchSide WindowSide(const TSide& Shown) {
  const TTextForm& Form = Shown.Form;
  TPatchSide Side;
  Side.Path = Shown.FileName;
  Side.Lines = Shown.Lines;
  Side.Form = Form;
  // UTF-16 keeps its name so the patch says that it was written as UTF-8.
  const bool Utf16 = Form.Encoding == TTextEncoding::Utf16LE || Form.Encoding == TTextEncoding::Utf16BE;
  Side.Form.Encoding = Utf16 ? Form.Encoding : TTextEncoding::Utf8;
  Side.Form.HasBOM = Form.HasBOM && Form.Encoding == TTextEncoding::Utf8;
  if (const QFileInfo Info(Shown.FileName); Info.exists()) Side.Modified = Info.lastModified();
  return Side;
}

}  // namespace

QByteArray TWorkspace::ComparisonAsPatch() {
  CheckContentsLoaded();
  // An open edit belongs in the patch, and the items must describe the lines written.
  CommitEditAndFinishRecompute();
  return FormatUnifiedDiff(WindowSide(FSides[TPane::Left]), WindowSide(FSides[TPane::Right]), FDiffItems,
                           DiffOptions());
}

void TWorkspace::SaveComparisonAsPatch(const QString& FileName) {
  const QByteArray Patch = ComparisonAsPatch();
  QSaveFile File(FileName);
  if (!File.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || !WriteAllBytes(File, Patch) || !File.commit())
    throw ECommandError(Translate(QStringLiteral("Cannot write file \"%1\". %2")).arg(FileName, File.errorString()));
}
