// Loading two text files into the workspace and computing their comparison.
#include "Workspace.h"

#include "CommandError.h"
#include "CommandModes.h"
#include "RowModel.h"
#include "FileClassification.h"
#include "FormatText.h"
#include "PoolWork.h"
#include "RecomputeMailbox.h"
#include "Translate.h"

#include <QMutexLocker>

#include <algorithm>

void ReadTextFile(const QString& Path, TLoadedSide& Side) {
  LoadTextFile(Path, Side.Lines, Side.Form, Side.EncName, Side.Identity);
}

void ReadNamingTheSide(bool Left, const std::function<void()>& Read) {
  try {
    Read();
  } catch (const EInvalidUtf8& Error) {
    throw ECommandError(Error.SideMessage(Left));
  }
}

TWorkspace::TWorkspace(IWorkspaceView& View)
    : FView(View),
      FTextFileReader(ReadTextFile),
      FCommandPool(std::make_unique<QThreadPool>()) {
  LimitPoolThreads(*FCommandPool);
}

TWorkspace::~TWorkspace() {
  // A waiting command ends unseen; its worker is told to stop and waited for.
  FCommands.CancelAtExit();
  FCommandPool->waitForDone();
}

QString TWorkspace::IdenticalFilesMessage() const {
  // Lines the same code unit by code unit (no option made them equal) in
  // files of other bytes differ in their line ends or marks.
  const TSide& Left = FSides[TPane::Left];
  const TSide& Right = FSides[TPane::Right];
  if (LinesIdentical(Left.Lines, Right.Lines)) {
    const bool BytesDiffer = Left.Identity.Recorded && Right.Identity.Recorded &&
                             (Left.Identity.Size != Right.Identity.Size || Left.Identity.Hash != Right.Identity.Hash);
    switch (FormDifference(Left.Form, Right.Form, BytesDiffer)) {
      case TFormDifference::LineEnds:
        return Translate(QStringLiteral("The lines are identical; only the line ends differ."));
      case TFormDifference::ByteOrderMark:
        return Translate(QStringLiteral("The lines are identical; only the byte-order marks differ."));
      case TFormDifference::None:
        break;
    }
  }
  return Translate(QStringLiteral("The files are identical."));
}

QString TWorkspace::LineCountPrefix() const {
  return Translate(QStringLiteral("%1 vs %2."))
      .arg(FormatCount(QStringLiteral("%d line (left file)‖%d lines (left file)"), FSides[TPane::Left].Lines.size()),
           FormatCount(QStringLiteral("%d line (right file)‖%d lines (right file)"), FSides[TPane::Right].Lines.size()));
}

bool TWorkspace::CheckTwoFiles(const QString& LeftPath, const QString& RightPath) {
  if (LeftPath.isEmpty() || RightPath.isEmpty()) {
    FView.ShowMessage(TMessageKind::Warning, Translate(QStringLiteral("Please select both left and right files.")));
    return false;
  }
  for (const bool Left : {true, false}) {
    const QString Problem = SideFileProblem(Left ? LeftPath : RightPath, Left, false);
    if (!Problem.isEmpty()) {
      FView.ShowMessage(TMessageKind::Error, Problem);
      return false;
    }
  }
  return true;
}

QString TWorkspace::SideFileProblem(const QString& Path, bool Left, bool AllowMissing) const {
  switch (PathKindOf(Path)) {
    case platform::PathKind::Regular:
    case platform::PathKind::Pipe:
    case platform::PathKind::NullDevice:
      return {};
    case platform::PathKind::Device:
      // Another device (a terminal, /dev/zero) may never end.
      return Left ? Translate(QStringLiteral("Left file is a device: only the null device can be compared."))
                  : Translate(QStringLiteral("Right file is a device: only the null device can be compared."));
    case platform::PathKind::Socket:
      return Left ? Translate(QStringLiteral("Left file is a socket: it cannot be compared."))
                  : Translate(QStringLiteral("Right file is a socket: it cannot be compared."));
    case platform::PathKind::Missing:
      if (AllowMissing) return {};
      break;
    case platform::PathKind::Folder:
    case platform::PathKind::Other:
      break;
  }
  return Left ? Translate(QStringLiteral("Left file does not exist."))
              : Translate(QStringLiteral("Right file does not exist."));
}

void TWorkspace::EnableCommandsOfMode(bool FolderMode) {
  if (FView.IsGettingStartedVisible()) FView.HideGettingStarted();
  // What the mode enables first, then what it takes away.
  for (const TCommandModes& Row : CommandModes)
    if (FolderMode ? Row.InFolder : Row.InText) FView.SetCommandEnabled(Row.Command, true);
  for (const TCommandModes& Row : CommandModes)
    if (FolderMode ? !Row.InFolder && Row.InText : !Row.InText) FView.SetCommandEnabled(Row.Command, false);
  FView.SetCommandEnabled(TWorkspaceCommand::BackToFolder, CanGoBackToFolder());
  EnableFilePairCommands();
}

void TWorkspace::EnableFilePairCommands() {
  FView.SetCommandEnabled(TWorkspaceCommand::NextFilePair, CanOpenNeighbourPair(true));
  FView.SetCommandEnabled(TWorkspaceCommand::PrevFilePair, CanOpenNeighbourPair(false));
}

