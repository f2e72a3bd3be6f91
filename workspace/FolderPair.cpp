// Working from a folder result: a row's two files opened as their own
// comparison, the way back to the folder result as it was left, and Refresh
// of whatever comparison is shown.
#include "CommandError.h"
#include "FileClassification.h"
#include "PathText.h"
#include "Translate.h"
#include "Workspace.h"

#include <QDir>

#include <algorithm>

namespace {

QString JoinedPath(const QString& Root, const QString& Name) {
  const std::u16string Joined = platform::JoinPath(
      std::u16string_view(reinterpret_cast<const char16_t*>(Root.utf16()), std::size_t(Root.size())),
      std::u16string_view(reinterpret_cast<const char16_t*>(Name.utf16()), std::size_t(Name.size())));
  return QString(reinterpret_cast<const QChar*>(Joined.data()), qsizetype(Joined.size()));
}

}  // namespace

void TWorkspace::OpenFolderRow(int Row) {
  if (IsCommandRunning() || !FolderMode()) {
    FView.Beep();
    return;
  }
  const TDiffItem* Item = ItemForRow(Row);
  if (!Item || (Item->LeftIndex < 0 && Item->RightIndex < 0)) {
    FView.Beep();
    return;
  }
  const TCommandScope Scope(*this);
  OpenFolderItem(*Item, {FFolder.ItemOfRow(Row), Row - FView.GridTopRow(), std::max(1, FView.GridSelectedCol()), {}, {}});
}

bool TWorkspace::CanOpenNeighbourPair(bool Forward) const {
  return CanGoBackToFolder() && FFolder.NeighbourPairItem(Forward) >= 0;
}

void TWorkspace::OpenNeighbourPair(bool Forward) {
  if (IsCommandRunning() || !CanOpenNeighbourPair(Forward)) {
    FView.Beep();
    return;
  }
  const TCommandScope Scope(*this);
  CommitOpenEdit();
  const int Next = FFolder.NeighbourPairItem(Forward);
  const TFolderRow& Row = FFolder.Result().Rows[std::size_t(Next)];
  TDiffItem Item;
  Item.LeftIndex = Row.LeftIndex;
  Item.RightIndex = Row.RightIndex;
  Item.Kind = Row.Kind;
  // Going back later lands on this row, as far down the view as the first pair's.
  TFolderPlace Place = *FFolder.PlaceBehindPair();
  Place.SelectedItem = Next;
  OpenFolderItem(Item, Place);
}

void TWorkspace::OpenFolderItem(const TDiffItem& Item, TFolderPlace Place) {
  // From the folder result itself, or from a pair opened from it.
  const bool FromResult = FolderMode();
  // A side without the file stands for where it would be in that tree.
  const QString LeftName = Item.LeftIndex >= 0 ? FFolder.LeftName(Item) : FFolder.RightName(Item);
  const QString RightName = Item.RightIndex >= 0 ? FFolder.RightName(Item) : FFolder.LeftName(Item);
  const QString LeftPath = JoinedPath(FFolder.LeftRoot(), LeftName);
  const QString RightPath = JoinedPath(FFolder.RightRoot(), RightName);
  if ((Item.LeftIndex >= 0 && IsExistingFolder(LeftPath)) || (Item.RightIndex >= 0 && IsExistingFolder(RightPath))) {
    FView.ShowMessage(TMessageKind::Information,
                      Translate(QStringLiteral("This row is a folder: only a pair of files can be opened.")));
    return;
  }
  // A side that is a device or a socket is named; the absent side of a
  // one-sided row stands for an empty file.
  for (const bool Left : {true, false}) {
    const bool Absent = (Left ? Item.LeftIndex : Item.RightIndex) < 0;
    const QString Problem = SideFileProblem(Left ? LeftPath : RightPath, Left, Absent);
    if (!Problem.isEmpty()) {
      FView.ShowMessage(TMessageKind::Error, Problem);
      return;
    }
  }
  if (!ConfirmReplacingChanges(Translate(QStringLiteral("Load and compare the specified files?")))) return;

  Place.PairLeft = LeftPath;
  Place.PairRight = RightPath;
  const QString ShownLeft = FromResult ? FFolder.LeftRoot() : FFolder.PlaceBehindPair()->PairLeft;
  const QString ShownRight = FromResult ? FFolder.RightRoot() : FFolder.PlaceBehindPair()->PairRight;
  if (FromResult) {
    // The result stays where it is, behind the pair, with where the user was.
    FFolder.OpenPair(Place);
    // The pair's changes are its own; the folder result's unsaved state is not carried in.
    ForgetUnsavedChanges();
  } else {
    // The pair shown stays behind the result until the next one is in.
    FFolder.MovePair(Place);
  }

  const auto Restore = [this, ShownLeft, ShownRight] {
    FView.SetSidePathTexts(QDir::toNativeSeparators(ShownLeft), QDir::toNativeSeparators(ShownRight));
  };
  FView.SetSidePathTexts(QDir::toNativeSeparators(LeftPath), QDir::toNativeSeparators(RightPath));
  const bool OneSided = Item.LeftIndex < 0 || Item.RightIndex < 0;
  // Still on what was shown after a failure: its paths go back into the
  // boxes (a text load fails later, when its worker is done).
  FLoadFailed = Restore;
  try {
    if (OneSided)
      CompareSidesInBackground(SideSourceOf(LeftPath, true, std::nullopt), SideSourceOf(RightPath, true, std::nullopt),
                               {});
    else
      CompareFilesAutomatically(LeftPath, RightPath, [this, Restore] {
        if (FolderMode()) Restore();
      });
  } catch (...) {
    FLoadFailed = nullptr;
    Restore();
    throw;
  }
  FLoadFailed = nullptr;
}

