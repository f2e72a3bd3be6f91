#pragma once
// The comparison state of the main window and the operations that load two
// text files into it. Free of widgets: it reaches the screen through
// IWorkspaceView.

#include "Colors.h"
#include "CommandRunner.h"
#include "ComparisonCommands.h"
#include "ComparisonMode.h"
#include "RowModel.h"
#include "DiskMonitor.h"
#include "RowsSignal.h"
#include "DiskWatch.h"
#include "TextEncoding.h"
#include "TextForm.h"
#include "FolderComparison.h"
#include "FolderSession.h"
#include "Side.h"
#include "Recomputer.h"
#include "TikaClient.h"
#include "WaitingCommand.h"
#include "WorkspaceView.h"

#include <QFuture>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

class QObject;
class QThreadPool;

// One undo snapshot, taken before a change of the texts: each side's lines.
struct TUndoState {
  TPerPane<QStringList> Lines;
  int SelectedRow = 0;
  int SelectedCol = 0;
  int TopRow = 0;
};

inline constexpr int MaxUndoStates = 3;

// The longest line the in-cell editor opens on: its text control lays out the
// whole line at once, which takes seconds for lines of megabytes.
inline constexpr qsizetype MaxCellEditLength = 100000;
// The length of the longest line in Text (lines end at CR LF, CR or LF).
qsizetype LongestLineLength(QStringView Text);
// Why a line of Length characters is not edited in place (translated).
QString LineTooLongToEditMessage(qsizetype Length);


// A whole text comparison read into temporaries: it replaces the contents
// only once complete, so a failure leaves the previous comparison as it was.
struct TTextComparison {
  TPerPane<TLoadedSide> Sides;
  TDiffItems Items;
};

// Reads one text file into Side's lines and encoding fields (ReadTextFile
// unless a test puts a failing one in its place). Throws ECommandError.
using TTextFileReader = std::function<void(const QString& Path, TLoadedSide& Side)>;
void ReadTextFile(const QString& Path, TLoadedSide& Side);

// Runs Read, which reads one side; a file that is not valid UTF-8 is then
// reported by its side ("The left file is not valid UTF-8: ...").
void ReadNamingTheSide(bool Left, const std::function<void()>& Read);

// Called when a comparison command has run to its end (whatever it reported),
// now or later from the event loop; never when it was refused, cancelled or
// ended by an error.
using TCommandCompleted = std::function<void()>;

// Both lists have the same number of lines and every line equals its
// partner code unit by code unit (no comparison option applies).
bool LinesIdentical(const QStringList& A, const QStringList& B);

class TWorkspace {
 public:
  explicit TWorkspace(IWorkspaceView& View);
  ~TWorkspace();
  TWorkspace(const TWorkspace&) = delete;
  TWorkspace& operator=(const TWorkspace&) = delete;

