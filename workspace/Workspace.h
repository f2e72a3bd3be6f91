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
  // Compares two folder trees file by file and shows one row per file; the
  // workspace is then in folder mode. The paths name existing folders.
  void CompareFolders(const QString& LeftPath, const QString& RightPath);
  // Recomputes FDiffItems from the line lists and options and refills the grid.
  void RecomputeDiff();
  bool HasDifferences() const;
  // Throws ECommandError when no file contents are loaded.
  void CheckContentsLoaded() const;
  void PushUndoState();
  void ClearUndoStack();

  TDiffOptions DiffOptions() const;

  // Result rows (the grid's row model): row 0 is the header, row r >= 1
  // shows item r - 1; never fewer than 2 rows in text mode, and the header
  // alone in folder mode when no tree holds a file.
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

  // Read access to the state; the fields themselves are private, so only the
  // workspace's own operations change them.
  const QStringList& LeftLines() const { return FLeftLines; }
  const QStringList& RightLines() const { return FRightLines; }
  const TDiffItems& DiffItems() const { return FDiffItems; }
  bool FolderMode() const { return FFolderMode; }
  bool UnsavedChanges() const { return FUnsavedChanges; }
  TTextEncoding LeftEncoding() const { return FLeftEncoding; }
  TTextEncoding RightEncoding() const { return FRightEncoding; }
  bool LeftHasBOM() const { return FLeftHasBOM; }
  bool RightHasBOM() const { return FRightHasBOM; }
  const QString& LeftEncName() const { return FLeftEncName; }
  const QString& RightEncName() const { return FRightEncName; }
  const std::vector<TUndoState>& UndoStack() const { return FUndoStack; }
  int DiffRecomputeJobId() const { return FDiffRecomputeJobId; }

  // The six comparison options (fIgnoreCase ... fIgnoreBlankLiness).
  void SetDiffOptions(const TDiffOptions& Options);

  // The four line colours (0x00BBGGRR or a system colour).
  TColor ColorAddedLines() const { return fColorAddedLines; }
  TColor ColorRemovedLines() const { return fColorRemovedLines; }
  TColor ColorChangedLines() const { return fColorChangedLines; }
  TColor ColorDifferentTextInLine() const { return fColorDifferentTextInLine; }
  void SetColorAddedLines(TColor Color) { fColorAddedLines = Color; }
  void SetColorRemovedLines(TColor Color) { fColorRemovedLines = Color; }
  void SetColorChangedLines(TColor Color) { fColorChangedLines = Color; }
  void SetColorDifferentTextInLine(TColor Color) { fColorDifferentTextInLine = Color; }

 private:
  // Tests and benchmarks build states directly through this (defined in the tests).
  friend struct TWorkspaceTestAccess;

  // Contents of the comparison.
  QStringList FLeftLines;
  QStringList FRightLines;
  TDiffItems FDiffItems;
  bool FFolderMode = false;
  bool FUnsavedChanges = false;
  // Folder mode: the texts of columns 1 and 2, one per item.
  QStringList FFolderLeftCells;
  QStringList FFolderRightCells;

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

  IWorkspaceView& FView;
};
