// Files that change on disk while their comparison is shown: the watch is
// armed with each new contents, a settled change is looked at and put in
// the view's notice, and the notice's action reloads the changed sides (or
// compares the folders again) through the command model.
#include "CommandError.h"
#include "RowModel.h"
#include "Translate.h"
#include "Workspace.h"

#include <QThreadPool>

#include <algorithm>

namespace {

bool SameIdentity(const TFileIdentity& A, const TFileIdentity& B) {
  return A.Recorded == B.Recorded && A.Size == B.Size && A.LastWrite == B.LastWrite && A.Hash == B.Hash;
}

// Side follows the file now read on its side; what was found and ignored
// about an earlier file (or an earlier read) goes. Just read, the file is
// what was read at its recorded size and time. (By value: the caller may
// pass Side's own fields.)
void FollowSide(TSideOnDisk& Side, QString FileName, TFileIdentity Read) {
  if (Side.FileName == FileName && SameIdentity(Side.Read, Read)) return;
  Side = TSideOnDisk();
  Side.FileName = std::move(FileName);
  Side.Read = Read;
  SideCheckedAs(Side, Read);
}

QString SideNoticeText(bool Left, TDiskSideChange Change) {
  if (Change == TDiskSideChange::Changed)
    return Left ? Translate(QStringLiteral("The left file has changed on disk."))
                : Translate(QStringLiteral("The right file has changed on disk."));
  return Left ? Translate(QStringLiteral("The left file has been deleted; its lines stay in the window."))
              : Translate(QStringLiteral("The right file has been deleted; its lines stay in the window."));
}

}  // namespace

QString DiskChangeNoticeText(const TDiskChangeNotice& Notice) {
  using enum TDiskSideChange;
  if (Notice.FolderMode) return Translate(QStringLiteral("Files in the compared folders have changed on disk."));
  const TDiskSideChange Left = Notice.Left, Right = Notice.Right;
  if (Left == None && Right == None) return {};
  if (Left == Right)
    return Left == Changed ? Translate(QStringLiteral("Both files have changed on disk."))
                           : Translate(QStringLiteral("Both files have been deleted; their lines stay in the window."));
  if (Right == None) return SideNoticeText(true, Left);
  if (Left == None) return SideNoticeText(false, Right);
  return SideNoticeText(true, Left) + QLatin1Char(' ') + SideNoticeText(false, Right);
}

namespace {

// The row of Items that shows line Index of a side; 0 when none does.
int RowOfLine(const TDiffItems& Items, bool Left, int Index) {
  const auto Found = std::find_if(Items.begin(), Items.end(), [&](const TDiffItem& Item) {
    return (Left ? Item.LeftIndex : Item.RightIndex) == Index;
  });
  return Found == Items.end() ? 0 : int(Found - Items.begin()) + 1;
}

// The line of Lines equal to Text nearest to Near; -1 when there is none.
int NearestEqualLine(const QStringList& Lines, const QString& Text, int Near) {
  const int Count = int(Lines.size());
  for (int Distance = 0; Distance <= std::max(Near, Count - Near); ++Distance) {
    for (const int I : {Near - Distance, Near + Distance})
      if (I >= 0 && I < Count && Lines[I] == Text) return I;
  }
  return -1;
}

// What a reload keeps of the selection: the row that shows the selected
// row's text again, the selected column's side first (a side not read again
// keeps its lines, so its line is found as it was); else the same row number.
struct TSidesBefore {
  const QStringList& Left;
  const QStringList& Right;
  bool LeftReloaded, RightReloaded;
};
int RowKeepingText(const TDiffItems& OldItems, const TSidesBefore& Old, const TDiffItems& NewItems,
                   const QStringList& NewLeft, const QStringList& NewRight, int Row, int Col) {
  const int Rows = std::max(1, int(NewItems.size()));
  if (Row < 1 || Row > int(OldItems.size())) return std::clamp(Row, 1, Rows);
  const TDiffItem& Item = OldItems[std::size_t(Row) - 1];
  for (const bool Left : {Col != 2, Col == 2}) {
    const int Index = Left ? Item.LeftIndex : Item.RightIndex;
    if (Index < 0) continue;
    const bool Reloaded = Left ? Old.LeftReloaded : Old.RightReloaded;
    const QStringList& Before = Left ? Old.Left : Old.Right;
    const int NewIndex =
        Reloaded ? NearestEqualLine(Left ? NewLeft : NewRight, Before[Index], Index) : Index;
    if (NewIndex < 0) continue;
    if (const int NewRow = RowOfLine(NewItems, Left, NewIndex); NewRow > 0) return NewRow;
  }
  return std::clamp(Row, 1, Rows);
}

}  // namespace

void TWorkspace::SetDiskChangeNotice(const TDiskChangeNotice& Notice) {
  if (Notice == FDiskNotice) return;
  FDiskNotice = Notice;
  FView.ShowDiskChangeNotice(FDiskNotice);
}

