#pragma once
// The main window: toolbar, path row, result grid, getting-started panel,
// status bar and menus. It owns the workspace and shows it through
// IWorkspaceView.

#include "FileDialogSlot.h"
#include "MadeOnFirstUse.h"
#include "SettingsValues.h"
#include "Workspace.h"
#include "WorkspaceView.h"

#include <QMainWindow>

#include <functional>
#include <optional>
#include <vector>

class QAction;
class QDragEnterEvent;
class QDropEvent;
class QComboBox;
class QFileDialog;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;
class QTimer;
class QWidget;
class TDiffGrid;
class TDiskNoticeBar;
class TfrmSettings;
class TFindBar;
class TfrmFolderFilters;
class TfrmGoToLine;
class TOverviewMap;

// The gate and prelude of a command row, and the commands from outside the
// control table (MainFormControls.h).
enum class TCommandGate;
enum class TCommandPrelude;
enum class TWindowEvent;

class TfrmMain : public QMainWindow, public IWorkspaceView {
  Q_OBJECT
 public:
  explicit TfrmMain(QWidget* Parent = nullptr);
  ~TfrmMain() override;

  TWorkspace& Workspace() { return FWorkspace; }

  // IWorkspaceView
  bool ShowMessage(TMessageKind Kind, const QString& Text) override;
  void Beep() override;
  void SetCursor(TCursorKind Cursor) override;
  void SetCommandEnabled(TWorkspaceCommand Command, bool Enabled) override;
  bool IsGettingStartedVisible() const override;
  void HideGettingStarted() override;
  void SetStatusText(const QString& Text) override;
  QString StatusText() const override;
  // Shows Text in the status line without announcing it (a waiting command's progress).
  void ShowStatusLine(const QString& Text);
  void CommandRunningChanged(bool Running) override;
  void GridRowsChanged() override;
  int GridSelectedRow() const override;
  int GridSelectedCol() const override;
  int GridTopRow() const override;
  void SetGridSelection(int Row, int Col) override;
  void SetGridTopRow(int Row) override;
  int GridVisibleRowCount() const override;
  void GridRowEdited(int Row) override;
  void ShowCellEditor(int Col, int Row, const QString& Text) override;
  QString CellEditorText() const override;
  void HideCellEditor() override;
  QString AskSaveFileName(const QString& Folder, const QString& FileName) override;
  void SetSidePathTexts(const QString& Left, const QString& Right) override;
  QString SidePathText(bool Left) const override;
  void ShowDiskChangeNotice(const TDiskChangeNotice& Notice) override;

  // Layout of the columns and the path row.
  void FormResize();
  void Timer1Timer();

  // Commands: the handlers the rows of the control table (MainFormControls.cpp) name.
  void btnCompareClick();
  // Esc, the toolbar's Cancel and Compare -> Cancel: ends a comparison that
  // waits, leaving everything as it was before it.
  void btnCancelCommandClick();
  // Puts the two paths into the boxes and runs the automatic command (the
  // command line, two dropped files or folders); RecordHistories false
  // leaves the path histories alone (the command line).
  void ComparePaths(const QString& LeftPath, const QString& RightPath, bool RecordHistories = true);
  // The same from the event loop's next turn.
  void ComparePathsSoon(const QString& LeftPath, const QString& RightPath, bool RecordHistories = true);
  // Enter or a double-click on a folder result's row: opens its pair.
  void grdDiffRowActivated();
  // Compare -> Back to Folder Comparison (Alt+Left, the toolbar button).
  void mmBackToFolderClick();
  void mmNextFilePairClick();
  void mmPrevFilePairClick();
  // Compare -> Refresh (F5): the current comparison made again.
  void mmRefreshClick();
  // Compare -> Show Equal / Left-only / Right-only Rows: the folder result shows the kinds checked.
  void mmShowRowsClick();
  // Compare -> Filters...: the folder comparison's exclude patterns; a folder
  // result shown is compared again with them.
  void mmFolderFiltersClick();
  void miAutomatically1Click();
  void miAsTextFiles1Click();
  void miAsComplexDocumentsegPDFDOCXetcwithTIKA1Click();
  void miAsFolders1Click();
  void SpeedButton1MouseUp();
  void btnBrowseLeftClick();
  void btnBrowseRightClick();
  void ActionUndoExecute();
  // Opens the first menu of the main menu, so the menus can be walked with the arrow keys.
  void ActionMenuBarExecute();
  // The commands on the compared texts (MainFormEditing.cpp).
  void btnPrevDiffClick();
  void btnNextDiffClick();
  void btnFirstDiffClick();
  void btnLastDiffClick();
  void btnLeftToRightClick();
  void btnRightToLeftClick();
  void btnAllLeftDiffsToRightClick();
  void btnAllRightDiffsToLeftClick();
  void btnUndoClick();
  void btnSaveLeftClick();
  void btnSaveRightClick();
  // File -> Save (Ctrl+S): every side with unsaved changes over the file it was read from.
  void mmSaveClick();
  // Double-click on the grid and "Edit Selected...": edits the side last
  // clicked in the selected row, else its left cell.
  void grdDiffDblClick();
  void btnInfoClick();
  void mmExitClick();
  void mmSavePatchClick();
  void lbHomepageURLClick();
  void mmSupportClick();
  void mmTutorialClick();
  void lbHomepageURLMouseEnter();
  void lbHomepageURLMouseLeave();
  void btnSettingsClick();
  // Find and Go to Line (MainFormFind.cpp).
  void mmFindClick();
  void mmFindNextClick();
  void mmFindPreviousClick();
  void mmGoToLineClick();
  // F6: the focus to the notice about files changed on disk (MainFormDiskNotice.cpp).
  void ActionDiskNoticeExecute();
  void LanguageMenuClick(QAction* Entry);

