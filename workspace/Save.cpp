// Save Left and Save Right: one side's lines written in the encoding it was
// read in, to a file the user picks.
#include "FormatText.h"
#include "TextFileWriter.h"
#include "Translate.h"
#include "Workspace.h"

#include <algorithm>

namespace {

// The folder part and the file-name part of a typed path ("" for either when absent).
void SplitPath(const QString& Path, QString& Folder, QString& FileName) {
  const qsizetype Separator = std::max(Path.lastIndexOf(QLatin1Char('/')), Path.lastIndexOf(QLatin1Char('\\')));
  Folder = Separator >= 0 ? Path.left(Separator + 1) : QString();
  FileName = Path.mid(Separator + 1);
}

}  // namespace

void TWorkspace::SaveSide(bool Left) {
  if (FFolderMode) {
    FView.ShowMessage(TMessageKind::Information,
                      Translate(QStringLiteral("Save is not available in folder comparison mode.")));
    return;
  }
  CheckContentsLoaded();
  if (IsEditingCell()) CommitCellEdit(true);

  QString Folder;
  QString FileName;
  SplitPath(FView.SidePathText(Left).trimmed(), Folder, FileName);
  const QString Chosen = FView.AskSaveFileName(Folder, FileName);
  if (Chosen.isEmpty()) return;

  const QStringList& Lines = Left ? FLeftLines : FRightLines;
  const TTextEncoding Encoding = Left ? FLeftEncoding : FRightEncoding;
  const bool HasBOM = Left ? FLeftHasBOM : FRightHasBOM;
  if (Encoding == TTextEncoding::Ansi) {
    // Characters the code page lacks would change without a word.
    if (const qsizetype Unmappable = CountAnsiUnmappable(Lines); Unmappable > 0) {
      const QString Question =
          FormatText(Translate(QStringLiteral("%d characters cannot be written in the ANSI code page and will be "
                                              "replaced by similar characters or question marks. Save anyway?")),
                     {Unmappable});
      if (!FView.ShowMessage(TMessageKind::Confirmation, Question)) return;
    }
  }

  // A failed write ends the command here: the old file stays, and the side
  // keeps its unsaved state.
  SaveTextFile(Chosen, Lines, Encoding, HasBOM);
  (Left ? FUnsavedChanges.Left : FUnsavedChanges.Right) = false;
  QString Status =
      Translate(Left ? QStringLiteral("Left file saved as %s.") : QStringLiteral("Right file saved as %s."));
  FView.SetStatusText(Status.replace(QStringLiteral("%s"), Left ? FLeftEncName : FRightEncName));
}

void TWorkspace::SaveLeft() { SaveSide(true); }

void TWorkspace::SaveRight() { SaveSide(false); }
