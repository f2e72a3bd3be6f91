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
      FDiffEngine(ComputeDiff),
      FRecomputeContext(std::make_unique<QObject>()),
      FRecomputeMailbox(std::make_shared<TResultMailbox>()),
      FDiskMailbox(std::make_shared<TResultMailbox>()),
      FCommandPool(std::make_unique<QThreadPool>()) {
  FRecomputeMailbox->Context = FRecomputeContext.get();
  FDiskMailbox->Context = FRecomputeContext.get();
  LimitPoolThreads(*FCommandPool);
}

TWorkspace::~TWorkspace() {
  // A waiting command ends unseen; its worker is told to stop and waited for.
  FCommands.CancelAtExit();
  FCommandPool->waitForDone();
  // Background jobs still running finish on their own and queue nothing;
  // results already queued go with the context object.
  FNewestJob.cancel();
  FRecomputeMailbox->Close();
  FDiskMailbox->Close();
}

QString TWorkspace::IdenticalFilesMessage() const {
  // Lines the same code unit by code unit (no option made them equal) in
  // files of other bytes differ in their line ends or marks.
  if (LinesIdentical(FLeftLines, FRightLines)) {
    const bool BytesDiffer = FLeftFileIdentity.Recorded && FRightFileIdentity.Recorded &&
                             (FLeftFileIdentity.Size != FRightFileIdentity.Size ||
                              FLeftFileIdentity.Hash != FRightFileIdentity.Hash);
    switch (FormDifference(FLeftForm, FRightForm, BytesDiffer)) {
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
      .arg(FormatCount(QStringLiteral("%d line (left file)‖%d lines (left file)"), FLeftLines.size()),
           FormatCount(QStringLiteral("%d line (right file)‖%d lines (right file)"), FRightLines.size()));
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
}

void TWorkspace::ReplaceContents(TReplacement Kind, const std::function<void()>& Swap) {
  // An edit still open belongs to the contents about to go.
  if (IsEditingCell()) CommitCellEdit(false);
  AdvanceJobNumber();
  if (Kind == TReplacement::Comparison) {
    ClearUndoStack();
    // No background job of the old texts is wanted any more: one not yet
    // started never starts, a running one's result is dropped by its number.
    FNewestJob.cancel();
    FDeferredRecompute.reset();
  }
  // A re-comparison still on its way belonged to the old contents (each
  // caller puts the arrow back).
  FDiffItemsStale = false;
  Swap();
  FillGrid();
  // New contents: their files (or folders) are the ones watched.
  if (Kind == TReplacement::Comparison) ArmDiskWatch();
}

int TWorkspace::AdvanceJobNumber() { return ++FDiffRecomputeJobId; }

void TWorkspace::InstallContents(TTextComparison&& New) {
  // The folder result behind an opened pair stays while that pair is shown
  // (read again by Refresh, say); any other comparison lets it go.
  const auto SidePath = [](const TLoadedSide& Side) {
    return Side.FileName.isEmpty() ? Side.MissingFileName : Side.FileName;
  };
  const std::optional<TFolderPlace>& Behind = FFolder.PlaceBehindPair();
  const bool FromFolderRow =
      Behind && SidePath(New.Left) == Behind->PairLeft && SidePath(New.Right) == Behind->PairRight;
  TTextMode Mode{SidePath(New.Left), SidePath(New.Right), New.Left.FromDocument, FromFolderRow};
  FLeftStreamSide.reset();
  FRightStreamSide.reset();
  if (New.Left.FromStream) FLeftStreamSide = New.Left;
  if (New.Right.FromStream) FRightStreamSide = New.Right;
  ReplaceContents(TReplacement::Comparison, [&] {
    FMode = std::move(Mode);
    if (!FromFolderRow) FFolder.Clear();
    FLeftLines = std::move(New.Left.Lines);
    FRightLines = std::move(New.Right.Lines);
    FDiffItems = std::move(New.Items);
    FLeftForm = New.Left.Form;
    FRightForm = New.Right.Form;
    FLeftEncName = std::move(New.Left.EncName);
    FRightEncName = std::move(New.Right.EncName);
    FLeftFileName = std::move(New.Left.FileName);
    FRightFileName = std::move(New.Right.FileName);
    FLeftFileIdentity = New.Left.Identity;
    FRightFileIdentity = New.Right.Identity;
    FLeftFromDocument = New.Left.FromDocument;
    FRightFromDocument = New.Right.FromDocument;
    FLeftFromStream = New.Left.FromStream;
    FRightFromStream = New.Right.FromStream;
    FLeftMissingFileName = New.Left.MissingFileName;
    FRightMissingFileName = New.Right.MissingFileName;
    FUnsavedChanges = false;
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
  TTextComparison New{std::move(Left), std::move(Right), {}};
  try {
    New.Items = ComputeDiff(New.Left.Lines, New.Right.Lines, FDiffOptions);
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
  if (IsStreamFile(LeftPath) || IsStreamFile(RightPath)) {
    // A pipe is read off this thread: it may keep the reader waiting.
    if (CheckTwoFiles(LeftPath, RightPath))
      CompareSidesInBackground(SideSourceOf(LeftPath, false, std::nullopt),
                               SideSourceOf(RightPath, false, std::nullopt), Completed);
    else if (Completed)
      Completed();
    return;
  }
  if (CheckTwoFiles(LeftPath, RightPath)) {
    // Both sides are read into temporaries: should either fail, nothing
    // changes (the error ends the command).
    TLoadedSide Left, Right;
    try {
      ReadNamingTheSide(true, [&] { FTextFileReader(LeftPath, Left); });
      ReadNamingTheSide(false, [&] { FTextFileReader(RightPath, Right); });
    } catch (const std::bad_alloc&) {
      throw ECommandError(Translate(QStringLiteral("Not enough memory to compare these files.")));
    }
    Left.FileName = LeftPath;
    Right.FileName = RightPath;
    InstallTextComparison(std::move(Left), std::move(Right));
    if (!HasDifferences()) FView.ShowMessage(TMessageKind::Information, IdenticalFilesMessage());
    UpdateStatistics(LineCountPrefix(), true);
  }
  if (Completed) Completed();
}

void TWorkspace::RecomputeDiff() {
  TDiffItems Items = ComputeDiff(FLeftLines, FRightLines, FDiffOptions);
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
  if (!FDeferredRecompute) return;
  auto [Items, JobId] = std::move(*FDeferredRecompute);
  FDeferredRecompute.reset();
  ApplyRecomputedDiff(Items, JobId);
}