void TWorkspace::ReplaceContents(TReplacement Kind, const std::function<void()>& Swap) {
  // An edit still open belongs to the contents about to go.
  if (IsEditingCell()) CommitCellEdit(false);
  AdvanceJobNumber();
  if (Kind == TReplacement::Comparison) {
    ClearUndoStack();
    // No background job of the old texts is wanted any more: one not yet
    // started never starts, a running one's result is dropped by its number.
    FRecomputer.DropJobs();
  }
  // A re-comparison still on its way belonged to the old contents (each
  // caller puts the arrow back).
  FRecomputer.MarkCurrent();
  Swap();
  FillGrid();
  // New contents: their files (or folders) are the ones watched.
  if (Kind == TReplacement::Comparison) FDiskMonitor.Arm();
}

int TWorkspace::AdvanceJobNumber() { return FRecomputer.AdvanceJobNumber(); }

void TWorkspace::InstallContents(TTextComparison&& New) {
  // The folder result behind an opened pair stays while that pair is shown
  // (read again by Refresh, say); any other comparison lets it go.
  const auto SidePath = [](const TLoadedSide& Side) {
    return Side.FileName.isEmpty() ? Side.MissingFileName : Side.FileName;
  };
  const TLoadedSide& Left = New.Sides[TPane::Left];
  const TLoadedSide& Right = New.Sides[TPane::Right];
  const bool FromFolderRow = FFolder.InstallPair(SidePath(Left), SidePath(Right));
  TTextMode Mode{SidePath(Left), SidePath(Right), Left.FromDocument, FromFolderRow};
  ReplaceContents(TReplacement::Comparison, [&] {
    FMode = std::move(Mode);
    if (!FromFolderRow) FFolder.Clear();
    for (const TPane Pane : Panes) {
      TLoadedSide& Loaded = New.Sides[Pane];
      // A pipe's side is kept as read: a pipe cannot be read a second time.
      FSides[Pane].StreamAsRead.reset();
      if (Loaded.FromStream) FSides[Pane].StreamAsRead = Loaded;
      FSides[Pane].Install(std::move(Loaded));
    }
    FDiffItems = std::move(New.Items);
  });
  EnableCommandsOfMode(false);
}

void TWorkspace::InstallContents(TFolderComparison&& New, const QString& LeftRoot, const QString& RightRoot,
                                 const QString& StatusBase) {
  // The texts, their encodings and the unsaved state stay: a folder result
  // replaces only the rows.
  ReplaceContents(TReplacement::Comparison, [&] {
    FMode = TFolderMode{};
    FFolder.Install(std::move(New), LeftRoot, RightRoot, StatusBase);
    FilterFolderRows();
  });
  EnableCommandsOfMode(true);
}

void TWorkspace::InstallTextComparison(TLoadedSide&& Left, TLoadedSide&& Right, bool Documents) {
  TTextComparison New{{std::move(Left), std::move(Right)}, {}};
  try {
    New.Items = ComputeDiff(New.Sides[TPane::Left].Lines, New.Sides[TPane::Right].Lines, FDiffOptions);
  } catch (const std::bad_alloc&) {
    throw ECommandError(Documents ? Translate(QStringLiteral("Not enough memory to compare these documents."))
                                  : Translate(QStringLiteral("Not enough memory to compare these files.")));
  }
  InstallContents(std::move(New));
  FView.SetCursor(TCursorKind::Default);
}

void TWorkspace::CompareTextFiles(const QString& LeftPath, const QString& RightPath,
                                  const TCommandCompleted& Completed) {
  const TCommandScope Scope(*this);
  // Both sides are read into temporaries on a worker and aligned there:
  // should either fail, nothing changes (the error ends the command).
  if (CheckTwoFiles(LeftPath, RightPath))
    CompareSidesInBackground(SideSourceOf(LeftPath, false, std::nullopt), SideSourceOf(RightPath, false, std::nullopt),
                             Completed);
  else if (Completed)
    Completed();
}

void TWorkspace::RecomputeDiff() {
  TDiffItems Items = ComputeDiff(FSides[TPane::Left].Lines, FSides[TPane::Right].Lines, FDiffOptions);
  ReplaceContents(TReplacement::BackgroundResult, [&] {
    LeaveFolderMode();
    FDiffItems = std::move(Items);
  });
  FView.SetCursor(TCursorKind::Default);
}

bool TWorkspace::HasDifferences() const {
  if (FolderMode()) return FFolder.HasDifferences();
  return std::any_of(FDiffItems.begin(), FDiffItems.end(), [](const TDiffItem& Item) { return Item.Kind != dkEqual; });
}

void TWorkspace::CheckContentsLoaded() const {
  if (FolderMode())
    throw ECommandError(Translate(QStringLiteral("Folder comparison mode: no file contents loaded.")));
  // "No files are loaded." would follow for missing line lists; the lists are
  // members here and always exist.
}

void TWorkspace::CancelWaitingCommand() { FCommands.CancelWaiting(); }

void TWorkspace::CommandsEnded() {
  if (auto HeldBack = FRecomputer.TakeHeldBack()) ApplyRecomputedDiff(HeldBack->first, HeldBack->second);
}
