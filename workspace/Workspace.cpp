// Loading two text files into the workspace and computing their comparison.
#include "Workspace.h"

#include "CommandError.h"
#include "DiffEngine.h"
#include "FileClassification.h"
#include "FormatText.h"
#include "RecomputeMailbox.h"
#include "Translate.h"

#include <QMutexLocker>

#include <algorithm>

namespace {

// The commands a text comparison enables, toolbar buttons and menu entries alike.
constexpr TWorkspaceCommand ContentCommands[] = {
    TWorkspaceCommand::PrevDiff,
    TWorkspaceCommand::NextDiff,
    TWorkspaceCommand::LeftToRight,
    TWorkspaceCommand::RightToLeft,
    TWorkspaceCommand::SaveLeft,
    TWorkspaceCommand::SaveRight,
    TWorkspaceCommand::Undo,
    TWorkspaceCommand::AllLeftDiffsToRight,
    TWorkspaceCommand::AllRightDiffsToLeft,
    TWorkspaceCommand::FirstDiff,
    TWorkspaceCommand::LastDiff,
    TWorkspaceCommand::EditSelected,
    TWorkspaceCommand::SavePatch,
};

}  // namespace

TWorkspace::TWorkspace(IWorkspaceView& View)
    : FView(View),
      FDiffEngine(ComputeDiff),
      FRecomputeContext(std::make_unique<QObject>()),
      FRecomputeMailbox(std::make_shared<TRecomputeMailbox>()) {
  FRecomputeMailbox->Context = FRecomputeContext.get();
}

TWorkspace::~TWorkspace() {
  // Jobs still running finish on their own and queue nothing; results already
  // queued go with the context object.
  QMutexLocker Lock(&FRecomputeMailbox->Mutex);
  FRecomputeMailbox->Context = nullptr;
}

QString TWorkspace::LineCountPrefix() const {
  return FormatText(Translate(QStringLiteral("%d lines (left file) vs %d lines (right file).")),
                    {FLeftLines.size(), FRightLines.size()});
}

bool TWorkspace::CheckTwoFiles(const QString& LeftPath, const QString& RightPath) {
  if (LeftPath.isEmpty() || RightPath.isEmpty()) {
    FView.ShowMessage(TMessageKind::Warning, Translate(QStringLiteral("Please select both left and right files.")));
    return false;
  }
  if (!IsExistingFile(LeftPath)) {
    FView.ShowMessage(TMessageKind::Error, Translate(QStringLiteral("Left file does not exist.")));
    return false;
  }
  if (!IsExistingFile(RightPath)) {
    FView.ShowMessage(TMessageKind::Error, Translate(QStringLiteral("Right file does not exist.")));
    return false;
  }
  return true;
}

void TWorkspace::EnterTextMode() {
  // An edit still open belongs to the texts about to go.
  if (IsEditingCell()) CommitCellEdit(false);
  if (FView.IsGettingStartedVisible()) FView.HideGettingStarted();
  FFolderMode = false;
  for (const TWorkspaceCommand Command : ContentCommands) FView.SetCommandEnabled(Command, true);
}

void TWorkspace::ClearContentsForNewComparison() {
  ClearUndoStack();
  ++FDiffRecomputeJobId;
  FLeftLines.clear();
  FRightLines.clear();
  FDiffItems.clear();
  FDiffItemsStale = false;
  FLeftFileName.clear();
  FRightFileName.clear();
  FLeftFileIdentity = FRightFileIdentity = TFileIdentity();
  FLeftDocumentName.clear();
  FRightDocumentName.clear();
  FillGrid();
  FUnsavedChanges = false;
}

void TWorkspace::CompareTextFiles(const QString& LeftPath, const QString& RightPath) {
  if (!CheckTwoFiles(LeftPath, RightPath)) return;
  EnterTextMode();
  // Should a read below fail, the workspace holds whatever was loaded
  // (possibly the left side only) and no rows. The old texts are not kept
  // for that case because the unsaved state is cleared, and keeping edited
  // texts without it would let the next comparison drop them without asking.
  ClearContentsForNewComparison();

  try {
    FLeftEncName.clear();
    LoadTextFile(LeftPath, FLeftLines, FLeftEncoding, FLeftHasBOM, FLeftEncName, FLeftFileIdentity);
    FRightEncName.clear();
    LoadTextFile(RightPath, FRightLines, FRightEncoding, FRightHasBOM, FRightEncName, FRightFileIdentity);
    FLeftFileName = LeftPath;
    FRightFileName = RightPath;
  } catch (...) {
    // The status line still holds the previous comparison's figures; they
    // describe nothing on screen any more.
    FView.SetStatusText(QString());
    throw;
  }

  RecomputeDiff();
  if (!HasDifferences())
    FView.ShowMessage(TMessageKind::Information, Translate(QStringLiteral("The files are identical.")));
  UpdateStatistics(LineCountPrefix(), true);
}

void TWorkspace::RecomputeDiff() {
  FFolderMode = false;
  FDiffItems = ComputeDiff(FLeftLines, FRightLines, DiffOptions());
  FDiffItemsStale = false;
  FillGrid();
  FView.SetCursor(TCursorKind::Default);
}

bool TWorkspace::HasDifferences() const {
  return std::any_of(FDiffItems.begin(), FDiffItems.end(),
                     [](const TDiffItem& Item) { return Item.Kind != dkEqual; });
}

void TWorkspace::CheckContentsLoaded() const {
  if (FFolderMode)
    throw ECommandError(Translate(QStringLiteral("Folder comparison mode: no file contents loaded.")));
  // "No files are loaded." would follow for missing line lists; the lists are
  // members here and always exist.
}

TDiffOptions TWorkspace::DiffOptions() const {
  TDiffOptions Options;
  Options.IgnoreCase = fIgnoreCase;
  Options.IgnoreAllWhiteSpace = fIgnoreWhitespace;
  Options.IgnoreWsAmount = fIgnoreWSAmount;
  Options.IgnoreLeadingWhiteSpace = fIgnoreLeadingWS;
  Options.IgnoreTrailingWhiteSpace = fIgnoreTrailingWS;
  Options.IgnoreBlankLines = fIgnoreBlankLiness;
  return Options;
}

void TWorkspace::SetDiffOptions(const TDiffOptions& Options) {
  fIgnoreCase = Options.IgnoreCase;
  fIgnoreWhitespace = Options.IgnoreAllWhiteSpace;
  fIgnoreWSAmount = Options.IgnoreWsAmount;
  fIgnoreLeadingWS = Options.IgnoreLeadingWhiteSpace;
  fIgnoreTrailingWS = Options.IgnoreTrailingWhiteSpace;
  fIgnoreBlankLiness = Options.IgnoreBlankLines;
}