  // Writes the settings file (options, colours, font, path histories, dialog
  // folders, window bounds, column widths). Run at shutdown, and by every
  // comparison command right after it has updated the path histories.
  // A write that fails is reported in a message box, once until a write
  // succeeds again.
  void SaveSettings();
  // The same when the window closes (a failure is always reported); the
  // destruction then writes no more.
  void SaveSettingsAtExit();
  // The settings file's path, set once at creation.
  QString SettingsFileName;
  // The settings dialog, created hidden with the window.
  TfrmSettings* frmSettings = nullptr;

  // Column widths when the layout was last fitted.
  int iColWidth1 = 0;
  int iColWidth2 = 0;

  // Toolbar, left to right.
  QToolBar* ToolBar1 = nullptr;
  QToolButton* btnCompare = nullptr;
  QToolButton* SpeedButton1 = nullptr;
  QToolButton* btnCancelCommand = nullptr;
  QToolButton* btnBackToFolder = nullptr;
  QToolButton* btnPrevDiff = nullptr;
  QToolButton* btnNextDiff = nullptr;
  QToolButton* btnFirstDiff = nullptr;
  QToolButton* btnLastDiff = nullptr;
  QToolButton* btnLeftToRight = nullptr;
  QToolButton* btnRightToLeft = nullptr;
  QToolButton* btnAllLeftDiffsToRight = nullptr;
  QToolButton* btnAllRightDiffsToLeft = nullptr;
  QToolButton* btnUndo = nullptr;
  QToolButton* btnSaveLeft = nullptr;
  QToolButton* btnSaveRight = nullptr;
  QToolButton* btnSettings = nullptr;
  QToolButton* btnInfo = nullptr;
  QLabel* Label1 = nullptr;

  // Client area: the grid with the path row over its header band, and the
  // getting-started panel covering it until the first comparison.
  QWidget* ClientArea = nullptr;
  TDiffGrid* grdDiff = nullptr;
  // The strip at the grid's right edge with every difference at its place
  // (shown once the getting-started panel is gone).
  TOverviewMap* OverviewMap = nullptr;
  QLabel* StaticText1 = nullptr;
  QComboBox* cmbLeft = nullptr;
  QToolButton* btnBrowseLeft = nullptr;
  QComboBox* cmbRight = nullptr;
  QToolButton* btnBrowseRight = nullptr;
  QWidget* Panel2 = nullptr;
  QLabel* lblGettingStarted = nullptr;

  // Status bar.
  QLabel* lblStatus = nullptr;
  QLabel* lblEncodings = nullptr;
  QLabel* lbHomepageURL = nullptr;

