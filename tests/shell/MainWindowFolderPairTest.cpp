// Working from a folder result in the real window: a row's pair opened by
// Enter, left again by Alt+Left with the folder result's selection and scroll
// position, Refresh by F5; a one-sided row against an empty side; unsaved
// changes asked about; the null device and a real FIFO with and without a
// writer; command-line comparisons and the path histories.
#include "DiffGrid.h"
#include "FolderFiltersDialog.h"
#include "MainForm.h"
#include "TestOs.h"
#include "WindowTestSupport.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class MainWindowFolderPair : public MainWindow {
 protected:
  void SetUp() override {
    MainWindow::SetUp();
    ASSERT_TRUE(Dir.isValid());
    ASSERT_TRUE(QDir().mkpath(Dir.filePath("L")) && QDir().mkpath(Dir.filePath("R")));
    // Enough rows to scroll: every file equal but f40 (changed), and one on each side alone.
    for (int I = 10; I < 90; ++I) {
      const QString Name = QStringLiteral("f%1.txt").arg(I);
      Put("L/" + Name, QByteArray("same\n") + QByteArray::number(I) + "\n");
      Put("R/" + Name, QByteArray("same\n") + QByteArray::number(I == 40 ? 4000 : I) + "\n");
    }
    Put("L/left-only.txt", "only here\n");
    Put("R/zz-right-only.txt", "one\ntwo\n");
    Form->activateWindow();
    QApplication::setActiveWindow(Form.get());
  }
  QString Put(const QString& Relative, const QByteArray& Bytes) {
    QFile File(Dir.filePath(Relative));
    EXPECT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Bytes);
    return QDir::toNativeSeparators(Dir.filePath(Relative));
  }
  void CompareFolders() {
    ClickCompare(*Form, Dir.filePath("L"), Dir.filePath("R"));
    ASSERT_TRUE(Form->Workspace().FolderMode());
    Settle();
  }
  int RowOf(const QString& Name) const {
    for (int Row = 1; Row < Form->Workspace().GridRowCount(); ++Row)
      if (Form->Workspace().GridCellText(1, Row) == Name || Form->Workspace().GridCellText(2, Row) == Name) return Row;
    return -1;
  }
  // A key on the focused grid, as the user types it; waits for what it started.
  void Key(Qt::Key Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
    // Shortcuts reach the active window only.
    Form->activateWindow();
    QApplication::setActiveWindow(Form.get());
    Grid().setFocus();
    QTest::keyClick(&Grid(), Key, Modifiers);
    ASSERT_TRUE(WaitForCommandEnd(*Form));
  }
  // The Compare menu opened from the keyboard alone (F10, then Right) with
  // Entry active (Down, past the disabled entries); false when it cannot be.
  bool OpenCompareMenuAt(QAction* Entry) {
    Form->activateWindow();
    if (!QTest::qWaitForWindowActive(Form.get())) return false;
    QTest::keyClick(Form.get(), Qt::Key_F10);
    if (!QTest::qWaitFor([&] { return Form->mmFile->isVisible(); }, 5000)) return false;
    QTest::keyClick(Form->mmFile, Qt::Key_Right);
    if (!QTest::qWaitFor([&] { return Form->mmCompare->isVisible(); }, 5000)) return false;
    for (int Steps = 0; Steps < 30 && Form->mmCompare->activeAction() != Entry; ++Steps)
      QTest::keyClick(Form->mmCompare, Qt::Key_Down);
    return Form->mmCompare->activeAction() == Entry;
  }
  QTemporaryDir Dir;
};

// A pair whose file cannot be read: the box says why, the folder result
// stays on screen and so do its folders in the path boxes.
TEST_F(MainWindowFolderPair, APairThatCannotBeReadLeavesTheFolderResultAndItsPaths) {
  Put("L/bad.txt", QByteArray("\xEF\xBB\xBF" "caf\xE9\n"));
  Put("R/bad.txt", "cafe\n");
  CompareFolders();
  const int Row = RowOf("bad.txt");
  ASSERT_GT(Row, 0);
  Grid().SetSelection(Row, 1);
  TMessageBoxAnswerer Answerer;
  Key(Qt::Key_Return);
  ASSERT_EQ(Answerer.Seen().size(), 1u);
  EXPECT_EQ(Answerer.Seen()[0].Text, "The left file is not valid UTF-8: byte E9 at offset 6.");
  EXPECT_TRUE(Form->Workspace().FolderMode());
  EXPECT_EQ(Form->cmbLeft->currentText(), QDir::toNativeSeparators(Dir.filePath("L")));
  EXPECT_EQ(Form->cmbRight->currentText(), QDir::toNativeSeparators(Dir.filePath("R")));
}