  // Loads both files as text and shows their comparison: a waiting command
  // reads and aligns them on a worker. Paths arrive trimmed. An error that
  // ends the command (a file that cannot be read, memory exhausted) is shown,
  // and the previous contents stay as they were.
  void CompareTextFiles(const QString& LeftPath, const QString& RightPath, const TCommandCompleted& Completed = {});
  // Runs one of the four comparison commands on the two working paths: the
  // confirmation while changes are unsaved, the checks, and the comparison
  // (the automatic command chooses it from the paths and the files).
  // Completed runs once the comparison has run to its end, whatever it
  // reported (the paths then go into the histories): later, from the event
  // loop, since every comparison waits without blocking the window.
  // Refused with a beep while another command runs. Errors that end the
  // command are thrown.
  void RunComparisonCommand(TComparisonCommand Command, const QString& LeftPath, const QString& RightPath,
                            const TCommandCompleted& Completed = {});
  // Compares two folder trees file by file on a worker thread and then shows
  // one row per file; the workspace is then in folder mode. The paths name
  // existing folders.
  void CompareFolders(const QString& LeftPath, const QString& RightPath, const TCommandCompleted& Completed = {});
  // Two files chosen automatically as text or documents, as the automatic
  // command does once the paths are checked; with a pipe or the null device
  // on either side, as text read off the user-interface thread.
  void CompareFilesAutomatically(const QString& LeftPath, const QString& RightPath,
                                 const TCommandCompleted& Completed = {});
  // Extracts the text of two documents through the Tika server, both at
  // once, and compares the texts like two text files. Paths arrive trimmed.
  // With CompareBytesWithoutServer (the automatic choice), two files that no
  // server answered for are still compared byte for byte, and the user told
  // whether they are the same.
  void CompareComplexDocuments(const QString& LeftPath, const QString& RightPath,
                               const TCommandCompleted& Completed = {}, bool CompareBytesWithoutServer = false);
  // Where the Tika server listens (a setting; http://127.0.0.1:9998/tika by default).
  const TTikaServer& TikaServer() const { return FTikaServer; }
  void SetTikaServer(const TTikaServer& Server) { FTikaServer = Server; }
  // Working from a folder result. OpenFolderRow opens grid row Row's two
  // files as their own comparison (automatically text or document; a file
  // present on one side only against an empty side); the folder result
  // stays in memory, and GoBackToFolder shows it again with its selection,
  // scroll position and status line. Both ask first about unsaved changes.
  void OpenFolderRow(int Row);
  bool CanGoBackToFolder() const { return FFolder.PlaceBehindPair().has_value() && !FolderMode(); }
  void GoBackToFolder();
  // From pair to pair without going back: the next (Forward) or previous
  // row of the folder result that differs and is shown, opened as
  // OpenFolderRow does (asking first about unsaved changes).
  bool CanOpenNeighbourPair(bool Forward) const;
  void OpenNeighbourPair(bool Forward);
  void EnableFilePairCommands();
  // Makes the current comparison again (a folder walk or the files read
  // again), keeping the selected row where it still exists; a side read from
  // a pipe keeps its text as first read, and the user is told so.
  void RefreshComparison();
  // How long a pipe is waited for before the comparison says no program writes to it.
  void SetStreamWaitLimit(int Ms) { FStreamWaitMs = Ms; }
  // Folder mode: the kinds of rows shown. Changing them shows the folder
  // result again with only those rows (at once, no walk), keeping the
  // selected row, or the next one shown; the status line counts each kind
  // and the rows hidden. Kept while other comparisons are shown.
  const TFolderRowsShown& FolderRowsShown() const { return FFolder.RowsShown(); }
  void SetFolderRowsShown(const TFolderRowsShown& Shown);
  // How a folder comparison runs (its contents setting).
  const TFolderCompareOptions& FolderCompareOptions() const { return FFolderCompareOptions; }
  void SetFolderCompareOptions(const TFolderCompareOptions& Options) { FFolderCompareOptions = Options; }
  // Whether a comparison ends with the summary box (the status line gives the counts either way).
  bool ShowSummaryAfterComparison() const { return FShowSummaryAfterComparison; }
  void SetShowSummaryAfterComparison(bool Show) { FShowSummaryAfterComparison = Show; }

  // One command at a time. A comparison command runs from its start until
  // its result is installed, it failed or it was cancelled, its message boxes
  // included; meanwhile every other command that would read or change the
  // contents is refused (with a beep) or deferred by its caller.
  bool IsCommandRunning() const { return FCommands.IsRunning(); }
  // A command waits for a document server or a folder walk.
  bool IsCommandWaiting() const { return FCommands.IsWaiting(); }
  // What the waiting command waits for, as the status line says it; empty when none waits.
  QString WaitingCommandStatus() const { return FCommands.WaitingStatus(); }
  // The refusal rule: true (after a beep) while a command runs.
  bool RefusedWhileCommandRuns() { return FCommands.Refused(); }
  // Ends the waiting command; the contents, the status line and the command
  // states stay as they were before it. Nothing happens when none waits.
  void CancelWaitingCommand();

  // Files that change on disk (TDiskMonitor). While a comparison is
  // shown its files (or its folders) are watched; once changes settle, a
  // file whose bytes differ from what was read, or that was deleted, puts
  // up the view's notice (a touch or this program's own save does not).
  // The notice's action (DiskChanges.cpp) reloads the changed sides, asking
  // first about their unsaved changes, or compares the folders again;
  // Ignore drops the notice until the files change once more. Both are
  // refused with a beep while a command runs.
  void RunDiskNoticeAction();
  void IgnoreDiskChanges() { FDiskMonitor.Ignore(); }
  // Looks at the watched files now and updates the notice. Where only the
  // bytes can tell (size and time as they were), ReadBytes reads them again
  // on the pool and the notice follows their answer.
  void CheckFilesOnDisk(bool ReadBytes = true) { FDiskMonitor.Check(ReadBytes); }
  const TDiskChangeNotice& DiskChangeNotice() const { return FDiskMonitor.Notice(); }
  TDiskWatch& DiskWatch() { return FDiskMonitor.Watch(); }

