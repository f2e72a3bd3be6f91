// Merging: carrying the selected difference block, or a whole side, across;
// and undoing the last changes from the snapshots taken before them.
#include "GridColumns.h"
#include "Translate.h"
#include "Workspace.h"

#include <algorithm>

bool LinesIdentical(const QStringList& A, const QStringList& B) {
  // QStringList's equality compares the strings code unit by code unit.
  return A == B;
}

void TWorkspace::TextsChanged(bool Left, bool Right) {
  if (Left) FSides[TPane::Left].Unsaved = true;
  if (Right) FSides[TPane::Right].Unsaved = true;
  FView.SetCommandEnabled(TWorkspaceCommand::Undo, true);
  RecomputeDiffAsync();
}

void TWorkspace::GetTargetRange(int First, int Last, bool RightSide, int& Start, int& Count) const {
  const auto IndexOn = [RightSide](const TDiffItem& Item) { return RightSide ? Item.RightIndex : Item.LeftIndex; };
  int Min = -1;
  int Max = -1;
  for (int I = First; I <= Last; ++I) {
    const int Index = IndexOn(FDiffItems[std::size_t(I)]);
    if (Index < 0) continue;
    if (Min < 0) Min = Index;
    Max = Index;
  }
  if (Min >= 0) {
    Start = Min;
    Count = Max - Min + 1;
    return;
  }
  // No line of the block on that side: the place after the nearest line
  // before the block, else the nearest line after it, else the end.
  Count = 0;
  for (int I = First - 1; I >= 0; --I)
    if (const int Index = IndexOn(FDiffItems[std::size_t(I)]); Index >= 0) {
      Start = Index + 1;
      return;
    }
  for (int I = Last + 1; I < int(FDiffItems.size()); ++I)
    if (const int Index = IndexOn(FDiffItems[std::size_t(I)]); Index >= 0) {
      Start = Index;
      return;
    }
  Start = int(FSides[TargetPane(RightSide)].Lines.size());
}

void TWorkspace::GetRightTargetRange(int First, int Last, int& Start, int& Count) const {
  GetTargetRange(First, Last, true, Start, Count);
}

void TWorkspace::GetLeftTargetRange(int First, int Last, int& Start, int& Count) const {
  GetTargetRange(First, Last, false, Start, Count);
}

bool TWorkspace::GetBlockCopy(int Index, bool ToRight, int& Start, int& Count, QStringList& Lines) const {
  int First = -1;
  int Last = -1;
  GetDifferenceBlock(Index, First, Last);
  if (First < 0) return false;
  const QStringList& Source = FSides[SourcePane(ToRight)].Lines;
  const QStringList& Target = FSides[TargetPane(ToRight)].Lines;
  Lines.clear();
  for (int I = First; I <= Last; ++I) {
    const TDiffItem& Item = FDiffItems[std::size_t(I)];
    const int From = ToRight ? Item.LeftIndex : Item.RightIndex;
    // The items describe the current texts (FinishPendingRecompute ran), so
    // every index lies inside its list; a stale one is skipped, never read.
    if (From >= 0 && From < Source.size()) Lines << Source.at(From);
  }
  // A block without lines on the source side is a deletion: the target's
  // lines of the block go.
  GetTargetRange(First, Last, ToRight, Start, Count);
  Start = std::clamp(Start, 0, int(Target.size()));
  Count = std::clamp(Count, 0, int(Target.size()) - Start);
  return Target.mid(Start, Count) != Lines;
}

void TWorkspace::ReplaceStretch(bool RightSide, int Start, int Count, const QStringList& Lines) {
  QStringList& Target = FSides[TargetPane(RightSide)].Lines;
  const int Copied = int(Lines.size());
  const int Overwritten = std::min(Count, Copied);
  for (int I = 0; I < Overwritten; ++I) Target[Start + I] = Lines.at(I);
  for (int I = Overwritten; I < Copied; ++I) Target.insert(Start + I, Lines.at(I));
  if (Copied < Count) Target.remove(Start + Copied, Count - Copied);
}