TEST_F(MainWindowFolderPair, EnterOpensTheRowAltLeftGoesBackAsItWasLeftAndF5Refreshes) {
  CompareFolders();
  const int Changed = RowOf("f40.txt");
  ASSERT_GT(Changed, 20);
  Grid().SetTopRow(Changed - 5);
  Grid().SetSelection(Changed, 2);
  const int Top = Grid().TopRow();
  const QString FolderStatus = Form->lblStatus->text();
  EXPECT_FALSE(Form->btnBackToFolder->isEnabled());

  TMessageBoxAnswerer Answerer;
  Key(Qt::Key_Return);
  ASSERT_FALSE(Form->Workspace().FolderMode());
  EXPECT_EQ(Form->Workspace().LeftLines(), QStringList({"same", "40"}));
  EXPECT_EQ(Form->Workspace().RightLines(), QStringList({"same", "4000"}));
  EXPECT_EQ(Form->cmbLeft->currentText(), QDir::toNativeSeparators(Dir.filePath("L/f40.txt")));
  EXPECT_EQ(Form->cmbRight->currentText(), QDir::toNativeSeparators(Dir.filePath("R/f40.txt")));
  EXPECT_TRUE(Form->btnBackToFolder->isEnabled());
  EXPECT_TRUE(Form->mmBackToFolder->isEnabled());
  // The new controls are named for a screen reader.
  EXPECT_EQ(Form->btnBackToFolder->accessibleName(), QStringLiteral("Back to Folder Comparison"));
  // Opening a pair is no typed comparison: the histories stay as the folder command left them.
  EXPECT_EQ(Form->cmbLeft->count(), 1);

  // F5 in the pair reads the files again, keeping the row.
  EXPECT_TRUE(Form->mmRefresh->isEnabled());
  Put("R/f40.txt", "same\n4001\n");
  Grid().SetSelection(2, 1);
  Key(Qt::Key_F5);
  EXPECT_EQ(Form->Workspace().RightLines(), QStringList({"same", "4001"}));
  EXPECT_EQ(Grid().Row(), 2);
  EXPECT_TRUE(Form->btnBackToFolder->isEnabled());

  Key(Qt::Key_Left, Qt::AltModifier);
  ASSERT_TRUE(Form->Workspace().FolderMode());
  EXPECT_EQ(Grid().Row(), Changed);
  EXPECT_EQ(Grid().TopRow(), Top);
  EXPECT_EQ(Form->lblStatus->text(), FolderStatus);
  EXPECT_EQ(Form->cmbLeft->currentText(), QDir::toNativeSeparators(Dir.filePath("L")));
  EXPECT_FALSE(Form->btnBackToFolder->isEnabled());
  // No walk was needed; nothing was asked (only the pair's summaries were shown).
  for (const TSeenMessage& Seen : Answerer.Seen()) EXPECT_FALSE(Seen.Text.contains("Current changes will be lost."));

  // F5 on the folder result walks again and finds the selected row by its name.
  QFile::remove(Dir.filePath("L/f10.txt"));
  QFile::remove(Dir.filePath("R/f10.txt"));
  Key(Qt::Key_F5);
  ASSERT_TRUE(Form->Workspace().FolderMode());
  EXPECT_EQ(Grid().Row(), RowOf("f40.txt"));
  EXPECT_EQ(RowOf("f40.txt"), Changed - 1);
}

