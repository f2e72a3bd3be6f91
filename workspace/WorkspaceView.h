#pragma once
// What the workspace needs of the screen. The main window implements it over
// real widgets; tests use a recording fake.

#include <QString>

enum class TMessageKind {
  Warning,       // one OK button
  Error,         // one OK button
  Information,   // one OK button
  Confirmation,  // Yes and Cancel
};

enum class TCursorKind {
  Default,      // the arrow
  Busy,         // hourglass
  AppStarting,  // arrow with hourglass: a background re-comparison is pending
};

// The commands a comparison enables (toolbar button and menu entries alike).
enum class TWorkspaceCommand {
  PrevDiff,
  NextDiff,
  FirstDiff,
  LastDiff,
  LeftToRight,
  RightToLeft,
  AllLeftDiffsToRight,
  AllRightDiffsToLeft,
  Undo,
  SaveLeft,
  SaveRight,
  EditSelected,  // menu only
  SavePatch,     // menu only: the comparison as a patch
  CancelCommand, // ends a comparison that waits (a document server, a folder walk)
  BackToFolder,  // from a pair opened from a folder result back to that result
  NextFilePair,  // from such a pair to the next different row's pair
  PrevFilePair,  // ... or the previous one's
  Refresh,       // the current comparison made again
};

// What the notice about files changed on disk says: per side (text mode)
// whether its file changed or was deleted, or (folder mode) that something
// under either folder changed. Text is translated; empty when no notice shows.
enum class TDiskSideChange { None, Changed, Deleted };
struct TDiskChangeNotice {
  QString Text;
  TDiskSideChange Left = TDiskSideChange::None;
  TDiskSideChange Right = TDiskSideChange::None;
  bool FolderMode = false;  // the action is Refresh; else Reload
  // Reload has something to read (a side that changed rather than went).
  bool ActionEnabled = false;
  bool Shown() const { return !Text.isEmpty(); }
  friend bool operator==(const TDiskChangeNotice&, const TDiskChangeNotice&) = default;
};

class IWorkspaceView {
 public:
  virtual ~IWorkspaceView() = default;

  // Shows a modal box; returns true for OK or Yes, false for Cancel.
  virtual bool ShowMessage(TMessageKind Kind, const QString& Text) = 0;
  virtual void Beep() = 0;
  virtual void SetCursor(TCursorKind Cursor) = 0;
  virtual void SetCommandEnabled(TWorkspaceCommand Command, bool Enabled) = 0;

  virtual bool IsGettingStartedVisible() const = 0;
  // Hides the getting-started panel; the grid takes the space it covered.
  virtual void HideGettingStarted() = 0;

  virtual void SetStatusText(const QString& Text) = 0;
  // The status line's text as it stands.
  virtual QString StatusText() const { return {}; }
  // A comparison command began (Running) or ended. While one runs the view
  // refuses or defers every other command that would read or change the
  // contents; while one waits (IsCommandWaiting) it shows
  // WaitingCommandStatus from a timer.
  virtual void CommandRunningChanged(bool Running) { (void)Running; }

  // The workspace's rows changed: the grid re-reads its row count and cells
  // and sizes every row (FillGrid's last step).
  virtual void GridRowsChanged() = 0;

  virtual int GridSelectedRow() const = 0;
  virtual int GridSelectedCol() const = 0;
  virtual int GridTopRow() const = 0;
  virtual void SetGridSelection(int Row, int Col) = 0;
  virtual void SetGridTopRow(int Row) = 0;

  // Number of data rows the grid shows in full at this moment (at least 1).
  virtual int GridVisibleRowCount() const { return 1; }
  // One row's text changed in place: the grid measures that row again and repaints it.
  virtual void GridRowEdited(int Row) { (void)Row; }

  // The in-cell editor over cell (Col, Row): shown with Text, all of it
  // selected and focused; its current text; hidden again, focus back on the grid.
  virtual void ShowCellEditor(int Col, int Row, const QString& Text) {
    (void)Col, (void)Row, (void)Text;
  }
  virtual QString CellEditorText() const { return {}; }
  virtual void HideCellEditor() {}

  // The save dialog, starting in Folder with FileName proposed (either may be
  // empty); asks before replacing an existing file. The chosen path, or an
  // empty text when the user cancelled.
  virtual QString AskSaveFileName(const QString& Folder, const QString& FileName) {
    (void)Folder, (void)FileName;
    return {};
  }
  // Shows, changes or (Notice.Shown() false) hides the notice about files
  // changed on disk; called only when it changes.
  virtual void ShowDiskChangeNotice(const TDiskChangeNotice& Notice) { (void)Notice; }
  // Puts the paths of the comparison now shown into the path boxes.
  virtual void SetSidePathTexts(const QString& Left, const QString& Right) { (void)Left, (void)Right; }
  // The text of one side's path box.
  virtual QString SidePathText(bool Left) const {
    (void)Left;
    return {};
  }
};
