// The comparison commands: confirmation, checks, the automatic choice of
// comparison, and the path histories.
#include "ComparisonCommands.h"

#include "FileClassification.h"
#include "PathText.h"
#include "Translate.h"
#include "Workspace.h"

namespace {

bool IsBlankOrControl(QChar C) { return C.unicode() <= 0x20; }

// Shows the busy cursor for its lifetime and puts the arrow back on every
// way out, errors included, unless a waiting command has taken it over.
class TBusyCursor {
 public:
  TBusyCursor(IWorkspaceView& View, const TWorkspace& Workspace) : FView(View), FWorkspace(Workspace) {
    FView.SetCursor(TCursorKind::Busy);
  }
  ~TBusyCursor() {
    if (!FWorkspace.IsCommandWaiting()) FView.SetCursor(TCursorKind::Default);
  }
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;

 private:
  IWorkspaceView& FView;
  const TWorkspace& FWorkspace;
};

}  // namespace

QString WorkingPath(const QString& BoxText) {
  qsizetype Start = 0, End = BoxText.size();
  while (Start < End && IsBlankOrControl(BoxText[Start])) ++Start;
  while (End > Start && IsBlankOrControl(BoxText[End - 1])) --End;
  if (!platform::FileNamesMayHoldQuotes() && End - Start >= 2 && BoxText[Start] == u'"' && BoxText[End - 1] == u'"') {
    ++Start;
    --End;
    while (Start < End && IsBlankOrControl(BoxText[Start])) ++Start;
    while (End > Start && IsBlankOrControl(BoxText[End - 1])) --End;
  }
  return BoxText.mid(Start, End - Start);
}

Qt::CaseSensitivity PathHistoryCase() {
  return platform::FileNamesIgnoreCase() ? Qt::CaseInsensitive : Qt::CaseSensitive;
}

void UpdatePathHistory(QStringList& History, const QString& Path, TPathHistoryMode Mode, Qt::CaseSensitivity Case) {
  qsizetype Found = -1;
  for (qsizetype I = 0; I < History.size() && Found < 0; ++I)
    if (History[I].compare(Path, Case) == 0) Found = I;
  if (Mode == TPathHistoryMode::MoveToFront) {
    if (Found >= 0) History.removeAt(Found);
    History.prepend(Path);
  } else if (Found < 0) {
    History.prepend(Path);
  }
  if (History.size() > MaxPathHistoryEntries) History.removeLast();
}

TPathHistoryMode PathHistoryModeOf(TComparisonCommand Command) {
  return Command == TComparisonCommand::Automatic ? TPathHistoryMode::MoveToFront : TPathHistoryMode::AddWhenAbsent;
}

bool TWorkspace::ConfirmReplacingChanges(const QString& Question) {
  if (!UnsavedChanges()) return true;
  return FView.ShowMessage(TMessageKind::Confirmation,
                           Question + QLatin1Char('\n') + Translate(QStringLiteral("Current changes will be lost.")));
}

void TWorkspace::RunComparisonCommand(TComparisonCommand Command, const QString& LeftPath, const QString& RightPath,
                                      const TCommandCompleted& Completed) {
  // One command at a time: nothing starts inside a running one.
  if (IsCommandRunning()) {
    FView.Beep();
    return;
  }
  const TCommandScope Scope(*this);
  const bool Folders = Command == TComparisonCommand::Folders;
  if (!ConfirmReplacingChanges(Folders ? Translate(QStringLiteral("Compare the specified folders?"))
                                       : Translate(QStringLiteral("Load and compare the specified files?"))))
    return;

  if (Command == TComparisonCommand::Automatic) {
    if (LeftPath.isEmpty() || RightPath.isEmpty()) {
      FView.ShowMessage(TMessageKind::Warning,
                        Translate(QStringLiteral("Please select both left and right files or folders.")));
      return;
    }
    const bool LeftFolder = IsExistingFolder(LeftPath), RightFolder = IsExistingFolder(RightPath);
    if (LeftFolder && RightFolder) {
      CompareFolders(LeftPath, RightPath, Completed);
      return;
    }
    if (LeftFolder || RightFolder) {
      FView.ShowMessage(TMessageKind::Error, Translate(QStringLiteral("Both paths must be folders for folder comparison.")));
      return;
    }
    CompareFilesAutomatically(LeftPath, RightPath, Completed);
    return;
  }

  if (LeftPath.isEmpty() || RightPath.isEmpty()) {
    FView.ShowMessage(TMessageKind::Warning, Folders ? Translate(QStringLiteral("Please select both left and right folders."))
                                                     : Translate(QStringLiteral("Please select both left and right files.")));
    return;
  }
  if (Folders) {
    if (!IsExistingFolder(LeftPath) || !IsExistingFolder(RightPath)) {
      FView.ShowMessage(TMessageKind::Error,
                        Translate(QStringLiteral("Both paths must be existing folders for folder comparison.")));
      return;
    }
    // The folder command drops the unsaved state, once its result is in.
    CompareFolders(LeftPath, RightPath, [this, Completed] {
      ForgetUnsavedChanges();
      if (Completed) Completed();
    });
    return;
  }
  const auto IsFile = [](const QString& Path) { return IsExistingFile(Path) || IsStreamFile(Path); };
  if (!IsFile(LeftPath) || !IsFile(RightPath)) {
    FView.ShowMessage(TMessageKind::Error,
                      Translate(QStringLiteral("Both paths must be existing files for files comparison.")));
    return;
  }
  if (Command == TComparisonCommand::TextFiles)
    CompareTextFiles(LeftPath, RightPath, Completed);
  else
    CompareComplexDocuments(LeftPath, RightPath, Completed);
}

void TWorkspace::CompareFilesAutomatically(const QString& LeftPath, const QString& RightPath,
                                           const TCommandCompleted& Completed) {
  const TCommandScope Scope(*this);
  // A pipe can be read only once, and may keep the reader waiting: read
  // whole, off this thread, and compared as text.
  if (IsStreamFile(LeftPath) || IsStreamFile(RightPath)) {
    if (!CheckTwoFiles(LeftPath, RightPath)) {
      if (Completed) Completed();
      return;
    }
    CompareSidesInBackground(SideSourceOf(LeftPath, false, std::nullopt), SideSourceOf(RightPath, false, std::nullopt),
                             Completed);
    return;
  }
  const TBusyCursor Busy(FView, *this);
  // A missing file or a device is named before anything is read.
  if (!CheckTwoFiles(LeftPath, RightPath)) {
    if (Completed) Completed();
    return;
  }
  if (IsComplexDocumentExtension(LeftPath) && IsComplexDocumentExtension(RightPath)) {
    CompareComplexDocuments(LeftPath, RightPath, Completed, true);
    return;
  }
  // The right file is looked at only when the left one is text.
  QString Reason;
  if (DiagnoseFile(LeftPath, Reason) && DiagnoseFile(RightPath, Reason))
    CompareTextFiles(LeftPath, RightPath, Completed);
  else
    CompareComplexDocuments(LeftPath, RightPath, Completed, true);
}