void TWorkspace::ArmDiskWatch() {
  FFolderChangeSeen = false;
  if (FolderMode()) {
    FLeftOnDisk = TSideOnDisk();
    FRightOnDisk = TSideOnDisk();
    // The folder result's paths were gathered when its walk ended.
    FDiskWatch.Watch(FFolderWatch.Files, FFolderWatch.Folders);
    SetDiskChangeNotice({});
    return;
  }
  // A document's text did not come from its bytes: nothing to compare its file with.
  FollowSide(FLeftOnDisk, FLeftFileIdentity.Recorded ? FLeftFileName : QString(), FLeftFileIdentity);
  FollowSide(FRightOnDisk, FRightFileIdentity.Recorded ? FRightFileName : QString(), FRightFileIdentity);
  FDiskWatch.WatchFiles({FLeftOnDisk.FileName, FRightOnDisk.FileName});
  // The bytes were in hand a moment ago: they are read again only once the
  // watch has seen a change (on Windows a reading holds the file, and a
  // save or an editor's rename over it in that moment would be refused).
  CheckFilesOnDisk(false);
}

void TWorkspace::DiskChangesSettled() {
  if (FolderMode()) FFolderChangeSeen = true;
  CheckFilesOnDisk();
}

void TWorkspace::CheckFilesOnDisk(bool ReadBytes) {
  TDiskChangeNotice Notice;
  if (FolderMode()) {
    if (FFolderChangeSeen && FDiskWatch.IsWatching()) {
      Notice.FolderMode = true;
      Notice.ActionEnabled = true;
      Notice.Text = DiskChangeNoticeText(Notice);
    }
    SetDiskChangeNotice(Notice);
    return;
  }
  // Our own save counts as read: the side follows the identity it wrote.
  for (const bool Left : {true, false}) {
    TSideOnDisk& Side = Left ? FLeftOnDisk : FRightOnDisk;
    const TFileIdentity& Identity = Left ? FLeftFileIdentity : FRightFileIdentity;
    if (Side.FileName.isEmpty()) continue;
    FollowSide(Side, Side.FileName, Identity);
    const TSideLook Look = LookAtSideOnDisk(Side);
    if (Look.NeedsBytes && ReadBytes) LookAtSideBytes(Left);
  }
  ShowSidesOnDisk();
}

void TWorkspace::ShowSidesOnDisk() {
  TDiskChangeNotice Notice;
  if (!FLeftOnDisk.FileName.isEmpty()) Notice.Left = FLeftOnDisk.Verdict;
  if (!FRightOnDisk.FileName.isEmpty()) Notice.Right = FRightOnDisk.Verdict;
  Notice.Text = DiskChangeNoticeText(Notice);
  Notice.ActionEnabled = Notice.Left == TDiskSideChange::Changed || Notice.Right == TDiskSideChange::Changed;
  SetDiskChangeNotice(Notice);
}

void TWorkspace::LookAtSideBytes(bool Left) {
  // The bytes are read and hashed on the pool; the answer counts only while
  // the side still waits for this very reading.
  const int Ticket = ++FDiskBytesTicket;
  (Left ? FLeftOnDisk : FRightOnDisk).AwaitedBytes = Ticket;
  QThreadPool::globalInstance()->start(
      [FileName = (Left ? FLeftOnDisk : FRightOnDisk).FileName, Mailbox = FDiskMailbox, Left, Ticket, this] {
        const TFileIdentity Disk = FileIdentityOnDisk(FileName);
        Mailbox->Post([this, Disk, Left, Ticket] {
          TSideOnDisk& Side = Left ? FLeftOnDisk : FRightOnDisk;
          // Changes still settling: the look once they have settled asks again.
          if (FolderMode() || Side.AwaitedBytes != Ticket || FDiskWatch.IsSettling()) return;
          Side.AwaitedBytes = 0;
          SideBytesLookedAt(Side, Disk);
          ShowSidesOnDisk();
        });
      });
}

void TWorkspace::IgnoreDiskChanges() {
  if (!FDiskNotice.Shown()) return;
  FFolderChangeSeen = false;
  for (const bool Left : {true, false}) {
    TSideOnDisk& Side = Left ? FLeftOnDisk : FRightOnDisk;
    if ((Left ? FDiskNotice.Left : FDiskNotice.Right) == TDiskSideChange::None) continue;
    // What is on disk now stays out of the notice; a later change comes back into it.
    Side.Ignored = FileIdentityOnDisk(Side.FileName);
    Side.AwaitedBytes = 0;
    if (Side.Ignored->Recorded) {
      SideCheckedAs(Side, *Side.Ignored);
      Side.Verdict = TDiskSideChange::None;
    } else {
      Side.CheckedSize = -1;
    }
  }
  CheckFilesOnDisk();
}