  // Recomputes FDiffItems from the line lists and options and refills the grid.
  void RecomputeDiff();
  bool HasDifferences() const;
  // Throws ECommandError when no file contents are loaded.
  void CheckContentsLoaded() const;
  void PushUndoState();
  void ClearUndoStack();

  const TDiffOptions& DiffOptions() const { return FDiffOptions; }

  // Difference navigation. A difference block is a maximal run of
  // consecutive items that are not equal; folder mode stops at every
  // differing row instead.
  void GetDifferenceBlock(int Index, int& First, int& Last) const;
  int FindFollowingDifferenceRow(int Row) const;  // -1 when there is none
  int FindPrecedingDifferenceRow(int Row) const;
  // Selects Row (clamped to the data rows) and scrolls it to the middle.
  void GoToRow(int Row);
  // The four commands: Previous and Next beep at the ends (no wrap-around);
  // First and Last do nothing without a difference.
  void GoToPreviousDifference();
  void GoToNextDifference();
  void GoToFirstDifference();
  void GoToLastDifference();

  // Merging. The commands beep in folder mode and where they would change
  // nothing; the block ones do nothing without a valid selected row.
  void CopyToRight();
  void CopyToLeft();
  void CopyAllToRight();
  void CopyAllToLeft();
  // The block of item Index carried across.
  void CopyBlockToRight(int Index);
  void CopyBlockToLeft(int Index);
  // Where the lines of items First ... Last lie, or would lie, on the target side.
  void GetRightTargetRange(int First, int Last, int& Start, int& Count) const;
  void GetLeftTargetRange(int First, int Last, int& Start, int& Count) const;
  // The undo command (Ctrl+Z, the button, the menu): beeps in folder mode.
  void UndoLastChange();
  // Restores the newest snapshot and its selection, marking the sides it
  // changes unsaved; beeps on an empty stack.
  void UndoLastMerge();

  // In-cell editing. CanEditCell tells whether the cell stands for a line,
  // and which; BeginCellEdit opens the editor on it (a beep when it cannot);
  // CommitCellEdit closes it, with Apply writing its text into the line the
  // edit was opened on (pasted line breaks make new lines after it).
  bool CanEditCell(int ACol, int ARow, int& LineIndex);
  void BeginCellEdit(int ACol, int ARow);
  void CommitCellEdit(bool Apply);
  // The prelude of a command that reads or changes the texts: an open edit
  // is committed, as leaving the editor does.
  void CommitOpenEdit() {
    if (IsEditingCell()) CommitCellEdit(true);
  }
  bool IsEditingCell() const { return FEditingRow >= 0; }
  int EditingRow() const { return FEditingRow; }
  int EditingCol() const { return FEditingCol; }

  // Save Left and Save Right: the save dialog, then the side's lines in
  // the encoding they were read in.
  void SaveLeft();
  void SaveRight();
  // Save (Ctrl+S): every side with unsaved changes written over the file it
  // was read from, with Save's questions; a side without such a file (a
  // pipe's, a document's text, a file its folder lacks) asks for a name as
  // Save Left and Save Right do. Says so when nothing is unsaved.
  void SaveChangedSides();

  // Background re-comparison of the current texts. Only the newest job's
  // result is installed; the application-starting cursor shows meanwhile.
  void RecomputeDiffAsync();
  void ApplyRecomputedDiff(const TDiffItems& Items, int JobId);
  // A result is still to come for the current texts.
  bool IsRecomputePending() const { return FRecomputer.IsPending(); }
  // Waits for the newest job and installs its result, so that the items
  // describe the current texts again. Every command that looks lines up
  // through the items runs this first.
  void FinishPendingRecompute();
  // Commits an open in-cell edit first, then the same.
  void CommitEditAndFinishRecompute();
  void SetDiffEngine(TDiffEngine Engine);
  void SetTextFileReader(TTextFileReader Reader) { FTextFileReader = std::move(Reader); }

  // The current text comparison, edits included, as a unified diff in UTF-8
  // with each side's line ends (an open cell edit is committed and a pending
  // re-comparison installed first);
  // empty when the sides are the same.
  QByteArray ComparisonAsPatch();
  // Writes ComparisonAsPatch to FileName through a temporary file. Throws
  // ECommandError in folder mode and when the file cannot be written.
  void SaveComparisonAsPatch(const QString& FileName);

