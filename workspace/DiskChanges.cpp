// The disk notice's action: the changed sides read again (or the folders
// compared again) through the command model.
#include "CommandError.h"
#include "RowModel.h"
#include "Translate.h"
#include "Workspace.h"

#include <algorithm>
#include <optional>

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

void TWorkspace::RunDiskNoticeAction() {
  if (IsCommandRunning()) {
    FView.Beep();
    return;
  }
  // The notice as the disk stands now, not as it stood when it went up.
  CheckFilesOnDisk();
  if (!DiskChangeNotice().ActionEnabled) {
    FView.Beep();
    return;
  }
  if (FolderMode()) {
    // As Compare -> Refresh: the folders walked again, the selected row kept by its names.
    RefreshComparison();
    return;
  }
  const TDiskChangeNotice& Notice = DiskChangeNotice();
  ReloadSides(Notice.Left == TDiskSideChange::Changed, Notice.Right == TDiskSideChange::Changed);
}

void TWorkspace::ReloadSides(bool Left, bool Right) {
  const TCommandScope Scope(*this);
  // An open edit is part of the side's unsaved text.
  CommitEditAndFinishRecompute();
  if ((Left && FSides[TPane::Left].Unsaved) || (Right && FSides[TPane::Right].Unsaved)) {
    const QString Question = Left && Right ? Translate(QStringLiteral("Reload both files from disk?"))
                             : Left        ? Translate(QStringLiteral("Reload the left file from disk?"))
                                           : Translate(QStringLiteral("Reload the right file from disk?"));
    if (!FView.ShowMessage(TMessageKind::Confirmation,
                           Question + QLatin1Char('\n') + Translate(QStringLiteral("Current changes will be lost."))))
      return;
  }
  // Both sides are read into temporaries on a worker and aligned there: a
  // file that cannot be read ends the command with everything as it was. A
  // side not read again is aligned as it stands.
  const auto SourceOf = [this](TPane Pane, bool Reload) {
    TSideSource Source;
    if (Reload) {
      Source.Path = FSides[Pane].FileName;
    } else {
      Source.Kind = TSideSource::TKind::Kept;
      Source.Kept.emplace();
      Source.Kept->Lines = FSides[Pane].Lines;
    }
    return Source;
  };
  LoadSides(SourceOf(TPane::Left, Left), SourceOf(TPane::Right, Right),
            [this, Left, Right](TLoadedSide&& NewLeft, TLoadedSide&& NewRight, TDiffItems&& Items) {
              SidesReloaded(Left ? &NewLeft : nullptr, Right ? &NewRight : nullptr, std::move(Items));
            });
}

void TWorkspace::SidesReloaded(TLoadedSide* NewLeft, TLoadedSide* NewRight, TDiffItems&& Items) {
  const bool Left = NewLeft != nullptr, Right = NewRight != nullptr;
  const int Row = FView.GridSelectedRow(), Col = FView.GridSelectedCol(), Top = FView.GridTopRow();
  const TDiffItems OldItems = FDiffItems;
  const QStringList OldLeft = FSides[TPane::Left].Lines, OldRight = FSides[TPane::Right].Lines;
  // The changes of a side not read again stay undoable (replacing the
  // contents empties the stack; it is put back below).
  std::vector<TUndoState> Undo = std::move(FUndoStack);
  ReplaceContents(TReplacement::Comparison, [&] {
    // A side read again keeps where it came from; what was read replaces the rest.
    for (const TPane Pane : Panes) {
      TLoadedSide* New = Pane == TPane::Left ? NewLeft : NewRight;
      if (!New) continue;
      TLoadedSide Again = FSides[Pane].SameSource();
      Again.Lines = std::move(New->Lines);
      Again.Form = New->Form;
      Again.EncName = std::move(New->EncName);
      Again.Identity = New->Identity;
      FSides[Pane].Install(std::move(Again));
    }
    FDiffItems = std::move(Items);
  });
  KeepUndoOfSidesNotReloaded(std::move(Undo), Left, Right);
  const int NewRow = RowKeepingText(OldItems, {OldLeft, OldRight, Left, Right}, FDiffItems, FSides[TPane::Left].Lines,
                                    FSides[TPane::Right].Lines, Row, Col);
  FView.SetGridSelection(NewRow, Col);
  FView.SetGridTopRow(std::max(1, NewRow - std::max(0, Row - Top)));
  FView.SetCursor(TCursorKind::Default);
  UpdateStatistics(LineCountPrefix(), false);
}

void TWorkspace::KeepUndoOfSidesNotReloaded(std::vector<TUndoState> Undo, bool Left, bool Right) {
  // Every snapshot takes the reloaded side as it is now read, so an undo
  // restores only the other side. A snapshot that then equals the state
  // after it would undo nothing and goes.
  const TPerPane<bool> Reloaded{{Left, Right}};
  TPerPane<QStringList> Next;
  for (const TPane Pane : Panes) Next[Pane] = FSides[Pane].Lines;
  std::vector<TUndoState> Kept;
  Kept.reserve(Undo.size());
  for (auto State = Undo.rbegin(); State != Undo.rend(); ++State) {
    bool UndoesSomething = false;
    for (const TPane Pane : Panes) {
      if (Reloaded[Pane]) State->Lines[Pane] = FSides[Pane].Lines;
      UndoesSomething = UndoesSomething || State->Lines[Pane] != Next[Pane];
    }
    if (!UndoesSomething) continue;
    Next = State->Lines;
    Kept.push_back(std::move(*State));
  }
  FUndoStack.assign(std::make_move_iterator(Kept.rbegin()), std::make_move_iterator(Kept.rend()));
}