void TWorkspace::RunDiskNoticeAction() {
  if (IsCommandRunning()) {
    FView.Beep();
    return;
  }
  // The notice as the disk stands now, not as it stood when it went up.
  CheckFilesOnDisk();
  if (!FDiskNotice.ActionEnabled) {
    FView.Beep();
    return;
  }
  if (FolderMode()) {
    // As Compare -> Refresh: the folders walked again, the selected row kept by its names.
    RefreshComparison();
    return;
  }
  ReloadSides(FDiskNotice.Left == TDiskSideChange::Changed, FDiskNotice.Right == TDiskSideChange::Changed);
}

void TWorkspace::ReloadSides(bool Left, bool Right) {
  const TCommandScope Scope(*this);
  // An open edit is part of the side's unsaved text.
  CommitEditAndFinishRecompute();
  if ((Left && FUnsavedChanges.Left) || (Right && FUnsavedChanges.Right)) {
    const QString Question = Left && Right ? Translate(QStringLiteral("Reload both files from disk?"))
                             : Left        ? Translate(QStringLiteral("Reload the left file from disk?"))
                                           : Translate(QStringLiteral("Reload the right file from disk?"));
    if (!FView.ShowMessage(TMessageKind::Confirmation,
                           Question + QLatin1Char('\n') + Translate(QStringLiteral("Current changes will be lost."))))
      return;
  }
  // Both sides are read into temporaries first: a file that cannot be read
  // ends the command with everything as it was.
  TLoadedSide NewLeft, NewRight;
  TDiffItems Items;
  try {
    if (Left) ReadNamingTheSide(true, [&] { FTextFileReader(FLeftFileName, NewLeft); });
    if (Right) ReadNamingTheSide(false, [&] { FTextFileReader(FRightFileName, NewRight); });
    Items = ComputeDiff(Left ? NewLeft.Lines : FLeftLines, Right ? NewRight.Lines : FRightLines, FDiffOptions);
  } catch (const std::bad_alloc&) {
    throw ECommandError(Translate(QStringLiteral("Not enough memory to compare these files.")));
  }
  const int Row = FView.GridSelectedRow(), Col = FView.GridSelectedCol(), Top = FView.GridTopRow();
  const TDiffItems OldItems = FDiffItems;
  const QStringList OldLeft = FLeftLines, OldRight = FRightLines;
  // The changes of a side not read again stay undoable (replacing the
  // contents empties the stack; it is put back below).
  std::vector<TUndoState> Undo = std::move(FUndoStack);
  ReplaceContents(TReplacement::Comparison, [&] {
    for (const bool Side : {true, false}) {
      if (!(Side ? Left : Right)) continue;
      TLoadedSide& New = Side ? NewLeft : NewRight;
      (Side ? FLeftLines : FRightLines) = std::move(New.Lines);
      (Side ? FLeftForm : FRightForm) = New.Form;
      (Side ? FLeftEncName : FRightEncName) = std::move(New.EncName);
      (Side ? FLeftFileIdentity : FRightFileIdentity) = New.Identity;
      (Side ? FUnsavedChanges.Left : FUnsavedChanges.Right) = false;
    }
    FDiffItems = std::move(Items);
  });
  KeepUndoOfSidesNotReloaded(std::move(Undo), Left, Right);
  const int NewRow = RowKeepingText(OldItems, {OldLeft, OldRight, Left, Right}, FDiffItems, FLeftLines, FRightLines,
                                    Row, Col);
  FView.SetGridSelection(NewRow, Col);
  FView.SetGridTopRow(std::max(1, NewRow - std::max(0, Row - Top)));
  FView.SetCursor(TCursorKind::Default);
  UpdateStatistics(LineCountPrefix(), false);
}

void TWorkspace::KeepUndoOfSidesNotReloaded(std::vector<TUndoState> Undo, bool Left, bool Right) {
  // Every snapshot takes the reloaded side as it is now read, so an undo
  // restores only the other side. A snapshot that then equals the state
  // after it would undo nothing and goes.
  const QStringList* NextLeft = &FLeftLines;
  const QStringList* NextRight = &FRightLines;
  std::vector<TUndoState> Kept;
  Kept.reserve(Undo.size());
  for (auto State = Undo.rbegin(); State != Undo.rend(); ++State) {
    if (Left) State->LeftLines = FLeftLines;
    if (Right) State->RightLines = FRightLines;
    if (State->LeftLines == *NextLeft && State->RightLines == *NextRight) continue;
    Kept.push_back(std::move(*State));
    NextLeft = &Kept.back().LeftLines;
    NextRight = &Kept.back().RightLines;
  }
  FUndoStack.assign(std::make_move_iterator(Kept.rbegin()), std::make_move_iterator(Kept.rend()));
}