TEST_F(MainWindowFolderPair, UnsavedChangesInThePairAreAskedAboutBeforeGoingBackOrRefreshing) {
  CompareFolders();
  Grid().SetSelection(RowOf("f40.txt"), 1);
  {
    TMessageBoxAnswerer Summary;
    Key(Qt::Key_Return);
  }
  ASSERT_FALSE(Form->Workspace().FolderMode());
  Grid().SetSelection(2, 1);
  Form->btnLeftToRightClick();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Form->Workspace().IsRecomputePending(); }, 10000));
  ASSERT_TRUE(Form->Workspace().UnsavedChanges());
  for (const Qt::Key Pressed : {Qt::Key_F5, Qt::Key_Left}) {
    TMessageBoxAnswerer Cancel(QMessageBox::Cancel);
    Key(Pressed, Pressed == Qt::Key_Left ? Qt::AltModifier : Qt::NoModifier);
    ASSERT_EQ(Cancel.Seen().size(), 1u);
    EXPECT_TRUE(Cancel.Seen()[0].Text.contains("Current changes will be lost."));
    EXPECT_FALSE(Form->Workspace().FolderMode());
    EXPECT_TRUE(Form->Workspace().UnsavedChanges());
    EXPECT_EQ(Form->Workspace().RightLines(), QStringList({"same", "40"}));
  }
  TMessageBoxAnswerer Yes(QMessageBox::Yes);
  Key(Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(Yes.Seen().size(), 1u);
  EXPECT_TRUE(Form->Workspace().FolderMode());
  EXPECT_FALSE(Form->Workspace().UnsavedChanges());
}

TEST_F(MainWindowFolderPair, AOneSidedRowOpensAgainstAnEmptySideThatSavingNamesFirst) {
  CompareFolders();
  TMessageBoxAnswerer Summary;
  Grid().SetSelection(RowOf("zz-right-only.txt"), 1);
  // A double-click opens the row as Enter does.
  emit Grid().CellDoubleClicked(Grid().Row(), 1);
  ASSERT_TRUE(WaitForCommandEnd(*Form));
  ASSERT_FALSE(Form->Workspace().FolderMode());
  EXPECT_TRUE(Form->Workspace().LeftLines().isEmpty());
  EXPECT_EQ(Form->Workspace().RightLines(), QStringList({"one", "two"}));
  EXPECT_TRUE(Form->Workspace().LeftFileName().isEmpty());

  // Save Left opens the dialog on where the file would be; Cancel writes nothing.
  QString Proposed, OpenedIn;
  QTimer Poll;
  Poll.setInterval(5);
  int PollsLeft = 2000;
  QObject::connect(&Poll, &QTimer::timeout, [&] {
    if (auto* Dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      OpenedIn = Dialog->directory().absolutePath();
      if (auto* NameBox = Dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) Proposed = NameBox->text();
      Dialog->reject();
      Poll.stop();
    }
    if (--PollsLeft <= 0) Poll.stop();
  });
  Poll.start();
  Form->btnSaveLeftClick();
  Poll.stop();
  EXPECT_EQ(Proposed, QStringLiteral("zz-right-only.txt"));
  EXPECT_EQ(OpenedIn, QDir(Dir.filePath("L")).absolutePath());
  EXPECT_FALSE(QFile::exists(Dir.filePath("L/zz-right-only.txt")));

  Key(Qt::Key_Left, Qt::AltModifier);
  EXPECT_TRUE(Form->Workspace().FolderMode());
}

