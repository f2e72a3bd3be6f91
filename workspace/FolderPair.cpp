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
  if (IsCommandRunning() || !FFolderMode) {
    FView.Beep();
    return;
  }
  const TDiffItem* Item = ItemForRow(Row);
  if (!Item || (Item->LeftIndex < 0 && Item->RightIndex < 0)) {
    FView.Beep();
    return;
  }
  const TCommandScope Scope(*this);
  // A side without the file stands for where it would be in that tree.
  const QString LeftName = Item->LeftIndex >= 0 ? FFolderLeftNames.value(Item->LeftIndex)
                                                 : FFolderRightNames.value(Item->RightIndex);
  const QString RightName = Item->RightIndex >= 0 ? FFolderRightNames.value(Item->RightIndex)
                                                   : FFolderLeftNames.value(Item->LeftIndex);
  const QString LeftPath = JoinedPath(FFolderLeftRoot, LeftName);
  const QString RightPath = JoinedPath(FFolderRightRoot, RightName);
  if ((Item->LeftIndex >= 0 && IsExistingFolder(LeftPath)) || (Item->RightIndex >= 0 && IsExistingFolder(RightPath))) {
    FView.ShowMessage(TMessageKind::Information,
                      Translate(QStringLiteral("This row is a folder: only a pair of files can be opened.")));
    return;
  }
  // A side that is a device or a socket is named; the absent side of a
  // one-sided row stands for an empty file.
  for (const bool Left : {true, false}) {
    const bool Absent = (Left ? Item->LeftIndex : Item->RightIndex) < 0;
    const QString Problem = SideFileProblem(Left ? LeftPath : RightPath, Left, Absent);
    if (!Problem.isEmpty()) {
      FView.ShowMessage(TMessageKind::Error, Problem);
      return;
    }
  }
  if (!ConfirmReplacingChanges(Translate(QStringLiteral("Load and compare the specified files?")))) return;

  TSavedFolderResult Saved;
  Saved.All = FFolderAll;
  Saved.LeftNames = FFolderLeftNames;
  Saved.RightNames = FFolderRightNames;
  Saved.LeftRoot = FFolderLeftRoot;
  Saved.RightRoot = FFolderRightRoot;
  Saved.StatusBase = FFolderStatusBase;
  Saved.SelectedItem = std::size_t(Row - 1) < FFolderShownItems.size() ? FFolderShownItems[std::size_t(Row - 1)] : 0;
  Saved.RowsAboveSelected = Row - FView.GridTopRow();
  Saved.SelectedCol = std::max(1, FView.GridSelectedCol());
  Saved.PairLeft = LeftPath;
  Saved.PairRight = RightPath;
  FSavedFolder = std::move(Saved);
  // The pair's changes are its own; the folder result's unsaved state is not carried in.
  FUnsavedChanges = false;

  const auto Restore = [this] { FView.SetSidePathTexts(QDir::toNativeSeparators(FFolderLeftRoot),
                                                      QDir::toNativeSeparators(FFolderRightRoot)); };
  FView.SetSidePathTexts(QDir::toNativeSeparators(LeftPath), QDir::toNativeSeparators(RightPath));
  const bool OneSided = Item->LeftIndex < 0 || Item->RightIndex < 0;
  try {
    if (OneSided)
      CompareSidesInBackground(SideSourceOf(LeftPath, true, std::nullopt), SideSourceOf(RightPath, true, std::nullopt),
                               {});
    else
      CompareFilesAutomatically(LeftPath, RightPath, [this, Restore] {
        if (FFolderMode) Restore();
      });
  } catch (...) {
    // Still on the folder result: its paths go back into the boxes.
    Restore();
    throw;
  }
}

