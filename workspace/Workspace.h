#pragma once
// The comparison state of the main window and the operations that load two
// text files into it. Free of widgets: it reaches the screen through
// IWorkspaceView.

#include "Colors.h"
#include "DiffTypes.h"
#include "TextEncoding.h"
#include "WorkspaceView.h"

#include <QString>
#include <QStringList>

#include <vector>

// One undo snapshot, taken before a change of the texts.
struct TUndoState {
  QStringList LeftLines;
  QStringList RightLines;
  int SelectedRow = 0;
  int SelectedCol = 0;
  int TopRow = 0;
};

inline constexpr int MaxUndoStates = 3;

class TWorkspace {
 public:
  explicit TWorkspace(IWorkspaceView& View);

  // Loads both files as text and shows their comparison. Paths arrive trimmed.
  void CompareTextFiles(const QString& LeftPath, const QString& RightPath);
  // Recomputes FDiffItems from the line lists and options and refills the grid.
  void RecomputeDiff();
  bool HasDifferences() const;
  // Throws ECommandError when no file contents are loaded.
  void CheckContentsLoaded() const;
  void PushUndoState();
  void ClearUndoStack();

  TDiffOptions DiffOptions() const;

  // Result rows (the grid's row model): row 0 is the header, row r >= 1
  // shows item r - 1; never fewer than 2 rows.
  void FillGrid();
  int GridRowCount() const;
  QString GridCellText(int Col, int Row) const;
  // The item a data row shows, or nullptr for the header and rows past the items.
  const TDiffItem* ItemForRow(int Row) const;
  // Writes the status line and, when ShowSummary and there are items, the summary box.
  void UpdateStatistics(const QString& Prefix, bool ShowSummary);
  // "%d lines (left file) vs %d lines (right file)." translated and filled
  // with the current line counts: the prefix UpdateStatistics is given after
  // a text comparison or a recomputation.
  QString LineCountPrefix() const;

  // Contents of the comparison.
  QStringList FLeftLines;
  QStringList FRightLines;
  TDiffItems FDiffItems;
  bool FFolderMode = false;
  bool FUnsavedChanges = false;

  // How each side was read.
  TTextEncoding FLeftEncoding = TTextEncoding::Ansi;
  TTextEncoding FRightEncoding = TTextEncoding::Ansi;
  bool FLeftHasBOM = false;
  bool FRightHasBOM = false;
  QString FLeftEncName = QStringLiteral("ANSI/ASCII");
  QString FRightEncName = QStringLiteral("ANSI/ASCII");

  // Comparison options.
  bool fIgnoreCase = false;
  bool fIgnoreWhitespace = false;
  bool fIgnoreWSAmount = false;
  bool fIgnoreLeadingWS = false;
  bool fIgnoreTrailingWS = false;
  bool fIgnoreBlankLiness = false;

  // Colours (0x00BBGGRR).
  TColor fColorAddedLines = 0x00FFF0E0;
  TColor fColorRemovedLines = 0x00E0F0FF;
  TColor fColorChangedLines = 0x00E0E0FF;
  TColor fColorDifferentTextInLine = 0x0000FFFF;

  // Undo snapshots, oldest first; at most MaxUndoStates.
  std::vector<TUndoState> FUndoStack;

  // Number of the latest background re-comparison.
  int FDiffRecomputeJobId = 0;

 private:
  IWorkspaceView& FView;
};