TEST_F(MainWindowFolderPair, TheNullDeviceAndAFifoCountAsFilesFromTheCommandLineWithoutTouchingTheHistories) {
  if (QFileInfo(QStringLiteral("/dev/null")).exists()) {
    TMessageBoxAnswerer Answerer;
    Form->ComparePathsSoon(QStringLiteral("/dev/null"), Dir.filePath("R/f11.txt"), false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Form->Workspace().FolderMode() && !Form->Workspace().RightLines().isEmpty(); }, 10000));
    ASSERT_TRUE(WaitForCommandEnd(*Form));
    EXPECT_TRUE(Form->Workspace().LeftLines().isEmpty());
    EXPECT_EQ(Form->Workspace().RightLines(), QStringList({"same", "11"}));
    EXPECT_EQ(Form->cmbLeft->count(), 0);
    EXPECT_EQ(Form->cmbRight->count(), 0);
  }

  const QString Fifo = Dir.filePath("fifo");
  if (const QString Failure = testos::MakeFifo(Fifo); !Failure.isEmpty()) GTEST_SKIP() << Failure.toStdString();
  // With a writer: its bytes are read once, off the user-interface thread.
  QProcess Writer;
  Writer.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("sleep 0.3; printf 'same\\n12\\n' > \"$0\""), Fifo});
  ASSERT_TRUE(Writer.waitForStarted(5000));
  {
    TMessageBoxAnswerer Answerer;
    Form->ComparePathsSoon(Fifo, Dir.filePath("R/f11.txt"), false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->Workspace().IsCommandRunning(); }, 5000));
    ASSERT_TRUE(WaitForCommandEnd(*Form));
    EXPECT_EQ(Form->Workspace().LeftLines(), QStringList({"same", "12"}));
    EXPECT_EQ(Form->Workspace().RightLines(), QStringList({"same", "11"}));
  }
  EXPECT_TRUE(Writer.state() == QProcess::NotRunning || Writer.waitForFinished(5000));
  EXPECT_EQ(Form->cmbLeft->count(), 0);

  // Refresh cannot read the pipe again: it says so and compares the text as first read.
  {
    TMessageBoxAnswerer Answerer;
    Key(Qt::Key_F5);
    ASSERT_FALSE(Answerer.Seen().empty());
    EXPECT_TRUE(Answerer.Seen()[0].Text.contains("read only once"));
    EXPECT_EQ(Form->Workspace().LeftLines(), QStringList({"same", "12"}));
  }

  // Without a writer: after the (shortened) limit the user is told, and the comparison on screen stays.
  Form->Workspace().SetStreamWaitLimit(300);
  {
    TMessageBoxAnswerer Answerer;
    Form->ComparePathsSoon(Fifo, Dir.filePath("R/f11.txt"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->Workspace().IsCommandRunning(); }, 5000));
    // The window keeps answering meanwhile.
    EXPECT_TRUE(Form->Workspace().IsCommandWaiting());
    ASSERT_TRUE(WaitForCommandEnd(*Form, 10000));
    ASSERT_EQ(Answerer.Seen().size(), 1u);
    EXPECT_TRUE(Answerer.Seen()[0].Text.contains("no program writes to it")) << Answerer.Seen()[0].Text.toStdString();
    EXPECT_EQ(Form->Workspace().LeftLines(), QStringList({"same", "12"}));
  }
  // A comparison begun in the window does enter the histories.
  ClickCompare(*Form, Dir.filePath("L/f11.txt"), Dir.filePath("R/f11.txt"));
  EXPECT_EQ(Form->cmbLeft->count(), 1);
}

// Rows whose names are not text, and a pair whose paths are longer than the
// system takes, open from the result by Enter: each side read by the exact
// name the walk found, a one-sided row against an empty side.
TEST_F(MainWindowFolderPair, NamesThatAreNotTextAndOverLongPathsOpenByEnter) {
  if (const QString Failure = testos::WriteFileNamedByBytes(Dir.filePath("L"), "caf\xe9.txt", "left caf\n");
      !Failure.isEmpty())
    GTEST_SKIP() << Failure.toStdString();
  ASSERT_TRUE(testos::WriteFileNamedByBytes(Dir.filePath("R"), "caf\xe9.txt", "right caf\n").isEmpty());
  ASSERT_TRUE(testos::WriteFileNamedByBytes(Dir.filePath("R"), "na\xefve.txt", "naive\n").isEmpty());
  constexpr int Depth = 3000;  // some 6,000 characters
  QString Failure;
  const QString Deep = testos::MakeDeepFile(Dir.filePath("L"), Depth, "deep.txt", "deep left\n", Failure);
  ASSERT_FALSE(Deep.isEmpty()) << Failure.toStdString();
  ASSERT_FALSE(testos::MakeDeepFile(Dir.filePath("R"), Depth, "deep.txt", "deep right!\n", Failure).isEmpty());
  ASSERT_GT(Dir.filePath("L/" + Deep).size(), 6000);
  CompareFolders();

  struct TCase {
    QString Cell;
    QStringList Left, Right;
  } Cases[] = {
      {"caf\\xE9.txt", {"left caf"}, {"right caf"}},
      {"na\\xEFve.txt", {}, {"naive"}},
      {QDir::toNativeSeparators(Deep), {"deep left"}, {"deep right!"}},
  };
  for (const TCase& C : Cases) {
    const int Row = RowOf(C.Cell);
    ASSERT_GT(Row, 0) << C.Cell.toStdString();
    Grid().SetSelection(Row, 1);
    TMessageBoxAnswerer Answerer;
    Key(Qt::Key_Return);
    ASSERT_FALSE(Form->Workspace().FolderMode()) << C.Cell.toStdString();
    EXPECT_EQ(Form->Workspace().LeftLines(), C.Left) << C.Cell.toStdString();
    EXPECT_EQ(Form->Workspace().RightLines(), C.Right) << C.Cell.toStdString();
    for (const TSeenMessage& Seen : Answerer.Seen())
      EXPECT_FALSE(Seen.Text.contains("does not exist")) << Seen.Text.toStdString();
    Key(Qt::Key_Left, Qt::AltModifier);
    ASSERT_TRUE(Form->Workspace().FolderMode());
  }
  testos::RemoveDeepTree(Dir.filePath("L"), Depth, "deep.txt");
  testos::RemoveDeepTree(Dir.filePath("R"), Depth, "deep.txt");
}