void TWorkspace::GoBackToFolder() {
  if (IsCommandRunning() || !CanGoBackToFolder()) {
    FView.Beep();
    return;
  }
  const TCommandScope Scope(*this);
  CommitOpenEdit();
  if (!ConfirmReplacingChanges(Translate(QStringLiteral("Go back to the folder comparison?")))) return;
  TSavedFolderResult Saved = std::move(*FSavedFolder);
  FSavedFolder.reset();
  ReplaceContents(TReplacement::Comparison, [&] {
    FFolderMode = true;
    FFolderAll = std::move(Saved.All);
    FilterFolderRows();
    FFolderLeftNames = std::move(Saved.LeftNames);
    FFolderRightNames = std::move(Saved.RightNames);
    FFolderLeftRoot = Saved.LeftRoot;
    FFolderRightRoot = Saved.RightRoot;
    FUnsavedChanges = false;
  });
  FCurrentKind = TComparisonKind::Folder;
  FCurrentLeft = Saved.LeftRoot;
  FCurrentRight = Saved.RightRoot;
  FCurrentFromFolderRow = false;
  EnableCommandsOfMode(true);
  FView.SetSidePathTexts(QDir::toNativeSeparators(Saved.LeftRoot), QDir::toNativeSeparators(Saved.RightRoot));
  FFolderStatusBase = Saved.StatusBase;
  FView.SetStatusText(FolderStatusLine());
  // The row as it was left, unless the kinds shown changed meanwhile.
  const int Row = FolderRowOfItem(Saved.SelectedItem);
  FView.SetGridTopRow(std::max(1, Row - Saved.RowsAboveSelected));
  FView.SetGridSelection(Row, Saved.SelectedCol);
}

void TWorkspace::RefreshComparison() {
  if (IsCommandRunning() || FCurrentKind == TComparisonKind::None) {
    FView.Beep();
    return;
  }
  const TCommandScope Scope(*this);
  CommitOpenEdit();
  const bool Folder = FCurrentKind == TComparisonKind::Folder;
  if (!ConfirmReplacingChanges(Folder ? Translate(QStringLiteral("Compare the specified folders?"))
                                      : Translate(QStringLiteral("Load and compare the specified files?"))))
    return;
  const int Row = FView.GridSelectedRow(), Col = FView.GridSelectedCol(), Top = FView.GridTopRow();
  const QString Left = FCurrentLeft, Right = FCurrentRight;

  if (Folder) {
    // The selected row is found again by its names.
    const TDiffItem* Item = ItemForRow(Row);
    const QString LeftName = Item && Item->LeftIndex >= 0 ? FFolderLeftNames.value(Item->LeftIndex) : QString();
    const QString RightName = Item && Item->RightIndex >= 0 ? FFolderRightNames.value(Item->RightIndex) : QString();
    CompareFolders(Left, Right, [this, LeftName, RightName, Col, Top, Row] {
      int Found = -1;
      for (std::size_t I = 0; I < FDiffItems.size() && Found < 0; ++I) {
        const TDiffItem& New = FDiffItems[I];
        if ((!LeftName.isEmpty() && New.LeftIndex >= 0 && FFolderLeftNames.value(New.LeftIndex) == LeftName) ||
            (!RightName.isEmpty() && New.RightIndex >= 0 && FFolderRightNames.value(New.RightIndex) == RightName))
          Found = int(I) + 1;
      }
      if (Found < 0) return;
      FView.SetGridTopRow(std::max(1, Top + (Found - Row)));
      FView.SetGridSelection(Found, Col);
    });
    return;
  }

  // A pipe gives its text once: it is compared again as first read.
  const bool LeftKept = FLeftStreamSide && IsStreamFile(Left) && !FLeftStreamSide->FileName.isEmpty();
  const bool RightKept = FRightStreamSide && IsStreamFile(Right) && !FRightStreamSide->FileName.isEmpty();
  const auto KeepSelection = [this, Row, Col, Top] {
    const int Last = std::max(1, GridRowCount() - 1);
    FView.SetGridTopRow(std::min(Top, Last));
    FView.SetGridSelection(std::min(Row, Last), Col);
  };
  if (LeftKept || RightKept)
    FView.ShowMessage(TMessageKind::Information,
                      Translate(QStringLiteral("A pipe can be read only once: its text is compared as it was first "
                                               "read.")));
  if (FCurrentKind == TComparisonKind::Document) {
    CompareComplexDocuments(Left, Right, KeepSelection);
  } else if (FCurrentFromFolderRow || IsStreamFile(Left) || IsStreamFile(Right)) {
    CompareSidesInBackground(SideSourceOf(Left, FCurrentFromFolderRow, FLeftStreamSide),
                             SideSourceOf(Right, FCurrentFromFolderRow, FRightStreamSide), KeepSelection);
  } else {
    CompareTextFiles(Left, Right, KeepSelection);
  }
}
