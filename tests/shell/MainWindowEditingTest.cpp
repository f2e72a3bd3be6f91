// Working with a comparison in the window: stepping through the differences
// by button, menu and shortcut, copying blocks and sides and undoing, the
// in-cell editor (double-click, F2, "Edit Selected...", Enter, Esc, Tab,
// leaving it), Ctrl+C, and saving through the save dialog.
#include "DiffGrid.h"
#include "MainForm.h"
#include "WindowTestSupport.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTest>
#include <QToolButton>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// While alive, answers the next file dialog by typing Name into its name box (empty: Cancel).
class TSaveDialogAnswerer : public QObject {
 public:
  explicit TSaveDialogAnswerer(const QString& Name) : FName(Name) {
    FTimer.setInterval(5);
    connect(&FTimer, &QTimer::timeout, this, [this] {
      auto* Dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (Dialog && Dialog->isVisible()) {
        ++Shown;
        OpenedIn = Dialog->directory().absolutePath();
        auto* NameBox = Dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        Proposed = NameBox ? NameBox->text() : QString();
        if (FName.isEmpty() || !NameBox) {
          Dialog->reject();
        } else {
          NameBox->setText(FName);
          static_cast<QDialog*>(Dialog)->accept();
          if (Dialog->isVisible()) Dialog->reject();
        }
        FTimer.stop();
      }
      if (--FPollsLeft <= 0) FTimer.stop();
    });
    FTimer.start();
  }
  int Shown = 0;
  QString OpenedIn;
  QString Proposed;

 private:
  QString FName;
  QTimer FTimer;
  int FPollsLeft = 2000;
};

QByteArray ReadAll(const QString& Path) {
  QFile File(Path);
  return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("<missing>");
}

class MainWindowEditing : public MainWindow {
 protected:
  void SetUp() override {
    MainWindow::SetUp();
    ASSERT_TRUE(Dir.isValid());

  }
  QString Write(const QString& Name, const QByteArray& Bytes) {
    QFile File(Dir.filePath(Name));
    EXPECT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Bytes);
    return Dir.filePath(Name);
  }
  // Compares two files of the given bytes in the window.
  void CompareTexts(const QByteArray& Left, const QByteArray& Right) {
    LeftPath = Write(QStringLiteral("left.txt"), Left);
    RightPath = Write(QStringLiteral("right.txt"), Right);
    ClickCompare(*Form, LeftPath, RightPath);
    QApplication::processEvents();
    Settle();
    Activate();
  }
  // Focus and the window's shortcuts need the active window, which a
  // closed message box does not hand back on the offscreen platform.
  void Activate() {
    Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
  }
  // Runs the event loop until the background result is installed (bounded).
  void WaitForResult() {
    QDeadlineTimer Deadline(10000);
    while (Form->Workspace().IsRecomputePending() && !Deadline.hasExpired()) QTest::qWait(5);
    ASSERT_FALSE(Form->Workspace().IsRecomputePending());
  }
  QString Left() const { return Form->Workspace().LeftLines().join(QLatin1Char(',')); }
  QString Right() const { return Form->Workspace().RightLines().join(QLatin1Char(',')); }
  QPoint CellCentre(int Col, int Row) { return Grid().CellRect(Col, Row).center(); }
  void DoubleClickCell(int Col, int Row) {
    QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {}, CellCentre(Col, Row));
    QTest::mouseDClick(Grid().viewport(), Qt::LeftButton, {}, CellCentre(Col, Row));
  }
  QPlainTextEdit* Editor() { return Grid().CellEditor(); }
  void KeyOnGrid(Qt::Key Key, Qt::KeyboardModifiers Modifiers = {}) {
    Grid().setFocus();
    QTest::keyClick(&Grid(), Key, Modifiers);
  }

  QTemporaryDir Dir;
  QString LeftPath;
  QString RightPath;
};

// a|a, b|x, c|c, d|d, e|-, f|f: blocks at rows 2 and 5.
const QByteArray SixLeft = "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\n";
const QByteArray SixRight = "a\r\nx\r\nc\r\nd\r\nf\r\n";