  // Result rows (the grid's row model): row 0 is the header, row r >= 1
  // shows item r - 1; never fewer than 2 rows in text mode, and the header
  // alone in folder mode when no tree holds a file.
  void FillGrid();
  // Emitted by FillGrid, after the view heard of the new rows.
  const TRowsSignal& RowsSignal() const { return *FRowsSignal; }
  int GridRowCount() const;
  QString GridCellText(int Col, int Row) const;
  // The item a data row shows, or nullptr for the header and rows past the items.
  const TDiffItem* ItemForRow(int Row) const;
  // Writes the status line and, when ShowSummary and there are items, the summary box.
  void UpdateStatistics(const QString& Prefix, bool ShowSummary);
  // "%d lines (left file) vs %d lines (right file)." translated and filled
  // with the current line counts (each in its singular or plural form): the prefix UpdateStatistics is given after
  // a text comparison or a recomputation.
  QString LineCountPrefix() const;

  // Read access to the state; the fields themselves are private, so only the
  // workspace's own operations change them.
  const QStringList& LeftLines() const { return FSides[TPane::Left].Lines; }
  const QStringList& RightLines() const { return FSides[TPane::Right].Lines; }
  const TDiffItems& DiffItems() const { return FDiffItems; }
  bool FolderMode() const { return std::holds_alternative<TFolderMode>(FMode); }
  // Folder mode: the texts of columns 1 and 2, one per item.
  const QStringList& FolderLeftCells() const { return FFolder.ShownLeftCells(); }
  const QStringList& FolderRightCells() const { return FFolder.ShownRightCells(); }
  // Folder mode: which side of grid row Row holds the newer of two different files.
  TFolderNewer FolderNewerSide(int Row) const { return FFolder.NewerSide(Row); }
  // One side of the comparison, as read and edited since.
  const TSide& Side(TPane Pane) const { return FSides[Pane]; }
  bool UnsavedChanges() const { return FSides[TPane::Left].Unsaved || FSides[TPane::Right].Unsaved; }
  bool LeftUnsavedChanges() const { return FSides[TPane::Left].Unsaved; }
  bool RightUnsavedChanges() const { return FSides[TPane::Right].Unsaved; }
  TTextEncoding LeftEncoding() const { return FSides[TPane::Left].Form.Encoding; }
  TTextEncoding RightEncoding() const { return FSides[TPane::Right].Form.Encoding; }
  bool LeftHasBOM() const { return FSides[TPane::Left].Form.HasBOM; }
  bool RightHasBOM() const { return FSides[TPane::Right].Form.HasBOM; }
  const TTextForm& LeftForm() const { return FSides[TPane::Left].Form; }
  const TTextForm& RightForm() const { return FSides[TPane::Right].Form; }
  // What a text comparison without differences says: "The files are
  // identical.", or that only the line ends or the byte-order marks differ.
  QString IdenticalFilesMessage() const;
  const QString& LeftEncName() const { return FSides[TPane::Left].EncName; }
  const QString& RightEncName() const { return FSides[TPane::Right].EncName; }
  // The files the current text comparison read ("" before the first one).
  const QString& LeftFileName() const { return FSides[TPane::Left].FileName; }
  const QString& RightFileName() const { return FSides[TPane::Right].FileName; }
  const std::vector<TUndoState>& UndoStack() const { return FUndoStack; }
  int DiffRecomputeJobId() const { return FRecomputer.JobNumber(); }

