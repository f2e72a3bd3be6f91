#pragma once
// The folder session: the last folder result, held once while it is shown
// and while a pair opened from it is shown, the kinds of its rows shown, and
// where the user was in it when the pair was opened.

#include "FolderComparison.h"
#include "RowModel.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Which kinds of rows a folder result shows; different rows always show.
struct TFolderRowsShown {
  bool Equal = true;
  bool LeftOnly = true;
  bool RightOnly = true;
  bool operator==(const TFolderRowsShown&) const = default;
};

// Where the user was in the folder result when a pair was opened from it.
struct TFolderPlace {
  int SelectedItem = 0;       // the row of the result, shown or not
  int RowsAboveSelected = 0;  // how far down the view it was
  int SelectedCol = 1;
  QString PairLeft, PairRight;  // the pair opened
};

class TFolderSession {
 public:
  // A new result walked from the two roots; its status line begins with StatusBase.
  void Install(TFolderComparison&& Result, const QString& LeftRoot, const QString& RightRoot,
               const QString& StatusBase);
  // Lets the result go (a comparison of other files replaced it).
  void Clear();
  const TFolderComparison& Result() const { return FResult; }
  const QString& LeftRoot() const { return FLeftRoot; }
  const QString& RightRoot() const { return FRightRoot; }

  // The kinds of rows shown and the grid's rows for them: one display row
  // per folder row shown, with its kind and its entries' positions.
  const TFolderRowsShown& RowsShown() const { return FRowsShown; }
  void SetRowsShown(const TFolderRowsShown& Shown) { FRowsShown = Shown; }
  TDiffItems FilterRows();
  // Per grid row r, item r - 1 of these.
  const QStringList& ShownLeftCells() const { return FShownLeftCells; }
  const QStringList& ShownRightCells() const { return FShownRightCells; }
  TFolderNewer NewerSide(int Row) const;
  // The row of the result grid row Row shows (0 when none).
  int ItemOfRow(int Row) const;
  // The grid row that shows item Item of the result, or the next one shown
  // after it (the last row when none follows); 1 without rows.
  int RowOfItem(int Item) const;
  // The names of a display row's entries ("" where a tree lacks it).
  QString LeftName(const TDiffItem& Row) const;
  QString RightName(const TDiffItem& Row) const;

  // The status line: the walk's text, the counts of each kind and the rows hidden.
  QString StatusLine() const;
  bool HasDifferences() const;

  // The result behind a pair opened from it, with where the user was.
  void OpenPair(const TFolderPlace& Place) { FPlaceBehindPair = Place; }
  const std::optional<TFolderPlace>& PlaceBehindPair() const { return FPlaceBehindPair; }
  // Back at the result: where the user was, forgotten from now on.
  TFolderPlace ReturnFromPair();

 private:
  friend struct TWorkspaceTestAccess;
  TFolderComparison FResult;
  QString FLeftRoot, FRightRoot, FStatusBase;
  TFolderRowsShown FRowsShown;
  // The rows shown: the result's row each is, and its two cells.
  std::vector<int> FShownItems;
  QStringList FShownLeftCells, FShownRightCells;
  std::optional<TFolderPlace> FPlaceBehindPair;
};