void TWorkspace::GoBackToFolder() {
  if (IsCommandRunning() || !CanGoBackToFolder()) {
    FView.Beep();
    return;
  }
  const TCommandScope Scope(*this);
  CommitOpenEdit();
  if (!ConfirmReplacingChanges(Translate(QStringLiteral("Go back to the folder comparison?")))) return;
  const TFolderPlace Place = FFolder.ReturnFromPair();
  ReplaceContents(TReplacement::Comparison, [&] {
    FMode = TFolderMode{};
    FilterFolderRows();
    ForgetUnsavedChanges();
  });
  EnableCommandsOfMode(true);
  FView.SetSidePathTexts(QDir::toNativeSeparators(FFolder.LeftRoot()), QDir::toNativeSeparators(FFolder.RightRoot()));
  // The row as it was left, unless the kinds shown changed meanwhile.
  ShowFolderPlace(FFolder.RowOfItem(Place.SelectedItem), Place.RowsAboveSelected, Place.SelectedCol);
}

void TWorkspace::RefreshComparison() {
  if (IsCommandRunning() || std::holds_alternative<TNoComparison>(FMode)) {
    FView.Beep();
    return;
  }
  const TCommandScope Scope(*this);
  CommitOpenEdit();
  const bool Folder = FolderMode();
  if (!ConfirmReplacingChanges(Folder ? Translate(QStringLiteral("Compare the specified folders?"))
                                      : Translate(QStringLiteral("Load and compare the specified files?"))))
    return;
  const int Row = FView.GridSelectedRow(), Col = FView.GridSelectedCol(), Top = FView.GridTopRow();
  // The mode as it was when the command began (the comparison replaces it).
  const TComparisonMode Mode = FMode;
  std::visit(TOverloaded{[](const TNoComparison&) {},
                         [&](const TFolderMode&) { RefreshFolders(Row, Col, Top); },
                         [&](const TTextMode& Text) { RefreshTexts(Text, Row, Col, Top); }},
             Mode);
}

void TWorkspace::RefreshFolders(int Row, int Col, int Top) {
  // The selected row is found again by its names.
  const TDiffItem* Item = ItemForRow(Row);
  const QString LeftName = Item ? FFolder.LeftName(*Item) : QString();
  const QString RightName = Item ? FFolder.RightName(*Item) : QString();
  CompareFolders(FFolder.LeftRoot(), FFolder.RightRoot(), [this, LeftName, RightName, Col, Top, Row] {
    int Found = -1;
    for (std::size_t I = 0; I < FDiffItems.size() && Found < 0; ++I) {
      const TDiffItem& New = FDiffItems[I];
      if ((!LeftName.isEmpty() && FFolder.LeftName(New) == LeftName) ||
          (!RightName.isEmpty() && FFolder.RightName(New) == RightName))
        Found = int(I) + 1;
    }
    if (Found < 0) return;
    FView.SetGridTopRow(std::max(1, Top + (Found - Row)));
    FView.SetGridSelection(Found, Col);
  });
}

void TWorkspace::RefreshTexts(const TTextMode& Text, int Row, int Col, int Top) {
  const QString& Left = Text.Left;
  const QString& Right = Text.Right;
  // A pipe gives its text once: it is compared again as first read.
  const auto Kept = [this](TPane Pane, const QString& Path) {
    const std::optional<TLoadedSide>& AsRead = FSides[Pane].StreamAsRead;
    return AsRead && IsStreamFile(Path) && !AsRead->FileName.isEmpty();
  };
  const bool LeftKept = Kept(TPane::Left, Left), RightKept = Kept(TPane::Right, Right);
  const auto KeepSelection = [this, Row, Col, Top] {
    const int Last = std::max(1, GridRowCount() - 1);
    FView.SetGridTopRow(std::min(Top, Last));
    FView.SetGridSelection(std::min(Row, Last), Col);
  };
  if (LeftKept || RightKept)
    FView.ShowMessage(TMessageKind::Information,
                      Translate(QStringLiteral("A pipe can be read only once: its text is compared as it was first "
                                               "read.")));
  if (Text.Document) {
    CompareComplexDocuments(Left, Right, KeepSelection);
  } else if (Text.FromFolderRow || IsStreamFile(Left) || IsStreamFile(Right)) {
    CompareSidesInBackground(SideSourceOf(Left, Text.FromFolderRow, FSides[TPane::Left].StreamAsRead),
                             SideSourceOf(Right, Text.FromFolderRow, FSides[TPane::Right].StreamAsRead), KeepSelection);
  } else {
    CompareTextFiles(Left, Right, KeepSelection);
  }
}
