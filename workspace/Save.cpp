// Save Left and Save Right: one side's lines written in the form it was read
// in, to a file the user picks.
#include "FormatText.h"
#include "TextFileWriter.h"
#include "Translate.h"
#include "Workspace.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

// The folder part and the file-name part of a path ("" for either when absent).
void SplitPath(const QString& Path, QString& Folder, QString& FileName) {
  const qsizetype Separator = std::max(Path.lastIndexOf(QLatin1Char('/')), Path.lastIndexOf(QLatin1Char('\\')));
  Folder = Separator >= 0 ? Path.left(Separator + 1) : QString();
  FileName = Path.mid(Separator + 1);
}

// Two names of one existing file (letter case as the file system has it).
bool IsSameFile(const QString& A, const QString& B) {
  if (A.isEmpty() || B.isEmpty()) return false;
  const QFileInfo InfoA(A);
  const QFileInfo InfoB(B);
  return InfoA.exists() && InfoB.exists() && InfoA == InfoB;
}

}  // namespace

bool TWorkspace::ConfirmSaving(bool Left, const QString& FileName) {
  // Written over a compared file that another program has changed since it
  // was read, the save would lose that program's changes.
  for (const bool Side : {Left, !Left}) {
    const QString& SideFile = FSides[PaneOf(Side)].FileName;
    const TFileIdentity& Identity = FSides[PaneOf(Side)].Identity;
    // A document's identity is not recorded: its text never came from its bytes.
    if (!Identity.Recorded || !IsSameFile(FileName, SideFile)) continue;
    if (CompareFileWithDisk(SideFile, Identity) != TFileOnDisk::Changed) break;
    const QString Question =
        Translate(QStringLiteral("%s has changed on disk since it was compared. Overwrite it and lose those changes?"))
            .replace(QStringLiteral("%s"), QDir::toNativeSeparators(FileName));
    if (!FView.ShowMessage(TMessageKind::Confirmation, Question)) return false;
    break;
  }

  // Characters the encoding cannot hold would change without a word.
  const QStringList& Lines = FSides[PaneOf(Left)].Lines;
  const TTextEncoding Encoding = FSides[PaneOf(Left)].Form.Encoding;
  if (Encoding == TTextEncoding::Ansi) {
    if (const qsizetype Nuls = CountNulCharacters(Lines); Nuls > 0) {
      const QString Question = FormatCount(
          QStringLiteral("This text holds %d NUL character: it is probably a UTF-16 file without a byte-order mark, "
                         "read as ANSI. Its line ends were read byte by byte and would not be written back as they "
                         "were, which corrupts such a file. Save anyway?‖This text holds %d NUL characters: it is "
                         "probably a UTF-16 file without a byte-order mark, read as ANSI. Its line ends were read byte "
                         "by byte and would not be written back as they were, which corrupts such a file. Save anyway?"),
          Nuls);
      if (!FView.ShowMessage(TMessageKind::Confirmation, Question)) return false;
    }
    if (const qsizetype Unmappable = CountAnsiUnmappable(Lines); Unmappable > 0) {
      const QString Question =
          FormatCount(QStringLiteral("%d character cannot be written in the ANSI code page and will be replaced by a "
                                     "similar character or a question mark. Save anyway?‖%d characters cannot be "
                                     "written in the ANSI code page and will be replaced by similar characters or "
                                     "question marks. Save anyway?"),
                      Unmappable);
      if (!FView.ShowMessage(TMessageKind::Confirmation, Question)) return false;
    }
  } else if (Encoding == TTextEncoding::Utf8) {
    // UTF-16 writes such halves as they are; UTF-8 has no form for them.
    if (const qsizetype Unpaired = CountUnpairedSurrogates(Lines); Unpaired > 0) {
      const QString Question =
          FormatCount(QStringLiteral("%d character (half of a surrogate pair without its partner) cannot be written "
                                     "in UTF-8 and will be replaced by a question mark. Save anyway?‖%d characters "
                                     "(halves of a surrogate pair without their partner) cannot be written in UTF-8 "
                                     "and will be replaced by question marks. Save anyway?"),
                      Unpaired);
      if (!FView.ShowMessage(TMessageKind::Confirmation, Question)) return false;
    }
  }
  return true;
}