// A device other than the null device cannot be compared, and the message
// says so, from the command line as from a folder's row.
TEST_F(MainWindowFolderPair, ADeviceOtherThanTheNullDeviceIsNamedAsSuch) {
  if (!QFileInfo(QStringLiteral("/dev/zero")).exists()) GTEST_SKIP() << "no /dev/zero here";
  {
    TMessageBoxAnswerer Answerer;
    Form->ComparePathsSoon(QStringLiteral("/dev/zero"), Dir.filePath("R/f11.txt"), false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Answerer.Seen().empty(); }, 10000));
    ASSERT_TRUE(WaitForCommandEnd(*Form));
    EXPECT_EQ(Answerer.Seen()[0].Text, "Left file is a device: only the null device can be compared.");
  }
  ASSERT_TRUE(testos::MakeSymbolicLink("/dev/zero", Dir.filePath("R/zero")).isEmpty());
  Put("L/zero", "");
  CompareFolders();
  const int Row = RowOf("zero");
  ASSERT_GT(Row, 0);
  EXPECT_EQ(Form->Workspace().GridCellText(2, Row), "zero (device)");
  Grid().SetSelection(Row, 1);
  TMessageBoxAnswerer Answerer;
  Key(Qt::Key_Return);
  ASSERT_EQ(Answerer.Seen().size(), 1u);
  EXPECT_EQ(Answerer.Seen()[0].Text, "Right file is a device: only the null device can be compared.");
  EXPECT_TRUE(Form->Workspace().FolderMode());
}