  // The six comparison options.
  void SetDiffOptions(const TDiffOptions& Options) { FDiffOptions = Options; }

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
  // True when nothing unsaved would be lost or the user agrees to lose it;
  // Question comes translated.
  bool ConfirmReplacingChanges(const QString& Question);
  // The two files' checks that begin a text or document comparison; false
  // (after the message) when one fails.
  bool CheckTwoFiles(const QString& LeftPath, const QString& RightPath);
  // Why the file at Path cannot be one side of a comparison (translated),
  // or empty when it can: a regular file, a pipe, the null device, or with
  // AllowMissing nothing at all.
  QString SideFileProblem(const QString& Path, bool Left, bool AllowMissing) const;
  // The text comparison of two sides read into Left and Right: their lines
  // aligned, then installed; a lack of memory becomes the command's error.
  // Documents: two documents' texts, told apart in the out-of-memory message.
  void InstallTextComparison(TLoadedSide&& Left, TLoadedSide&& Right, bool Documents = false);
  // The contents or the texts changed: the job number advances, and so
  // everything begun before (a background job, an open edit) knows it is
  // stale. The only place that changes the number.
  int AdvanceJobNumber();
  // The one step that replaces the contents: a new comparison, a folder
  // result or a background result. An open edit is dropped, the job number
  // advances (so whatever was begun on the contents before, a background job
  // or an edit, is dropped when it comes back), then Swap puts the new state
  // in and the grid is refilled. A new comparison or folder result also
  // empties the undo stack and cancels the background jobs.
  enum class TReplacement { Comparison, BackgroundResult };
  void ReplaceContents(TReplacement Kind, const std::function<void()>& Swap);
  void InstallContents(TTextComparison&& New);
  void InstallContents(TFolderComparison&& New, const QString& LeftRoot, const QString& RightRoot,
                       const QString& StatusBase);
  // Enables the commands of text or folder mode and hides the getting-started panel.
  void EnableCommandsOfMode(bool FolderMode);
  // The last steps of a document comparison, once both sides have answered.
  // Tells the outcome of a byte comparison made without the server; false
  // when a file could not be read, and the failure is reported as usual.
  bool BytesCompared(const TByteComparison& Bytes, bool Refused);
  void DocumentsExtracted(TTikaOutcome& Left, TTikaOutcome& Right, const QString& LeftPath,
                          const QString& RightPath, const TCommandCompleted& Completed);
  // The last steps of a folder comparison, once the worker is done.
  void FolderWalkDone(TFolderComparison&& Result, const QString& LeftRoot, const QString& RightRoot,
                      const TCommandCompleted& Completed);
  // How each side of a comparison read on a worker comes about.
  struct TSideSource {
    QString Path;
    enum class TKind { File, Stream, Missing, Kept } Kind = TKind::File;
    std::optional<TLoadedSide> Kept;  // TKind::Kept: a pipe's side as first read
  };
  TSideSource SideSourceOf(const QString& Path, bool AllowMissing, const std::optional<TLoadedSide>& Kept) const;
  // The one load path of text: a waiting command reads both sides on a
  // worker (a pipe waited for at most FStreamWaitMs) and aligns them there;
  // Loaded then installs them inside the command (its errors end it).
  // FLoadFailed, when set, goes with the next load and runs if its files
  // cannot be read or aligned (before the error is shown).
  using TSidesLoaded = std::function<void(TLoadedSide&& Left, TLoadedSide&& Right, TDiffItems&& Items)>;
  void LoadSides(TSideSource Left, TSideSource Right, TSidesLoaded Loaded);
  std::function<void()> FLoadFailed;
  // Loads both sides and shows them as a new text comparison.
  void CompareSidesInBackground(TSideSource Left, TSideSource Right, const TCommandCompleted& Completed);

  // The waiting command (see TCommandRunner), begun and finished by the
  // comparisons that wait.
  void BeginWaiting(std::unique_ptr<TWaitingCommand> Command) { FCommands.BeginWaiting(std::move(Command)); }
  void FinishWaiting(const std::function<void()>& Finish) { FCommands.FinishWaiting(Finish); }
  // At the end of the last running command: installs a background result that waited for it.
  void CommandsEnded();
  // Counts a comparison command as running for its lifetime.
  struct TCommandScope {
    explicit TCommandScope(TWorkspace& W) : Scope(W.FCommands) {}
    TCommandRunner::TScope Scope;
  };

  TTikaServer FTikaServer;
  TFolderCompareOptions FFolderCompareOptions;
  bool FShowSummaryAfterComparison = true;