void TWorkspace::SaveSide(bool Left) {
  const QString Status = SaveSideText(Left, false);
  if (!Status.isEmpty()) FView.SetStatusText(Status);
}

QString TWorkspace::SaveSideText(bool Left, bool OverReadFile) {
  if (FolderMode()) {
    FView.ShowMessage(TMessageKind::Information,
                      Translate(QStringLiteral("Save is not available in folder comparison mode.")));
    return {};
  }
  CheckContentsLoaded();
  CommitOpenEdit();

  // A side whose file could not be read holds no text of that file: saving
  // it would write an empty file, perhaps over the very file that failed.
  TSide& Side = FSides[PaneOf(Left)];
  const QString& ReadFile = Side.FileName;
  const QString& MissingFile = Side.MissingFileName;
  if (ReadFile.isEmpty() && MissingFile.isEmpty()) {
    FView.ShowMessage(TMessageKind::Warning,
                      Translate(QStringLiteral("No file was read for this side; there is nothing to save.")));
    return {};
  }

  // The file the side was read from, whatever the path box says by now; for
  // a document, a text file of its name beside it.
  QString Folder;
  QString FileName;
  // An empty side of a file its folder lacks proposes where that file would
  // be; a pipe or the null device proposes nothing: there is no file to
  // save over, and the user names one.
  if (ReadFile.isEmpty())
    SplitPath(QDir::toNativeSeparators(MissingFile), Folder, FileName);
  else if (!Side.FromStream)
    SplitPath(QDir::toNativeSeparators(ReadFile), Folder, FileName);
  if (Side.FromDocument)
    FileName = QFileInfo(FileName).completeBaseName() + QStringLiteral(".txt");
  // Over the file read, when there is one whose text this is (not a pipe's,
  // not a document's, not a file its folder lacks): no dialog.
  const bool HasOwnFile = !ReadFile.isEmpty() && !Side.FromStream && !Side.FromDocument;
  const QString Chosen = OverReadFile && HasOwnFile ? ReadFile : FView.AskSaveFileName(Folder, FileName);
  if (Chosen.isEmpty()) return {};
  // Never written over a device or a pipe (a save replaces what is there).
  if (const QFileInfo Target(Chosen); Target.exists() && !Target.isFile()) {
    FView.ShowMessage(TMessageKind::Warning,
                      Translate(QStringLiteral("%s is not a regular file. Please choose another name."))
                          .replace(QStringLiteral("%s"), QDir::toNativeSeparators(Chosen)));
    return {};
  }
  if (!ConfirmSaving(Left, Chosen)) return {};

  // A failed write ends the command here: the old file stays, and the side
  // keeps its unsaved state.
  const TFileIdentity Written = SaveTextFile(Chosen, Side.Lines, Side.Form);
  // A compared file written over is now what this save wrote.
  for (TSide& Compared : FSides)
    if (IsSameFile(Chosen, Compared.FileName)) Compared.Identity = Written;
  Side.Unsaved = false;
  QString Status =
      Translate(Left ? QStringLiteral("Left file saved as %s.") : QStringLiteral("Right file saved as %s."));
  return Status.replace(QStringLiteral("%s"), Side.EncName);
}

void TWorkspace::SaveChangedSides() {
  if (FolderMode()) {
    FView.ShowMessage(TMessageKind::Information,
                      Translate(QStringLiteral("Save is not available in folder comparison mode.")));
    return;
  }
  CheckContentsLoaded();
  // An open edit is among the changes.
  CommitOpenEdit();
  if (!FSides[TPane::Left].Unsaved && !FSides[TPane::Right].Unsaved) {
    FView.SetStatusText(Translate(QStringLiteral("There are no unsaved changes.")));
    return;
  }
  // Each side with changes, with its own questions: Cancel on one leaves the other to be saved.
  QStringList Saved;
  for (const bool Left : {true, false}) {
    if (!FSides[PaneOf(Left)].Unsaved) continue;
    const QString Status = SaveSideText(Left, true);
    if (!Status.isEmpty()) Saved << Status;
    // What the left side's save wrote is shown even when the right one's fails.
    if (!Saved.isEmpty()) FView.SetStatusText(Saved.join(QLatin1Char(' ')));
  }
}

void TWorkspace::SaveLeft() { SaveSide(true); }

void TWorkspace::SaveRight() { SaveSide(false); }