// Only the differences: Ctrl+Shift+E, L and R hide and show equal,
// left-only and right-only rows at once (no walk), the selected row stays,
// the status line counts each kind and the rows hidden, a pair opened from
// the shorter list goes back to it; the entries are checkable menu entries
// named for a screen reader, reached from the keyboard through the menus too.
TEST_F(MainWindowFolderPair, ShowOnlyTheDifferencesByKeyboard) {
  CompareFolders();
  const QString Counts = "1 different, 1 only left, 1 only right, 79 equal.";
  EXPECT_TRUE(Form->lblStatus->text().endsWith(Counts)) << Form->lblStatus->text().toStdString();
  EXPECT_EQ(Grid().RowCount(), 83);
  Grid().SetSelection(RowOf("f40.txt"), 1);
  // The window's shortcuts, typed on the grid.
  Key(Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_FALSE(Form->mmShowEqualRows->isChecked());
  EXPECT_EQ(Grid().RowCount(), 4);
  EXPECT_EQ(Grid().Row(), RowOf("f40.txt"));
  EXPECT_EQ(RowOf("f11.txt"), -1);
  EXPECT_TRUE(Form->lblStatus->text().endsWith(Counts + " 79 rows hidden.")) << Form->lblStatus->text().toStdString();
  Key(Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
  Key(Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Grid().RowCount(), 2);
  EXPECT_EQ(Form->Workspace().GridCellText(1, 1), "f40.txt");
  EXPECT_TRUE(Form->lblStatus->text().endsWith(Counts + " 81 rows hidden."));

  // A pair opened from the short list, and back to it as it was.
  {
    TMessageBoxAnswerer Summary;
    Key(Qt::Key_Return);
  }
  ASSERT_FALSE(Form->Workspace().FolderMode());
  Key(Qt::Key_Left, Qt::AltModifier);
  ASSERT_TRUE(Form->Workspace().FolderMode());
  EXPECT_EQ(Grid().RowCount(), 2);
  EXPECT_EQ(Grid().Row(), 1);
  EXPECT_TRUE(Form->lblStatus->text().endsWith(Counts + " 81 rows hidden."));

  // Through the menus by keyboard.
  ASSERT_TRUE(OpenCompareMenuAt(Form->mmShowEqualRows));
  QTest::keyClick(Form->mmCompare, Qt::Key_Return);
  ASSERT_TRUE(WaitForCommandEnd(*Form));
  EXPECT_TRUE(Form->mmShowEqualRows->isChecked());
  EXPECT_EQ(Grid().RowCount(), 81);
  EXPECT_EQ(Grid().Row(), RowOf("f40.txt"));

  // A screen reader reads the entry's name and whether it is on.
  QAccessibleInterface* Menu = QAccessible::queryAccessibleInterface(Form->mmCompare);
  ASSERT_NE(Menu, nullptr);
  QAccessibleInterface* Entry = nullptr;
  for (int I = 0; I < Menu->childCount() && !Entry; ++I)
    if (Menu->child(I)->text(QAccessible::Name) == "Show Left-only Rows") Entry = Menu->child(I);
  ASSERT_NE(Entry, nullptr);
  EXPECT_TRUE(Entry->state().checkable);
  EXPECT_FALSE(Entry->state().checked);
  Key(Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
  Key(Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Grid().RowCount(), 83);
  EXPECT_TRUE(Form->lblStatus->text().endsWith(Counts));
}

// Compare -> Filters... by keyboard: F10, the Compare menu, the entry; the
// patterns typed in the dialog (named for a screen reader), the include
// patterns and the .gitignore option reached by Tab, Tab to OK and
// Enter. The folder result is compared again without what they match, and
// the status line says how much was hidden.
TEST_F(MainWindowFolderPair, FiltersAreEditedByKeyboardAndCompareTheFoldersAgain) {
  ASSERT_TRUE(QDir().mkpath(Dir.filePath("L/.git")));
  Put("L/.git/HEAD", "ref\n");
  Put("L/build.log", "log\n");
  Put("L/.gitignore", "f11.txt\n");
  CompareFolders();
  ASSERT_GT(RowOf("build.log"), 0);
  EXPECT_EQ(RowOf(QDir::toNativeSeparators(".git/HEAD")), -1);  // left out by default
  EXPECT_TRUE(Form->lblStatus->text().contains("1 entry hidden by the filters."));

  QString Label, Name, IncludeName;
  bool Typed = false, IncludeFocused = false, GitIgnoreFocused = false;
  QTimer Poll;
  Poll.setInterval(5);
  int PollsLeft = 2000;
  QObject::connect(&Poll, &QTimer::timeout, [&] {
    auto* Dialog = qobject_cast<TfrmFolderFilters*>(QApplication::activeModalWidget());
    if (Dialog && Dialog->edtExcludePatterns->hasFocus() && !Typed) {
      Typed = true;
      Label = Dialog->lblExcludePatterns->text();
      Name = Dialog->edtExcludePatterns->accessibleName();
      QTest::keyClick(Dialog->edtExcludePatterns, Qt::Key_End, Qt::ControlModifier);
      QTest::keyClick(Dialog->edtExcludePatterns, Qt::Key_Return);
      QTest::keyClicks(Dialog->edtExcludePatterns, "*.log");
      QTest::keyClick(Dialog->edtExcludePatterns, Qt::Key_Tab);  // to the include patterns
      IncludeFocused = Dialog->edtIncludePatterns->hasFocus();
      IncludeName = Dialog->edtIncludePatterns->accessibleName();
      QTest::keyClicks(Dialog->edtIncludePatterns, "*.txt;*.log");
      QTest::keyClick(Dialog->edtIncludePatterns, Qt::Key_Tab);  // to the .gitignore option
      GitIgnoreFocused = Dialog->chkUseGitIgnore->hasFocus();
      QTest::keyClick(Dialog->chkUseGitIgnore, Qt::Key_Space);
      QTest::keyClick(Dialog->chkUseGitIgnore, Qt::Key_Tab);  // to the buttons: OK first
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      Poll.stop();
    }
    if (--PollsLeft <= 0) Poll.stop();
  });
  ASSERT_TRUE(OpenCompareMenuAt(Form->mmFolderFilters));
  Poll.start();
  QTest::keyClick(Form->mmCompare, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Typed && !QApplication::activeModalWidget(); }, 10000));
  ASSERT_TRUE(WaitForCommandEnd(*Form));
  EXPECT_TRUE(Label.contains("one pattern per line")) << Label.toStdString();
  EXPECT_EQ(Name, "Exclude patterns");
  EXPECT_EQ(Form->Workspace().FolderCompareOptions().ExcludePatterns,
            QStringList({".git/", ".hg/", ".svn/", "*.log"}));
  EXPECT_TRUE(IncludeFocused);
  EXPECT_EQ(IncludeName, "Include patterns");
  EXPECT_TRUE(GitIgnoreFocused);
  EXPECT_EQ(Form->Workspace().FolderCompareOptions().IncludePatterns, QStringList({"*.txt", "*.log"}));
  EXPECT_TRUE(Form->Workspace().FolderCompareOptions().UseGitIgnore);
  ASSERT_TRUE(Form->Workspace().FolderMode());
  EXPECT_EQ(RowOf("build.log"), -1);
  EXPECT_EQ(RowOf(".gitignore"), -1);  // not among the files included
  // Left out on the left by its .gitignore: the right one is alone.
  ASSERT_GT(RowOf("f11.txt"), 0);
  EXPECT_TRUE(Form->Workspace().GridCellText(1, RowOf("f11.txt")).isEmpty());
  EXPECT_TRUE(Form->lblStatus->text().contains("4 entries hidden by the filters.")) << Form->lblStatus->text().toStdString();
}

// From pair to pair: Ctrl+Alt+N and Ctrl+Alt+P open the next or previous
// different row's pair straight from a pair (one-sided rows too, hidden
// kinds skipped), disabled where no such row is; unsaved changes are asked
// about first; going back lands on the last pair's row.
TEST_F(MainWindowFolderPair, NextAndPreviousFilePairByKeyboard) {
  Put("L/f20.txt", "changed\n");
  CompareFolders();
  const auto Shows = [&](const QString& Name) {
    return Form->cmbLeft->currentText() == QDir::toNativeSeparators(Dir.filePath("L/" + Name)) &&
           Form->cmbRight->currentText() == QDir::toNativeSeparators(Dir.filePath("R/" + Name));
  };
  EXPECT_FALSE(Form->mmNextFilePair->isEnabled());
  EXPECT_FALSE(Form->mmPrevFilePair->isEnabled());
  Grid().SetSelection(RowOf("f20.txt"), 1);
  {
    TMessageBoxAnswerer Summary;
    Key(Qt::Key_Return);
  }
  ASSERT_FALSE(Form->Workspace().FolderMode());
  EXPECT_TRUE(Form->mmNextFilePair->isEnabled());
  EXPECT_FALSE(Form->mmPrevFilePair->isEnabled());  // f10 to f19 are equal

  struct TStep {
    bool Next;
    QString Name;
    QStringList Left, Right;
    bool NextEnabled, PrevEnabled;
  } Steps[] = {
      {true, "f40.txt", {"same", "40"}, {"same", "4000"}, true, true},
      {true, "left-only.txt", {"only here"}, {}, true, true},
      {true, "zz-right-only.txt", {}, {"one", "two"}, false, true},
      {false, "left-only.txt", {"only here"}, {}, true, true},
      {false, "f40.txt", {"same", "40"}, {"same", "4000"}, true, true},
  };
  for (const TStep& Step : Steps) {
    TMessageBoxAnswerer Summary;
    Key(Step.Next ? Qt::Key_N : Qt::Key_P, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_FALSE(Form->Workspace().FolderMode()) << Step.Name.toStdString();
    EXPECT_TRUE(Shows(Step.Name)) << Step.Name.toStdString() << " " << Form->cmbLeft->currentText().toStdString();
    EXPECT_EQ(Form->Workspace().LeftLines(), Step.Left) << Step.Name.toStdString();
    EXPECT_EQ(Form->Workspace().RightLines(), Step.Right) << Step.Name.toStdString();
    EXPECT_EQ(Form->mmNextFilePair->isEnabled(), Step.NextEnabled) << Step.Name.toStdString();
    EXPECT_EQ(Form->mmPrevFilePair->isEnabled(), Step.PrevEnabled) << Step.Name.toStdString();
  }

  // Unsaved changes: Cancel keeps the pair and its changes, Yes moves on.
  Grid().SetSelection(2, 1);
  Form->btnLeftToRightClick();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Form->Workspace().IsRecomputePending(); }, 10000));
  ASSERT_TRUE(Form->Workspace().UnsavedChanges());
  {
    TMessageBoxAnswerer Cancel(QMessageBox::Cancel);
    Key(Qt::Key_N, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_EQ(Cancel.Seen().size(), 1u);
    EXPECT_TRUE(Cancel.Seen()[0].Text.contains("Current changes will be lost."));
    EXPECT_TRUE(Shows("f40.txt"));
    EXPECT_TRUE(Form->Workspace().UnsavedChanges());
    EXPECT_EQ(Form->Workspace().RightLines(), QStringList({"same", "40"}));
  }
  {
    TMessageBoxAnswerer Yes(QMessageBox::Yes);
    Key(Qt::Key_N, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(Shows("left-only.txt"));
    EXPECT_FALSE(Form->Workspace().UnsavedChanges());
  }
  // Nothing was written by moving on.
  EXPECT_EQ(Form->Workspace().LeftLines(), QStringList({"only here"}));

  TMessageBoxAnswerer Summaries;
  // Back lands on the row of the last pair.
  Key(Qt::Key_Left, Qt::AltModifier);
  ASSERT_TRUE(Form->Workspace().FolderMode());
  EXPECT_EQ(Grid().Row(), RowOf("left-only.txt"));
  EXPECT_FALSE(Form->mmNextFilePair->isEnabled());

  // Hidden kinds are skipped: without left-only rows, f40 is followed by the right-only row.
  Key(Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
  Grid().SetSelection(RowOf("f40.txt"), 1);
  Key(Qt::Key_Return);
  Key(Qt::Key_N, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_TRUE(Shows("zz-right-only.txt"));

  // Through the Compare menu by keyboard; the entry is named for a screen reader.
  ASSERT_TRUE(OpenCompareMenuAt(Form->mmPrevFilePair));
  QTest::keyClick(Form->mmCompare, Qt::Key_Return);
  ASSERT_TRUE(WaitForCommandEnd(*Form));
  EXPECT_TRUE(Shows("f40.txt"));
  QAccessibleInterface* Menu = QAccessible::queryAccessibleInterface(Form->mmCompare);
  ASSERT_NE(Menu, nullptr);
  bool Named = false;
  for (int I = 0; I < Menu->childCount(); ++I) Named = Named || Menu->child(I)->text(QAccessible::Name) == "Next File Pair";
  EXPECT_TRUE(Named);
  Key(Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
}

// A next pair that cannot be read leaves the pair shown as it was: its
// paths in the boxes, Refresh keeps it from the folder result, and going
// back lands on its row.
TEST_F(MainWindowFolderPair, ANextPairThatFailsToLoadLeavesThePairShown) {
  Put("L/f20.txt", "changed\n");
  // A byte-order mark followed by a byte that is not UTF-8 cannot be decoded.
  Put("L/f30.txt", QByteArray("\xEF\xBB\xBF" "caf") + char(0xE9) + QByteArray("\n"));
  CompareFolders();
  Grid().SetSelection(RowOf("f20.txt"), 1);
  {
    TMessageBoxAnswerer Summary;
    Key(Qt::Key_Return);
  }
  ASSERT_FALSE(Form->Workspace().FolderMode());
  {
    TMessageBoxAnswerer Error;
    Key(Qt::Key_N, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_FALSE(Error.Seen().empty());
    EXPECT_TRUE(Error.Seen().back().Text.contains("not valid UTF-8")) << Error.Seen().back().Text.toStdString();
  }
  EXPECT_EQ(Form->cmbLeft->currentText(), QDir::toNativeSeparators(Dir.filePath("L/f20.txt")));
  EXPECT_EQ(Form->Workspace().LeftLines(), QStringList({"changed"}));
  {
    TMessageBoxAnswerer Summary;
    Key(Qt::Key_F5);
  }
  EXPECT_TRUE(Form->mmBackToFolder->isEnabled());
  Key(Qt::Key_Left, Qt::AltModifier);
  ASSERT_TRUE(Form->Workspace().FolderMode());
  EXPECT_EQ(Grid().Row(), RowOf("f20.txt"));
}

}  // namespace
