#pragma once
// A recording fake of the view, temporary files and locale switching for the
// workspace tests.

#include "Workspace.h"
#include "WorkspaceView.h"

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

// Readable failure output for Qt strings.
inline void PrintTo(const QString& Text, std::ostream* Out) { *Out << '"' << Text.toStdString() << '"'; }

// Logs every call in order, one text per call, e.g. "Message Information: ...",
// "Status: ...", "Enable NextDiff 1", "GridRowsChanged", "Cursor Default".
class TRecordingView : public IWorkspaceView {
 public:
  bool ShowMessage(TMessageKind Kind, const QString& Text) override;
  void Beep() override;
  void SetCursor(TCursorKind Cursor) override;
  void SetCommandEnabled(TWorkspaceCommand Command, bool Enabled) override;
  bool IsGettingStartedVisible() const override { return GettingStartedVisible; }
  void HideGettingStarted() override;
  void SetStatusText(const QString& Text) override;
  QString StatusText() const override { return Status; }
  void CommandRunningChanged(bool Running) override;
  void GridRowsChanged() override;
  int GridSelectedRow() const override { return SelectedRow; }
  int GridSelectedCol() const override { return SelectedCol; }
  int GridTopRow() const override { return TopRow; }
  void SetGridSelection(int Row, int Col) override;
  void SetGridTopRow(int Row) override;
  int GridVisibleRowCount() const override { return VisibleRows; }
  void GridRowEdited(int Row) override;
  void ShowCellEditor(int Col, int Row, const QString& Text) override;
  QString CellEditorText() const override { return EditorText; }
  void HideCellEditor() override;
  QString AskSaveFileName(const QString& Folder, const QString& FileName) override;
  QString SidePathText(bool Left) const override { return Left ? LeftPath : RightPath; }
  void ShowDiskChangeNotice(const TDiskChangeNotice& Notice) override;

  // The calls whose text starts with Prefix, in order.
  QStringList CallsStartingWith(const QString& Prefix) const;

  QStringList Calls;
  // The status line as last set, and how often a command began and ended.
  QString Status;
  int CommandsBegun = 0;
  int CommandsEnded = 0;
  bool GettingStartedVisible = true;
  int SelectedRow = 1;
  int SelectedCol = 1;
  int TopRow = 1;
  int VisibleRows = 20;
  // What a confirmation box answers (Yes when true).
  bool ConfirmAnswer = true;
  // The in-cell editor: shown or not, and its text.
  bool EditorVisible = false;
  QString EditorText;
  // The path the save dialog returns (empty: cancelled), and the path boxes.
  QString SaveFileName;
  QString LeftPath;
  QString RightPath;
  // Every notice about files changed on disk, in order (a hidden one too).
  std::vector<TDiskChangeNotice> Notices;
};

QString CommandName(TWorkspaceCommand Command);

// Sets the default locale for one test and restores the previous one.
class TLocaleScope {
 public:
  explicit TLocaleScope(const QLocale& Locale) : FPrevious(QLocale()) { QLocale::setDefault(Locale); }
  ~TLocaleScope() { QLocale::setDefault(FPrevious); }

 private:
  QLocale FPrevious;
};

inline QLocale PointLocale() { return QLocale(QLocale::English, QLocale::UnitedStates); }
inline QLocale CommaLocale() { return QLocale(QLocale::German, QLocale::Germany); }

// A workspace over a recording view, with real files in a temporary folder.
class WorkspaceFixture : public ::testing::Test {
 protected:
  WorkspaceFixture() : Locale(PointLocale()), W(View) {}

  void SetUp() override { ASSERT_TRUE(Dir.isValid()); }

  // Writes Bytes to a file named Name in the temporary folder; returns its path.
  QString WriteFile(const QString& Name, const QByteArray& Bytes);
  QString DirPath() const { return Dir.path(); }
  // Every cell of every row, "c0|c1|c2" per row, row 0 included.
  QStringList GridTexts() const;
  // Both texts ("a,b,c") and their comparison, as a text comparison leaves
  // them; the view's log starts afresh.
  void CompareLines(const QString& Left, const QString& Right);
  // Runs the event loop until no comparison command runs any more (false
  // after TimeoutMs).
  bool WaitForCommand(int TimeoutMs = 10000);

  QTemporaryDir Dir;
  TLocaleScope Locale;
  TRecordingView View;
  TWorkspace W;
};

// Items in display order from a compact description: one TDiffItem per entry.
TDiffItems MakeItems(std::initializer_list<TDiffItem> Items);

// Items of the given kinds, one per row, with running line indexes on both sides.
TDiffItems ItemsOfKinds(std::initializer_list<TDiffKind> Kinds);

// Splits "a,b,c" into lines ("" gives no lines).
QStringList Lines(const QString& CommaSeparated);