bool TWorkspace::CopyBlock(int Index, bool ToRight) {
  int Start = 0;
  int Count = 0;
  QStringList Lines;
  if (!GetBlockCopy(Index, ToRight, Start, Count, Lines)) return false;
  ReplaceStretch(ToRight, Start, Count, Lines);
  return true;
}

void TWorkspace::CopyBlockToRight(int Index) { CopyBlock(Index, true); }

void TWorkspace::CopyBlockToLeft(int Index) { CopyBlock(Index, false); }

bool TWorkspace::StartTextChangeCommand() {
  if (FolderMode()) {
    FView.Beep();
    return false;
  }
  CheckContentsLoaded();
  CommitOpenEdit();
  return true;
}

void TWorkspace::CopyBlockCommand(bool ToRight) {
  if (!StartTextChangeCommand()) return;
  FinishPendingRecompute();  // after the open edit's commit, which starts a job
  const int Row = FView.GridSelectedRow();
  if (Row <= 0 || Row > int(FDiffItems.size())) return;
  // An equal row, or a block whose target already holds its lines: nothing
  // to carry, so no snapshot and no unsaved mark.
  int Start = 0;
  int Count = 0;
  QStringList Lines;
  if (!GetBlockCopy(Row - 1, ToRight, Start, Count, Lines)) {
    FView.Beep();
    return;
  }
  PushUndoState();
  ReplaceStretch(ToRight, Start, Count, Lines);
  TextsChanged(!ToRight, ToRight);
}

void TWorkspace::CopyToRight() { CopyBlockCommand(true); }

void TWorkspace::CopyToLeft() { CopyBlockCommand(false); }

void TWorkspace::CopyAllCommand(bool ToRight) {
  if (!StartTextChangeCommand()) return;
  const TPane Source = SourcePane(ToRight), Target = TargetPane(ToRight);
  if (LinesIdentical(FSides[Source].Lines, FSides[Target].Lines)) {
    FView.ShowMessage(TMessageKind::Information, Translate(QStringLiteral("Files are already identical.")));
    return;
  }
  PushUndoState();
  FSides[Target].Lines = FSides[Source].Lines;
  TextsChanged(!ToRight, ToRight);
  FView.SetStatusText(ToRight ? Translate(QStringLiteral("Right side replaced with LEFT (files made identical)."))
                              : Translate(QStringLiteral("Left side replaced with RIGHT (files made identical).")));
}

void TWorkspace::CopyAllToRight() { CopyAllCommand(true); }

void TWorkspace::CopyAllToLeft() { CopyAllCommand(false); }

void TWorkspace::UndoLastChange() {
  if (FolderMode()) {
    FView.Beep();
    return;
  }
  CommitOpenEdit();
  UndoLastMerge();
}

void TWorkspace::UndoLastMerge() {
  if (FUndoStack.empty()) {
    FView.Beep();
    return;
  }
  TUndoState State = std::move(FUndoStack.back());
  FUndoStack.pop_back();
  // A snapshot holds both texts; the sides it changes are the unsaved ones.
  // (QStringList's equality is quick for a side the change left alone: the
  // snapshot still shares its lines.)
  for (const TPane Pane : Panes) {
    TSide& Side = FSides[Pane];
    if (State.Lines[Pane] != Side.Lines) Side.Unsaved = true;
    Side.Lines = std::move(State.Lines[Pane]);
  }
  RecomputeDiffAsync();

  // The rows still show the state being undone until the result arrives.
  const int RowCount = GridRowCount();
  int Row = FView.GridSelectedRow();
  if (State.SelectedRow >= 0 && State.SelectedRow < RowCount)
    Row = State.SelectedRow;
  else if (RowCount > 1)
    Row = 1;
  const int Col = State.SelectedCol >= 0 && State.SelectedCol < GridColumnCount
                      ? State.SelectedCol
                      : GridColumnOfPane(GridLeftPane);
  FView.SetGridSelection(Row, Col);
  if (State.TopRow >= 0 && State.TopRow < RowCount) FView.SetGridTopRow(State.TopRow);
}