  // Main menu.
  QMenu* mmFile = nullptr;
  QAction* mmBrowseLeft = nullptr;
  QAction* mmBrowseRight = nullptr;
  QAction* mmSave = nullptr;
  QAction* mmSaveLeft = nullptr;
  QAction* mmSaveRight = nullptr;
  QAction* mmSavePatch = nullptr;
  QAction* mmExit = nullptr;
  QMenu* mmCompare = nullptr;
  QAction* mmAutomatically1 = nullptr;
  QAction* mmAsTextFiles1 = nullptr;
  QAction* mmAsComplexDocumentsegPDFDOCXetcwithTIKA1 = nullptr;
  QAction* mmAsFolders1 = nullptr;
  QAction* mmCancelCommand = nullptr;
  QAction* mmBackToFolder = nullptr;
  QAction* mmNextFilePair = nullptr;
  QAction* mmPrevFilePair = nullptr;
  QAction* mmRefresh = nullptr;
  QAction* mmShowEqualRows = nullptr;
  QAction* mmShowLeftOnlyRows = nullptr;
  QAction* mmShowRightOnlyRows = nullptr;
  QAction* mmFolderFilters = nullptr;
  QMenu* mmBrowse = nullptr;
  QAction* mmPrevDiff = nullptr;
  QAction* mmNextDiff = nullptr;
  QAction* mmFirstDiff = nullptr;
  QAction* mmLastDiff = nullptr;
  QMenu* mmEdit = nullptr;
  QAction* mmEditSelected = nullptr;
  QAction* mmUndo = nullptr;
  QAction* mmLeftToRight = nullptr;
  QAction* mmRightToLeft = nullptr;
  QAction* mmAllLeftDiffsToRight = nullptr;
  QAction* mmAllRightDiffsToLeft = nullptr;
  QAction* mmFind = nullptr;
  QAction* mmFindNext = nullptr;
  QAction* mmFindPrevious = nullptr;
  QAction* mmGoToLine = nullptr;
  QMenu* mmTools = nullptr;
  QAction* mmSettings = nullptr;
  QMenu* mmLanguage = nullptr;
  QMenu* mmHelp = nullptr;
  QAction* mmTutorial = nullptr;
  QAction* mmSupport = nullptr;
  QAction* mmWebsite = nullptr;
  QAction* mmInfo = nullptr;

  // Pop-up menu of SpeedButton1.
  QMenu* PopupMenu1 = nullptr;
  QAction* miAutomatically1 = nullptr;
  QAction* miAsTextFiles1 = nullptr;
  QAction* miAsComplexDocumentsegPDFDOCXetcwithTIKA1 = nullptr;
  QAction* miAsFolders1 = nullptr;

  // File-open dialogs of the two sides; each keeps its own folder.
  TFileDialogSlot dlgOpen1;
  TFileDialogSlot dlgopen2;
  // Where "Save Comparison as Patch..." writes; asks before overwriting.
  TFileDialogSlot dlgSavePatch;
  // The save dialog of both sides; asks before replacing a file.
  TFileDialogSlot SaveDialog1;

  QAction* ActionUndo = nullptr;
  QAction* ActionDiskNotice = nullptr;
  // The notice under the path row about files changed on disk.
  TDiskNoticeBar* DiskNoticeBar = nullptr;
  QAction* ActionMenuBar = nullptr;
  // The Find bar, in a toolbar of its own above the status line, and the
  // Go to Line dialog.
  QToolBar* FindToolBar = nullptr;
  TFindBar* FindBar = nullptr;
  TMadeOnFirstUse<TfrmGoToLine> frmGoToLine;
  // Compare -> Filters..., made when first asked for.
  TfrmFolderFilters* frmFolderFilters = nullptr;
  QTimer* Timer1 = nullptr;

  // The client size the window is designed for (below the menu bar).
  static constexpr int DesignedClientWidth = 1138;
  static constexpr int DesignedClientHeight = 606;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  // Files and folders dropped on the window: two set both boxes and compare.
  void dragEnterEvent(QDragEnterEvent* Event) override;
  void dropEvent(QDropEvent* Event) override;
  void showEvent(QShowEvent* Event) override;
  // Asks before unsaved edits are dropped with the window.
  void closeEvent(QCloseEvent* Event) override;

 private:
  void CreateToolBar();
  void CreateClientArea();
  void CreateStatusBar();
  // The controls of the table in MainFormControls.cpp, then what sets some apart.
  void CreateControls();
  // Each button that shows a command row's action takes it as its default action.
  void ShowActionsOnButtons();
  void StyleControls();
  void CreateTimer();
  void CreateDialogs();
  void CreateFindBar();
  void CreateDiskNotice();
  // Lays the notice over the room the grid keeps free under its header row.
  void PlaceDiskNotice();
  // The grid's double-click, F2 and the cell editor's end to the workspace.
  void ConnectCellEditing();
  void SetDesignedEnabledStates();
  void PlaceAtScreenCentre();

  void FormCreate();
  void SetCaptionAndLink();
  void ResetGridMouseCell();
  void SetGettingStartedText();
  void SetReadyAndStartTimer();
  void TranslateMainForm();

  // Preferences (MainFormSettings.cpp).
  void LoadSettings();
  // The settings dialog and what its new values change.
  void ChangeSettings();
  TSettingsValues CurrentSettingsValues() const;
  void ApplyOptionsColoursAndGrid(const TSettingsValues& Values, bool ApplyLineNumbers);
  bool PlaceAtStoredBounds();
  bool WriteSettings(bool ReportEveryFailure);
  // The window's first placement is over: later size changes refit the
  // columns; Forget drops the widths read from the settings file as well.
  void EndStoredColumnPlacement(bool Forget);
  void BuildLanguageMenu();
  // New file dialogs after a switch of language: Qt's dialog names its
  // places and writes sizes and dates in the language it was made in.
  void RenewFileDialogs();