TEST_F(MainWindowEditing, ButtonsMenuAndShortcutsStepThroughTheDifferences) {
  CompareTexts(SixLeft, SixRight);
  Grid().SetSelection(1, 1);
  Form->btnNextDiff->click();
  EXPECT_EQ(Grid().Row(), 2);
  KeyOnGrid(Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(Grid().Row(), 5);
  Form->mmPrevDiff->trigger();
  EXPECT_EQ(Grid().Row(), 2);
  KeyOnGrid(Qt::Key_L, Qt::ControlModifier);
  EXPECT_EQ(Grid().Row(), 5);
  Form->btnFirstDiff->click();
  EXPECT_EQ(Grid().Row(), 2);
  KeyOnGrid(Qt::Key_P, Qt::ControlModifier);  // no block before: the selection stays
  EXPECT_EQ(Grid().Row(), 2);
  Form->btnLastDiff->click();
  KeyOnGrid(Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(Grid().Row(), 2);
}

TEST_F(MainWindowEditing, CopyBlocksBothWaysCopyASideAndUndo) {
  CompareTexts(SixLeft, SixRight);
  Grid().SetSelection(2, 1);
  Form->btnLeftToRight->click();
  EXPECT_EQ(Right(), QStringLiteral("a,b,c,d,f"));
  WaitForResult();
  EXPECT_TRUE(Form->lblStatus->text().startsWith(QStringLiteral("6 lines (left file) vs 5 lines (right file).")));
  Grid().SetSelection(5, 1);
  Form->mmRightToLeft->trigger();  // a block without right lines: its left lines go
  EXPECT_EQ(Left(), QStringLiteral("a,b,c,d,f"));
  WaitForResult();
  EXPECT_EQ(Grid().RowCount(), 6);
  EXPECT_FALSE(Form->Workspace().HasDifferences());
  // A copy on an equal row changes nothing, so it takes no snapshot and
  // marks nothing.
  Grid().SetSelection(1, 1);
  Form->mmLeftToRight->trigger();
  EXPECT_EQ(Form->Workspace().UndoStack().size(), 2u);

  // Ctrl+Z, the button and the menu entry are one command.
  KeyOnGrid(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Left(), QStringLiteral("a,b,c,d,e,f"));
  Form->btnUndo->click();
  EXPECT_EQ(Right(), QStringLiteral("a,x,c,d,f"));
  Form->mmUndo->trigger();  // nothing left to undo
  EXPECT_EQ(Right(), QStringLiteral("a,x,c,d,f"));
  WaitForResult();

  Form->btnAllLeftDiffsToRight->click();
  EXPECT_EQ(Right(), Left());
  EXPECT_EQ(Form->lblStatus->text(), QStringLiteral("Right side replaced with LEFT (files made identical)."));
  WaitForResult();
  EXPECT_FALSE(Form->Workspace().HasDifferences());
  Form->btnUndo->click();
  Form->mmAllRightDiffsToLeft->trigger();
  EXPECT_EQ(Left(), QStringLiteral("a,x,c,d,f"));
  WaitForResult();
  EXPECT_TRUE(Form->Workspace().UnsavedChanges());
}

TEST_F(MainWindowEditing, DoubleClickEditsTheClickedSideAndEnterCommits) {
  CompareTexts(SixLeft, SixRight);
  DoubleClickCell(2, 2);
  ASSERT_TRUE(Editor() && Editor()->isVisible());
  EXPECT_EQ(Editor()->toPlainText(), QStringLiteral("x"));
  EXPECT_EQ(Editor()->textCursor().selectedText(), QStringLiteral("x")) << "all of it selected";
  EXPECT_TRUE(Editor()->hasFocus());
  EXPECT_EQ(Editor()->geometry(), Grid().CellRect(2, 2).adjusted(2, 1, -2, -1));
  EXPECT_EQ(Editor()->frameShape(), QFrame::NoFrame);
  EXPECT_EQ(Editor()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
  EXPECT_EQ(Editor()->font(), Grid().font());
  // The editor is a text field to assistive technology.
  QAccessibleInterface* Field = QAccessible::queryAccessibleInterface(Editor());
  ASSERT_NE(Field, nullptr);
  EXPECT_EQ(Field->role(), QAccessible::EditableText);
  EXPECT_EQ(Field->text(QAccessible::Name), QStringLiteral("Edit right line"));

  // It follows its cell when the columns are fitted again.
  Grid().SetColWidth(1, Grid().ColWidth(1) - 40);
  EXPECT_EQ(Editor()->geometry(), Grid().CellRect(2, 2).adjusted(2, 1, -2, -1));

  QTest::keyClicks(Editor(), QStringLiteral("new"));
  QTest::keyClick(Editor(), Qt::Key_Tab);
  QTest::keyClicks(Editor(), QStringLiteral("text"));
  QTest::keyClick(Editor(), Qt::Key_Return);
  EXPECT_FALSE(Editor()->isVisible());
  EXPECT_TRUE(Grid().hasFocus());
  EXPECT_EQ(Form->Workspace().RightLines()[1], QStringLiteral("new\ttext"));
  EXPECT_EQ(Form->Workspace().GridCellText(2, 2), QStringLiteral("new\ttext"));
  WaitForResult();

  // Undo brings the old line back.
  Form->btnUndo->click();
  EXPECT_EQ(Form->Workspace().RightLines()[1], QStringLiteral("x"));
  WaitForResult();
}

// Lines pasted into the editor (here a C file's first lines, as copied from
// another editor) become lines after the edited one, and one undo takes them
// all back.
TEST_F(MainWindowEditing, PastedLinesBecomeLinesAfterTheEditedOne) {
  CompareTexts(SixLeft, SixRight);
  DoubleClickCell(2, 2);  // "x", all of it selected
  ASSERT_TRUE(Editor()->isVisible());
  QGuiApplication::clipboard()->setText(QStringLiteral(" * Copyright (C) Linus Torvalds, 2005\r\n */\r\n#include \"cache.h\"\r\n"));
  QTest::keySequence(Editor(), QKeySequence::Paste);
  QTest::keyClicks(Editor(), QStringLiteral("#define X"));
  QTest::keyClick(Editor(), Qt::Key_Return);
  EXPECT_FALSE(Editor()->isVisible());
  EXPECT_EQ(Form->Workspace().RightLines(),
            QStringList({QStringLiteral("a"), QStringLiteral(" * Copyright (C) Linus Torvalds, 2005"), QStringLiteral(" */"),
                         QStringLiteral("#include \"cache.h\""), QStringLiteral("#define X"), QStringLiteral("c"),
                         QStringLiteral("d"), QStringLiteral("f")}));
  WaitForResult();
  EXPECT_TRUE(Form->lblStatus->text().startsWith(QStringLiteral("6 lines (left file) vs 8 lines (right file).")));
  Form->btnUndo->click();
  EXPECT_EQ(Right(), QStringLiteral("a,x,c,d,f"));
  WaitForResult();
  QGuiApplication::clipboard()->clear();
}

// A paste that would make the line longer than the editor opens on is
// refused with the reason, and the editor stays open with its text.
TEST_F(MainWindowEditing, APasteThatMakesTheLineTooLongIsExplained) {
  CompareTexts(SixLeft, SixRight);
  DoubleClickCell(1, 3);  // "c"
  ASSERT_TRUE(Editor()->isVisible());
  QTextCursor Cursor = Editor()->textCursor();
  Cursor.movePosition(QTextCursor::End);
  Editor()->setTextCursor(Cursor);
  QGuiApplication::clipboard()->setText(QString(MaxCellEditLength, QLatin1Char('y')));
  std::vector<TSeenMessage> Seen;
  {
    TMessageBoxAnswerer Answerer;
    QTest::keySequence(Editor(), QKeySequence::Paste);
    QDeadlineTimer Deadline(10000);
    while (Answerer.Seen().empty() && !Deadline.hasExpired()) QTest::qWait(5);
    Seen = Answerer.Seen();
  }
  ASSERT_EQ(Seen.size(), 1u);
  EXPECT_EQ(Seen[0].Icon, QMessageBox::Information);
  EXPECT_EQ(Seen[0].Text, QStringLiteral("This line is too long to edit in place (100001 characters). "
                                         "Edit it in a text editor, then compare again."));
  Activate();
  ASSERT_TRUE(Editor()->isVisible());
  EXPECT_EQ(Editor()->toPlainText(), QStringLiteral("c"));
  QTest::keyClick(Editor(), Qt::Key_Return);
  EXPECT_EQ(Left(), QStringLiteral("a,b,c,d,e,f"));
  EXPECT_FALSE(Form->Workspace().UnsavedChanges());
  QGuiApplication::clipboard()->clear();
}

TEST_F(MainWindowEditing, EscDiscardsAndLeavingCommits) {
  CompareTexts(SixLeft, SixRight);
  DoubleClickCell(1, 3);
  ASSERT_TRUE(Editor()->isVisible());
  QTest::keyClicks(Editor(), QStringLiteral("typed"));
  QTest::keyClick(Editor(), Qt::Key_Escape);
  EXPECT_FALSE(Editor()->isVisible());
  EXPECT_EQ(Left(), QStringLiteral("a,b,c,d,e,f"));
  EXPECT_FALSE(Form->Workspace().UnsavedChanges());

  DoubleClickCell(1, 3);
  QTest::keyClicks(Editor(), QStringLiteral("C"));
  Form->cmbLeft->setFocus();  // clicking elsewhere
  QApplication::processEvents();
  EXPECT_FALSE(Editor()->isVisible());
  EXPECT_EQ(Left(), QStringLiteral("a,b,C,d,e,f"));
  WaitForResult();
}

TEST_F(MainWindowEditing, AnOpenEditCountsWhenANewComparisonAsks) {
  CompareTexts(SixLeft, SixRight);
  DoubleClickCell(1, 1);
  QTest::keyClicks(Editor(), QStringLiteral("typed"));
  // The toolbar button takes no focus, so the editor is still open when it is clicked.
  const std::vector<TSeenMessage> Seen = ClickCompare(*Form, LeftPath, RightPath, QMessageBox::Cancel);
  ASSERT_EQ(Seen.size(), 1u);
  EXPECT_EQ(Seen[0].Icon, QMessageBox::Question);
  EXPECT_EQ(Left(), QStringLiteral("typed,b,c,d,e,f")) << "Cancel keeps the committed edit";
  EXPECT_FALSE(Editor()->isVisible());
  WaitForResult();
}

TEST_F(MainWindowEditing, AnEmptyCellSoundsAndOpensNothing) {
  CompareTexts(SixLeft, SixRight);
  DoubleClickCell(2, 5);  // the empty right side of the left-only row
  EXPECT_TRUE(!Editor() || !Editor()->isVisible());
}

// The keyboard reaches both sides: Left, Right and Tab move the current cell
// within the row, F2 and Enter edit it, Ctrl+C copies it; a click on a text
// cell makes that cell current.
TEST_F(MainWindowEditing, KeyboardEditsAndCopiesTheCurrentCellOnEitherSide) {
  CompareTexts(SixLeft, SixRight);
  struct TCase {
    const char* Name;
    std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> Keys;  // pressed on the grid at row 2, left cell
    Qt::Key EditKey;
    const char* Edited;  // what the editor opens with
  };
  const TCase Cases[] = {
      {"F2 on the left cell", {}, Qt::Key_F2, "b"},
      {"Right, then F2", {{Qt::Key_Right, {}}}, Qt::Key_F2, "x"},
      {"Right, then Enter", {{Qt::Key_Right, {}}}, Qt::Key_Return, "x"},
      {"Right, Left, then keypad Enter", {{Qt::Key_Right, {}}, {Qt::Key_Left, {}}}, Qt::Key_Enter, "b"},
      {"Right stops at the right cell", {{Qt::Key_Right, {}}, {Qt::Key_Right, {}}}, Qt::Key_F2, "x"},
      {"Tab within the row", {{Qt::Key_Tab, {}}}, Qt::Key_F2, "x"},
      {"Tab, then Shift+Tab back", {{Qt::Key_Tab, {}}, {Qt::Key_Backtab, Qt::ShiftModifier}}, Qt::Key_F2, "b"},
  };
  for (const TCase& Case : Cases) {
    Grid().setFocus();
    Grid().SetSelection(2, 1);
    for (const auto& [Key, Modifiers] : Case.Keys) QTest::keyClick(&Grid(), Key, Modifiers);
    EXPECT_TRUE(Grid().hasFocus()) << Case.Name;
    QTest::keyClick(&Grid(), Case.EditKey);
    ASSERT_TRUE(Editor()->isVisible()) << Case.Name;
    EXPECT_EQ(Editor()->toPlainText(), QLatin1String(Case.Edited)) << Case.Name;
    QTest::keyClick(Editor(), Qt::Key_Escape);
  }

  // Tab past the right cell leaves the grid: the keyboard is not trapped.
  Grid().setFocus();
  Grid().SetSelection(2, 2);
  QTest::keyClick(&Grid(), Qt::Key_Tab);
  EXPECT_FALSE(Grid().hasFocus());

  // "Edit Selected..." and Ctrl+C take the cell last clicked in the selected row.
  QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {}, CellCentre(1, 2));
  Form->mmEditSelected->trigger();
  ASSERT_TRUE(Editor()->isVisible());
  EXPECT_EQ(Editor()->toPlainText(), QStringLiteral("b"));
  QTest::keyClick(Editor(), Qt::Key_Escape);
  QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {}, CellCentre(2, 4));
  QTest::keyClick(&Grid(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("d"));
  QTest::keyClick(&Grid(), Qt::Key_Up);
  QTest::keyClick(&Grid(), Qt::Key_Left);
  QTest::keyClick(&Grid(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("c"));
}

TEST_F(MainWindowEditing, SaveLeftAndRightInTheirEncodings) {
  CompareTexts(QByteArray("\xEF\xBB\xBFgr\xC3\xBC\xC3\x9F\nzwei\n"), QByteArray("gr\xFC\xDF\r\n"));
  Grid().SetSelection(1, 1);
  Form->btnRightToLeftClick();
  WaitForResult();

  // One save dialog for both sides, which asks before it replaces a file.
  EXPECT_EQ(Form->SaveDialog1->acceptMode(), QFileDialog::AcceptSave);
  EXPECT_FALSE(Form->SaveDialog1->testOption(QFileDialog::DontConfirmOverwrite));
  const QString SavedLeft = Dir.filePath(QStringLiteral("saved-left.txt"));
  {
    TSaveDialogAnswerer Answerer(SavedLeft);
    Form->btnSaveLeft->click();
    ASSERT_EQ(Answerer.Shown, 1);
    EXPECT_EQ(Answerer.OpenedIn, QDir(Dir.path()).absolutePath());
    EXPECT_EQ(Answerer.Proposed, QStringLiteral("left.txt"));
  }
  Activate();
  // The line carried from the CR LF side takes the left file's LF.
  EXPECT_EQ(ReadAll(SavedLeft), QByteArray("\xEF\xBB\xBFgr\xC3\xBC\xC3\x9F\nzwei\n"));
  EXPECT_EQ(Form->lblStatus->text(), QStringLiteral("Left file saved as UTF-8 with BOM."));
  EXPECT_FALSE(Form->Workspace().LeftUnsavedChanges());

  const QString SavedRight = Dir.filePath(QStringLiteral("saved-right.txt"));
  {
    TSaveDialogAnswerer Answerer(SavedRight);
    Form->mmSaveRight->trigger();
    ASSERT_EQ(Answerer.Shown, 1);
  }
  EXPECT_EQ(ReadAll(SavedRight), QByteArray("gr\xFC\xDF\r\n"));
  EXPECT_EQ(Form->lblStatus->text(), QStringLiteral("Right file saved as ANSI."));

  // Cancel writes nothing.
  {
    TSaveDialogAnswerer Answerer{QString()};
    Form->btnSaveRight->click();
    ASSERT_EQ(Answerer.Shown, 1);
  }
  EXPECT_EQ(Form->lblStatus->text(), QStringLiteral("Right file saved as ANSI."));
}

// Ctrl+S writes each side with unsaved changes over the file it was read
// from, without a dialog, and leaves a side without changes alone.
TEST_F(MainWindowEditing, CtrlSSavesEachChangedSideOverItsOwnFile) {
  const auto CtrlS = [this] {
    Activate();
    QTest::keyClick(Form.get(), Qt::Key_S, Qt::ControlModifier);
  };
  CompareTexts(SixLeft, SixRight);
  EXPECT_TRUE(Form->mmSave->isEnabled());
  EXPECT_EQ(Form->mmSave->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
  CtrlS();
  EXPECT_EQ(Form->lblStatus->text(), QStringLiteral("There are no unsaved changes."));
  EXPECT_EQ(ReadAll(LeftPath), SixLeft);

  // Only the right side changes; the left file is gone meanwhile and stays gone.
  Grid().SetSelection(2, 1);
  Form->btnLeftToRightClick();
  WaitForResult();
  ASSERT_TRUE(QFile::remove(LeftPath));
  {
    TSaveDialogAnswerer Dialog{QString()};
    CtrlS();
    EXPECT_EQ(Dialog.Shown, 0);
  }
  EXPECT_EQ(ReadAll(RightPath), QByteArray("a\r\nb\r\nc\r\nd\r\nf\r\n"));
  EXPECT_FALSE(QFile::exists(LeftPath));
  EXPECT_TRUE(Form->lblStatus->text().startsWith(QStringLiteral("Right file saved as "))) << Form->lblStatus->text().toStdString();
  EXPECT_FALSE(Form->Workspace().UnsavedChanges());
  EXPECT_FALSE(Form->windowTitle().contains(QLatin1Char('*')));

  // Both sides change: both are written, and the status line names both.
  CompareTexts(SixLeft, SixRight);
  Grid().SetSelection(2, 1);
  Form->btnRightToLeftClick();
  WaitForResult();
  Grid().SetSelection(5, 1);
  Form->btnLeftToRightClick();
  WaitForResult();
  ASSERT_TRUE(Form->Workspace().LeftUnsavedChanges() && Form->Workspace().RightUnsavedChanges());
  Form->mmSave->trigger();
  const QByteArray Merged("a\r\nx\r\nc\r\nd\r\ne\r\nf\r\n");
  EXPECT_EQ(ReadAll(LeftPath), Merged);
  EXPECT_EQ(ReadAll(RightPath), Merged);
  EXPECT_TRUE(Form->lblStatus->text().contains(QStringLiteral("Left file saved as ")));
  EXPECT_TRUE(Form->lblStatus->text().contains(QStringLiteral("Right file saved as ")));
  EXPECT_FALSE(Form->Workspace().UnsavedChanges());
}

// Save's questions come with Ctrl+S too: a file another program changed
// since it was read is not overwritten without asking.
TEST_F(MainWindowEditing, CtrlSAsksBeforeOverwritingAFileChangedOnDisk) {
  CompareTexts(SixLeft, SixRight);
  Grid().SetSelection(2, 1);
  Form->btnRightToLeftClick();
  WaitForResult();
  const QByteArray Theirs("written by another program\n");
  Write(QStringLiteral("left.txt"), Theirs);
  std::vector<TSeenMessage> Seen;
  {
    TMessageBoxAnswerer Answerer(QMessageBox::Cancel);
    Activate();
    QTest::keyClick(Form.get(), Qt::Key_S, Qt::ControlModifier);
    Seen = Answerer.Seen();
  }
  ASSERT_EQ(Seen.size(), 1u);
  EXPECT_TRUE(Seen[0].Text.contains(QStringLiteral("has changed on disk since it was compared"))) << Seen[0].Text.toStdString();
  EXPECT_EQ(ReadAll(LeftPath), Theirs);
  EXPECT_TRUE(Form->Workspace().LeftUnsavedChanges());
}

TEST_F(MainWindowEditing, CellsCommittedUntouchedAreSavedByteForByteAndExitAsksNothing) {
  // ANSI with no-break spaces (A0) and the euro (80); UTF-8 with the line
  // and paragraph separators and a non-character the text document uses.
  const QByteArray Ansi("prix\xA0" "100\xA0\x80\r\n");
  const QByteArray Utf8("a\xE2\x80\xA8" "b\xE2\x80\xA9" "c\xEF\xB7\x90" "d\r\n");
  CompareTexts(Ansi, Utf8);
  for (const int Col : {1, 2, 1}) {
    DoubleClickCell(Col, 1);
    ASSERT_TRUE(Editor()->isVisible());
    QTest::keyClick(Editor(), Qt::Key_Return);
    EXPECT_FALSE(Editor()->isVisible());
  }
  EXPECT_FALSE(Form->Workspace().UnsavedChanges());
  EXPECT_TRUE(Form->Workspace().UndoStack().empty());
  EXPECT_FALSE(Form->Workspace().IsRecomputePending());

  for (const bool LeftSide : {true, false}) {
    const QString Saved = Dir.filePath(LeftSide ? QStringLiteral("saved-left.txt") : QStringLiteral("saved-right.txt"));
    TSaveDialogAnswerer Answerer(Saved);
    (LeftSide ? Form->btnSaveLeft : Form->btnSaveRight)->click();
    ASSERT_EQ(Answerer.Shown, 1);
    EXPECT_EQ(ReadAll(Saved), LeftSide ? Ansi : Utf8);
  }
  Activate();
  TMessageBoxAnswerer Answerer(QMessageBox::Cancel);
  EXPECT_TRUE(Form->close());
  EXPECT_TRUE(Answerer.Seen().empty()) << "no changes to ask about";
}

TEST_F(MainWindowEditing, SaveProposesTheFileReadEvenAfterThePathBoxChanged) {
  CompareTexts(SixLeft, SixRight);
  Form->cmbLeft->setEditText(QStringLiteral("/elsewhere/other.txt"));
  TSaveDialogAnswerer Answerer{QString()};
  Form->btnSaveLeft->click();
  ASSERT_EQ(Answerer.Shown, 1);
  EXPECT_EQ(Answerer.OpenedIn, QDir(Dir.path()).absolutePath());
  EXPECT_EQ(Answerer.Proposed, QStringLiteral("left.txt"));
}

TEST_F(MainWindowEditing, ClosingTheWindowWhileAJobRunsIsSafe) {
  CompareTexts(SixLeft, SixRight);
  Grid().SetSelection(2, 1);
  Form->btnLeftToRight->click();
  EXPECT_TRUE(Form->Workspace().IsRecomputePending());
  Form.reset();
  QTest::qWait(50);  // a result queued meanwhile goes nowhere
}

// What assistive technology is told, recorded while alive. Qt sends these
// events only while a listener is active; on the offscreen platform none
// is, so the recorder says one is.
class TAccessibilityRecorder {
 public:
  struct TEvent {
    QAccessible::Event Type;
    int Child;
    int Change;  // QAccessibleTableModelChangeEvent::ModelChangeType, or -1
  };
  TAccessibilityRecorder() {
    Events().clear();
    FPrevious = QAccessible::installUpdateHandler([](QAccessibleEvent* Event) {
      int Change = -1;
      if (Event->type() == QAccessible::TableModelChanged)
        Change = static_cast<QAccessibleTableModelChangeEvent*>(Event)->modelChangeType();
      Events().push_back({Event->type(), Event->child(), Change});
    });
    SetActive(true);
  }
  ~TAccessibilityRecorder() {
    QAccessible::installUpdateHandler(FPrevious);
    SetActive(false);
  }
  static std::vector<TEvent>& Events() {
    static std::vector<TEvent> Recorded;
    return Recorded;
  }
  bool Saw(QAccessible::Event Type, int Child) const {
    for (const TEvent& E : Events())
      if (E.Type == Type && E.Child == Child) return true;
    return false;
  }
  bool SawRowsReset() const {
    for (const TEvent& E : Events())
      if (E.Type == QAccessible::TableModelChanged && E.Change == QAccessibleTableModelChangeEvent::ModelReset)
        return true;
    return false;
  }

 private:
  static void SetActive(bool Active) {
    if (QPlatformAccessibility* Accessibility = QGuiApplicationPrivate::platformIntegration()->accessibility())
      Accessibility->setActive(Active);
  }
  QAccessible::UpdateHandler FPrevious = nullptr;
};

TEST_F(MainWindowEditing, AssistiveTechnologyHearsMovesEditsMergesAndUndo) {
  CompareTexts(SixLeft, SixRight);
  Grid().SetSelection(1, 1);
  TAccessibilityRecorder Recorder;
  Form->btnNextDiff->click();
  EXPECT_TRUE(Recorder.Saw(QAccessible::Selection, 2 * 3 + 1)) << "the move to row 2";

  DoubleClickCell(2, 2);
  QTest::keyClicks(Editor(), QStringLiteral("!"));
  TAccessibilityRecorder::Events().clear();
  QTest::keyClick(Editor(), Qt::Key_Return);
  EXPECT_TRUE(Recorder.Saw(QAccessible::NameChanged, 2 * 3 + 2)) << "the edited cell";
  WaitForResult();
  EXPECT_TRUE(Recorder.SawRowsReset()) << "the rows after the edit";

  TAccessibilityRecorder::Events().clear();
  Grid().SetSelection(5, 1);
  Form->btnLeftToRight->click();
  WaitForResult();
  EXPECT_TRUE(Recorder.SawRowsReset()) << "the rows after the merge";

  TAccessibilityRecorder::Events().clear();
  Grid().SetSelection(1, 1);
  Form->btnUndo->click();
  EXPECT_TRUE(Recorder.Saw(QAccessible::Selection, 5 * 3 + 1)) << "the selection the undo restores";
  WaitForResult();
  EXPECT_TRUE(Recorder.SawRowsReset()) << "the rows after the undo";
}

}  // namespace

namespace {

struct TSeenAccessibleEvent {
  QObject* Object;
  QAccessible::Event Type;
  int Child;
};
std::vector<TSeenAccessibleEvent>& SeenAccessibleEvents() {
  static std::vector<TSeenAccessibleEvent> Seen;
  return Seen;
}
void RecordAccessibleEvent(QAccessibleEvent* Event) {
  SeenAccessibleEvents().push_back({Event->object(), Event->type(), Event->child()});
}

// Records what assistive technology is told while alive.
class TAccessibleEventRecorder {
 public:
  TAccessibleEventRecorder() {
    SeenAccessibleEvents().clear();
    FPrevious = QAccessible::installUpdateHandler(RecordAccessibleEvent);
    SetActive(true);
  }
  ~TAccessibleEventRecorder() {
    QAccessible::installUpdateHandler(FPrevious);
    SetActive(false);
  }
  int Count(QObject* Object, QAccessible::Event Type) const {
    return int(std::count_if(SeenAccessibleEvents().cbegin(), SeenAccessibleEvents().cend(),
                             [&](const TSeenAccessibleEvent& E) { return E.Object == Object && E.Type == Type; }));
  }
  bool SawFocusOn(QObject* Object, int Child) const {
    return std::any_of(SeenAccessibleEvents().cbegin(), SeenAccessibleEvents().cend(), [&](const TSeenAccessibleEvent& E) {
      return E.Object == Object && E.Type == QAccessible::Focus && E.Child == Child;
    });
  }
  void Clear() { SeenAccessibleEvents().clear(); }

 private:
  static void SetActive(bool Active) {
    if (QPlatformAccessibility* Accessibility = QGuiApplicationPrivate::platformIntegration()->accessibility())
      Accessibility->setActive(Active);
  }
  QAccessible::UpdateHandler FPrevious = nullptr;
};

}  // namespace

// A side with unsaved changes shows it: a star before its file name in the
// title, and a mark in its path box that assistive technology hears; both go
// with the save or the undo that leaves nothing unsaved.
TEST_F(MainWindowEditing, UnsavedSidesAreMarkedInTheTitleAndThePathBox) {
  CompareTexts(SixLeft, SixRight);
  const QString Program = Form->windowTitle();
  EXPECT_FALSE(Program.contains(QLatin1Char('*')));
  EXPECT_TRUE(Form->cmbLeft->accessibleDescription().isEmpty());

  Grid().SetSelection(2, 1);
  KeyOnGrid(Qt::Key_Left, Qt::AltModifier | Qt::ShiftModifier);  // Copy to Left: x into the left file
  EXPECT_EQ(Left(), QStringLiteral("a,x,c,d,e,f"));
  EXPECT_EQ(Form->windowTitle(), QStringLiteral("*left.txt - ") + Program);
  EXPECT_EQ(Form->cmbLeft->accessibleDescription(), QStringLiteral("Unsaved changes"));
  EXPECT_TRUE(Form->cmbRight->accessibleDescription().isEmpty());
  EXPECT_NE(Form->cmbLeft->lineEdit()->findChild<QAction*>(QStringLiteral("UnsavedMarkLeft")), nullptr);

  WaitForResult();
  Grid().SetSelection(5, 1);
  KeyOnGrid(Qt::Key_Right, Qt::AltModifier | Qt::ShiftModifier);  // Copy to Right: e into the right file
  EXPECT_EQ(Right(), QStringLiteral("a,x,c,d,e,f"));
  EXPECT_EQ(Form->windowTitle(), QStringLiteral("*left.txt | *right.txt - ") + Program);

  // A new comparison of the files on disk leaves nothing unsaved.
  WaitForResult();
  ClickCompare(*Form, LeftPath, RightPath, QMessageBox::Yes);
  EXPECT_FALSE(Form->Workspace().UnsavedChanges());
  EXPECT_EQ(Form->windowTitle(), Program);
  EXPECT_TRUE(Form->cmbLeft->accessibleDescription().isEmpty());
  EXPECT_EQ(Form->cmbLeft->lineEdit()->findChild<QAction*>(QStringLiteral("UnsavedMarkLeft")), nullptr);
}

// After an edit the focus goes back to the edited cell, and each command's
// result in the status line is told to assistive technology once, also when
// it reads as the one before.
TEST_F(MainWindowEditing, AssistiveTechnologyHearsTheEditedCellAndEachResult) {
  CompareTexts(SixLeft, SixRight);
  TAccessibleEventRecorder Recorder;
  Grid().SetSelection(4, 1);
  KeyOnGrid(Qt::Key_Right);
  KeyOnGrid(Qt::Key_F2);
  ASSERT_TRUE(Editor()->isVisible());
  Recorder.Clear();
  Editor()->setPlainText(QStringLiteral("D"));
  QTest::keyClick(Editor(), Qt::Key_Return);
  EXPECT_TRUE(Grid().hasFocus());
  EXPECT_TRUE(Recorder.SawFocusOn(&Grid(), 4 * 3 + 2)) << "row 4, right cell";
  WaitForResult();

  // The undo's result (the counts of the comparison anew) is told once.
  Recorder.Clear();
  KeyOnGrid(Qt::Key_Z, Qt::ControlModifier);
  WaitForResult();
  EXPECT_EQ(Recorder.Count(Form->lblStatus, QAccessible::Alert), 1);
}