  // Reads the given sides again (the disk notice's action).
  void ReloadSides(bool Left, bool Right);
  // Installs the sides read again (nullptr: not read again) and their items.
  void SidesReloaded(TLoadedSide* NewLeft, TLoadedSide* NewRight, TDiffItems&& Items);
  // Puts Undo back as the stack after a reload of the given sides.
  void KeepUndoOfSidesNotReloaded(std::vector<TUndoState> Undo, bool Left, bool Right);
  // What the window shows, and what Refresh compares again.
  TComparisonMode FMode;
  // The last folder result, shown in folder mode or behind a pair opened from it.
  TFolderSession FFolder;
  // A text result installed over folder rows leaves folder mode, with no
  // comparison left to refresh.
  void LeaveFolderMode() {
    if (FolderMode()) FMode = TNoComparison{};
  }
  // Fills FDiffItems with the folder rows shown (inside a ReplaceContents step).
  void FilterFolderRows() { FDiffItems = FFolder.FilterRows(); }
  // Opens a folder result's row (from the result or from a pair opened from
  // it); Place says where the user was in the result.
  void OpenFolderItem(const TDiffItem& Item, TFolderPlace Place);
  // Refresh of each mode, from the grid's selection and top row before it.
  void RefreshFolders(int Row, int Col, int Top);
  void RefreshTexts(const TTextMode& Text, int Row, int Col, int Top);
  // Shows the folder result again: the grid at grid row Row, the selection in column Col.
  void ShowFolderPlace(int Row, int RowsAbove, int Col);
  int FStreamWaitMs = 10000;

  // Tests and benchmarks build states directly through this (defined in the tests).
  friend struct TWorkspaceTestAccess;

  // Contents of the comparison: the sides, by pane, and the items.
  TSides FSides;
  TDiffItems FDiffItems;

  // Comparison options.
  TDiffOptions FDiffOptions;

  // Colours (0x00BBGGRR).
  TColor fColorAddedLines = DefaultColorAddedLines;
  TColor fColorRemovedLines = DefaultColorRemovedLines;
  TColor fColorChangedLines = DefaultColorChangedLines;
  TColor fColorDifferentTextInLine = DefaultColorDifferentTextInLine;

  // Undo snapshots, oldest first; at most MaxUndoStates.
  std::vector<TUndoState> FUndoStack;

  // The in-cell edit: the cell, the line it was opened on and the job
  // number then (a text change in between advances it), and the commit guard.
  int FEditingRow = -1;
  int FEditingCol = -1;
  int FEditingLineIndex = -1;
  int FEditingJobId = 0;
  bool FInCellEditCommit = false;

  IWorkspaceView& FView;
  // The watch over the files or folders shown and the notice it puts up.
  TDiskMonitor FDiskMonitor{FView, [this] { return TDiskMonitor::TShown{FolderMode(), FSides}; }};
  std::unique_ptr<TRowsSignal> FRowsSignal = std::make_unique<TRowsSignal>();
  // The one command at a time.
  TCommandRunner FCommands{FView, [this] { CommandsEnded(); }};

  TTextFileReader FTextFileReader;
  // Background re-comparison and the job numbers; a result held back while
  // a command runs is installed at its end unless the command replaced the contents.
  TRecomputer FRecomputer{[this](const TDiffItems& Items, int JobId) { ApplyRecomputedDiff(Items, JobId); }};
  // The worker threads of waiting commands, apart from the shared pool (which
  // the commands' own work may need); waited for when the workspace goes.
  std::unique_ptr<QThreadPool> FCommandPool;

  // Shared steps of the navigation, save and copy commands.
  void GoToStopOrBeep(int Target);
  void SaveSide(bool Left);
  // One side saved (over its read file when OverReadFile and it has one, else
  // where the dialog says): the status text to show, or empty when nothing
  // was written (cancelled, refused). A failed write is thrown.
  QString SaveSideText(bool Left, bool OverReadFile);
  // The questions before a side's text is written to FileName; false when one is cancelled.
  bool ConfirmSaving(bool Left, const QString& FileName);
  // Folder mode beeps (false); else the contents guard, and an open edit is committed.
  bool StartTextChangeCommand();
  void CopyBlockCommand(bool ToRight);
  void CopyAllCommand(bool ToRight);
  // False when the block of item Index changes nothing (an equal row, or a
  // target that already holds the block's lines).
  bool CopyBlock(int Index, bool ToRight);
  // What carrying the block of item Index across does: the target side's
  // stretch [Start, Start + Count) becomes Lines; false when that changes nothing.
  bool GetBlockCopy(int Index, bool ToRight, int& Start, int& Count, QStringList& Lines) const;
  void ReplaceStretch(bool RightSide, int Start, int Count, const QStringList& Lines);
  void GetTargetRange(int First, int Last, bool RightSide, int& Start, int& Count) const;
  // The user agreed to lose the unsaved changes of both sides.
  void ForgetUnsavedChanges() {
    for (TSide& Side : FSides) Side.Unsaved = false;
  }
  // Marks the changed side(s) unsaved, enables Undo and starts the re-comparison.
  void TextsChanged(bool Left, bool Right);
};