  void ResizeStep();
  // Widens column 0 where the path row's label needs more room in the
  // interface language.
  void FitLineNumberColumnToLabel();
  void LayOutClientArea();
  // Tells the overview strip which rows the grid shows.
  void UpdateOverviewView();
  // Scrolls the grid so that Row stands in the middle of the view.
  void OverviewMapRowRequested(int Row);
  int PathRowTop() const;
  void OpenLink(const QString& Address);
  // A comparison command on the path boxes, with the history update after it.
  void RunComparison(TComparisonCommand Command, bool RecordHistories = true);
  void UpdatePathHistory(QComboBox* PathBox, const QString& Path, TPathHistoryMode Mode);
  // The status bar's note of each side's encoding after a text or document comparison.
  void ShowEncodings();
  // Shares the status line between the status text and the encodings note:
  // the status text first, the note in what is left (cut at its end).
  void FitStatusLine();
  // The window and each path box take dropped files and folders.
  void AcceptDroppedPaths();
  void BrowseInto(QComboBox* PathBox, QFileDialog* Dialog, const QString& Caption);
  // Runs Body as the command of the control table's row that created Control
  // (its action, or a menu), or as a command from outside the table: the
  // row's gate, then its prelude, then Body.
  void RunRow(const QObject* Control, const std::function<void()>& Body);
  void RunRow(TWindowEvent Event, const std::function<void()>& Body);
  void RunGated(TCommandGate Gate, TCommandPrelude Prelude, const std::function<void()>& Body);
  void RunPrelude(TCommandPrelude Prelude);
  // Runs a command; an error that ends it is shown in an error box. While a
  // comparison command runs, it is refused with a beep.
  void RunCommand(const std::function<void()>& Command);
  // Refuses with a beep while a comparison command runs; true when it did.
  bool RefusedWhileCommandRuns();
  // A comparison command runs, or a command of the window (its boxes and
  // dialogs wait in their own loops, where queued work could start another).
  bool AnyCommandRuns() const { return FWorkspace.IsCommandRunning() || FWindowCommandDepth > 0; }
  // Runs Action now, or once no command runs any more.
  void RunWhenNoCommandRuns(const std::function<void()>& Action);
  // Runs from the next turn of the event loop what waited for the end of the commands.
  void RunWhatWaitedForTheCommands();
  // The star in the title and the mark in the path box of each side with unsaved changes.
  void ShowUnsavedMarks();
  // Counts a command of the window (a box or a dialog open) for its lifetime.
  struct TWindowCommand {
    explicit TWindowCommand(TfrmMain& Form) : F(Form) { ++F.FWindowCommandDepth; }
    ~TWindowCommand() {
      --F.FWindowCommandDepth;
      F.RunWhatWaitedForTheCommands();
    }
    TWindowCommand(const TWindowCommand&) = delete;
    TWindowCommand& operator=(const TWindowCommand&) = delete;
    TfrmMain& F;
  };

  TWorkspace FWorkspace;
  // Puts a waiting command's progress into the status line.
  QTimer* FCommandProgress = nullptr;
  // What waits for the running command's end (a comparison of dropped paths
  // that arrived meanwhile).
  std::vector<std::function<void()>> FAfterCommand;
  int FWindowCommandDepth = 0;
  bool FCursorOverridden = false;
  // Confirmations answered with Cancel so far: a drop puts the path boxes
  // back when its command was cancelled.
  int FConfirmationsDeclined = 0;
  bool FPlaced = false;
  // Window state read from the settings file, applied at the first show.
  std::optional<QRect> FStoredBounds;
  bool FMaximizeOnShow = false;
  // Column widths read from the settings file. They stand through the size
  // changes of the window's first placement, and column 2 keeps its stored
  // width at the first fitting after it.
  std::optional<int> FStoredColWidth1;
  std::optional<int> FStoredColWidth2;
  bool FPlacingStoredColumns = false;
  bool FSettingsFailureReported = false;
  bool FSettingsSavedAtExit = false;
  QAction* FUnsavedMarkLeft = nullptr;
  QAction* FUnsavedMarkRight = nullptr;
};

// True when Bounds overlap at least one of the screens now attached.
bool BoundsTouchAnyScreen(const QRect& Bounds);
// Bounds moved, and shrunk where they are larger, to lie inside WorkArea.
QRect FittedToWorkArea(const QRect& Bounds, const QRect& WorkArea);
// The application's layout direction for the interface language: right to
// left for Arabic. The grid and the path row keep left to right.
void ApplyLanguageLayoutDirection();
