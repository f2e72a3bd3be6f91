// Find and Go to Line in the main window, by keyboard alone: the bar's
// count and the row it selects, where a step starts, the count and the mark
// after the rows change, the mark in a wrapped long line and deep in a very
// long one, a text that is not there, Esc, and Go to Line in and out of range.
#include "DiffGrid.h"
#include "FindBar.h"
#include "GoToLineDialog.h"
#include "GridPainting.h"
#include "MainForm.h"
#include "Translate.h"
#include "WindowTestSupport.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <tuple>

#include <gtest/gtest.h>

namespace {

class MainWindowFind : public MainWindow {
 protected:
  void SetUp() override {
    MainWindow::SetUp();
    ASSERT_TRUE(Dir.isValid());
    QApplication::setActiveWindow(Form.get());
  }
  // Two files compared: a changed long line that wraps (row 2), an equal
  // long one (row 4), and short lines.
  void CompareFiles() {
    QString Long;
    for (int I = 0; I < 40; ++I) Long += QStringLiteral("word%1 ").arg(I);
    const QString Left = Dir.filePath(QStringLiteral("left.txt")), Right = Dir.filePath(QStringLiteral("right.txt"));
    Write(Left, QStringLiteral("alpha\n") + Long + QStringLiteral("tail needle\nbeta\n") + Long + QStringLiteral("needle end\n"));
    Write(Right, QStringLiteral("alpha\n") + Long + QStringLiteral("tail other\nBETA needle\n") + Long +
                     QStringLiteral("needle end\n"));
    ClickCompare(*Form, Left, Right);
    Settle();
    // The summary box had the focus.
    QApplication::setActiveWindow(Form.get());
  }
  static void Write(const QString& Path, const QString& Text) {
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Text.toUtf8());
  }
  // Keys to whatever has the focus, as a user types them.
  static void Keys(Qt::Key Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
    QWidget* Target = QApplication::focusWidget();
    ASSERT_NE(Target, nullptr);
    QTest::keyClick(Target, Key, Modifiers);
  }
  // Waits (bounded) until the bar shows a count other than Old.
  QString CountAfter(const QString& Old = QString()) {
    QElapsedTimer Started;
    Started.start();
    while ((Form->FindBar->Session().Busy() || Form->FindBar->lblFindCount->text() == Old) && Started.elapsed() < 10000)
      QTest::qWait(5);
    return Form->FindBar->lblFindCount->text();
  }
  QTemporaryDir Dir;
};

TEST_F(MainWindowFind, KeyboardAloneFindsStepsAroundAndCloses) {
  CompareFiles();
  Grid().setFocus();
  Keys(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_TRUE(Form->FindToolBar->isVisible());
  ASSERT_EQ(QApplication::focusWidget(), Form->FindBar->edtFindText);
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("needle"));
  // Left row 2, right row 3 ("BETA needle"), left and right of row 4.
  EXPECT_EQ(CountAfter(), QStringLiteral("1 of 4"));
  EXPECT_EQ(Grid().Row(), 2);
  EXPECT_EQ(Grid().FindMark().Col, 1);
  Keys(Qt::Key_F3);
  EXPECT_EQ(CountAfter(QStringLiteral("1 of 4")), QStringLiteral("2 of 4"));
  EXPECT_EQ(Grid().Row(), 3);
  EXPECT_EQ(Grid().FindMark().Col, 2);
  Keys(Qt::Key_Return);  // Enter in the text box is Find Next too
  EXPECT_EQ(CountAfter(QStringLiteral("2 of 4")), QStringLiteral("3 of 4"));
  Keys(Qt::Key_F3);
  EXPECT_EQ(CountAfter(QStringLiteral("3 of 4")), QStringLiteral("4 of 4"));
  Keys(Qt::Key_F3);  // past the last: back to the first
  EXPECT_EQ(CountAfter(QStringLiteral("4 of 4")), QStringLiteral("1 of 4"));
  EXPECT_EQ(Grid().Row(), 2);
  Keys(Qt::Key_F3, Qt::ShiftModifier);  // before the first: the last
  EXPECT_EQ(CountAfter(QStringLiteral("1 of 4")), QStringLiteral("4 of 4"));
  EXPECT_EQ(Grid().Row(), 4);
  // Screen readers hear the count and the row from the text box.
  QAccessibleInterface* Box = QAccessible::queryAccessibleInterface(Form->FindBar->edtFindText);
  ASSERT_NE(Box, nullptr);
  EXPECT_EQ(Box->text(QAccessible::Description), QStringLiteral("4 of 4, row 4"));
  // "Match case" and the sides narrow the search; the boxes are reached by Tab.
  Form->FindBar->chkFindLeft->setFocus();
  Keys(Qt::Key_Space);
  // From the selected row on: the right side's "needle end" in row 4.
  EXPECT_EQ(CountAfter(QStringLiteral("4 of 4")), QStringLiteral("2 of 2"));
  Keys(Qt::Key_Escape);
  EXPECT_FALSE(Form->FindToolBar->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), &Grid());
  EXPECT_EQ(Grid().FindMark().Length, 0);
}

TEST_F(MainWindowFind, ATextThatIsNotThereSaysSoAndKeepsTheSelection) {
  CompareFiles();
  Grid().SetSelection(3, 1);
  Form->mmFind->trigger();
  QTest::keyClicks(Form->FindBar->edtFindText, QStringLiteral("zebra"));
  EXPECT_EQ(CountAfter(), QStringLiteral("No matches"));
  EXPECT_EQ(Grid().Row(), 3);
  EXPECT_EQ(Grid().FindMark().Length, 0);
  Form->mmFindNext->trigger();
  QTest::qWait(50);
  EXPECT_EQ(Form->FindBar->lblFindCount->text(), QStringLiteral("No matches"));
  EXPECT_EQ(Grid().Row(), 3);
}

// The text found at the end of a long line is marked where the line wrapped
// it, below the cell's first visual line: in a changed row and in an equal one.
TEST_F(MainWindowFind, AMatchInAWrappedLongLineIsMarkedOnItsVisualLine) {
  CompareFiles();
  for (const auto& [Text, Row, Col] : {std::tuple{"tail needle", 2, 1}, std::tuple{"needle end", 4, 2}}) {
    SCOPED_TRACE(Text);
    Form->mmFind->trigger();
    Form->FindBar->edtFindText->setText(QString::fromUtf8(Text));
    if (Col == 2) Form->FindBar->chkFindLeft->setChecked(false);
    ASSERT_NE(CountAfter(), QStringLiteral("No matches"));
    ASSERT_EQ(Grid().Row(), Row);
    ASSERT_EQ(Grid().FindMark().Col, Col);
    const QRect Cell = Grid().CellRect(Col, Row);
    ASSERT_GT(Cell.height(), 3 * Grid().BaseRowHeight()) << "the line does not wrap";
    QApplication::processEvents();
    const QImage Image = Grid().viewport()->grab().toImage();
    int MarkTop = -1, MarkPixels = 0;
    for (int Y = Cell.top(); Y <= Cell.bottom(); ++Y)
      for (int X = Cell.left(); X <= Cell.right(); ++X)
        if (QColor(Image.pixel(X, Y)) == FindMarkColour()) {
          if (MarkTop < 0) MarkTop = Y;
          ++MarkPixels;
        }
    EXPECT_GT(MarkPixels, 20);
    EXPECT_GT(MarkTop, Cell.top() + 2 * Grid().BaseRowHeight()) << "marked on the first visual lines";
    // The rest of the cell keeps the row's colours: the mark covers the text found only.
    EXPECT_LT(MarkPixels, Cell.width() * Grid().BaseRowHeight());
  }
}

// F3 and Enter go on from the last occurrence only while its row is still
// the selected one; once the user has moved (arrow keys, Go to Line), the
// step starts from the selected row.
TEST_F(MainWindowFind, AStepAfterMovingStartsFromTheSelectedRow) {
  CompareFiles();
  Form->mmFind->trigger();
  QTest::keyClicks(Form->FindBar->edtFindText, QStringLiteral("needle"));
  ASSERT_EQ(CountAfter(), QStringLiteral("1 of 4"));
  ASSERT_EQ(Grid().Row(), 2);
  const struct {
    const char* Name;
    std::function<void()> Move;
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    QString Count;
    int Row, Col;
  } Cases[] = {
      {"two rows down, F3: the left of row 4", [&] { Grid().setFocus(); Keys(Qt::Key_Down); Keys(Qt::Key_Down); },
       Qt::Key_F3, Qt::NoModifier, QStringLiteral("3 of 4"), 4, 1},
      {"Go to Line 1, Enter in the bar: row 2 again", [&] { Form->Workspace().GoToRow(1); Form->FindBar->edtFindText->setFocus(); },
       Qt::Key_Return, Qt::NoModifier, QStringLiteral("1 of 4"), 2, 1},
      {"one row down, Shift+F3: the last at or above row 3", [&] { Grid().setFocus(); Keys(Qt::Key_Down); },
       Qt::Key_F3, Qt::ShiftModifier, QStringLiteral("2 of 4"), 3, 2},
      {"staying, F3: the next one", [] {}, Qt::Key_F3, Qt::NoModifier, QStringLiteral("3 of 4"), 4, 1},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const QString Before = Form->FindBar->lblFindCount->text();
    Case.Move();
    Keys(Case.Key, Case.Modifiers);
    EXPECT_EQ(CountAfter(Before == Case.Count ? QString() : Before), Case.Count);
    EXPECT_EQ(Grid().Row(), Case.Row);
    EXPECT_EQ(Grid().FindMark().Row, Case.Row);
    EXPECT_EQ(Grid().FindMark().Col, Case.Col);
  }
}

// Whatever refills the rows (new settings, an edit, its undo, a language
// switch), the bar's count and mark are taken again for the rows on screen.
TEST_F(MainWindowFind, TheCountAndTheMarkFollowTheRows) {
  // A window with every language in its menu.
  struct TDeliveredLanguages {
    TDeliveredLanguages() { LoadTranslation(TranslationTableFileName()); }
    ~TDeliveredLanguages() { LoadTranslation(QStringLiteral("missing.dt")); }
  } Languages;
  Form.reset();
  MainWindow::SetUp();
  QApplication::setActiveWindow(Form.get());
  CompareFiles();
  Form->mmFind->trigger();
  QTest::keyClicks(Form->FindBar->edtFindText, QStringLiteral("needle"));
  ASSERT_EQ(CountAfter(), QStringLiteral("1 of 4"));
  Keys(Qt::Key_F3);
  ASSERT_EQ(CountAfter(QStringLiteral("1 of 4")), QStringLiteral("2 of 4"));
  Keys(Qt::Key_F3);
  ASSERT_EQ(CountAfter(QStringLiteral("2 of 4")), QStringLiteral("3 of 4"));  // the left of row 4
  const auto Settled = [&] {
    QElapsedTimer Started;
    Started.start();
    while ((Form->Workspace().IsRecomputePending() || Form->FindBar->Session().Busy()) && Started.elapsed() < 10000)
      QTest::qWait(5);
    QTest::qWait(20);
  };
  // Row 1's left line "alpha" made "needle", from the keyboard.
  const auto EditFirstLeftLine = [&] {
    QApplication::setActiveWindow(Form.get());
    Grid().setFocus();
    Grid().SetSelection(1, 1);
    Keys(Qt::Key_F2);
    QTest::keyClicks(Grid().CellEditor(), QStringLiteral("needle"));
    QTest::keyClick(Grid().CellEditor(), Qt::Key_Return);
  };
  const struct {
    const char* Name;
    std::function<void()> Change;
    QString Count;
  } Steps[] = {
      {"Settings, OK", [&] { UseSettingsDialog(*Form, [](TfrmSettings&) {}, true); }, QStringLiteral("3 of 4")},
      {"an edit adds one before the mark", EditFirstLeftLine, QStringLiteral("4 of 5")},
      {"its undo", [&] { Form->btnUndo->click(); }, QStringLiteral("3 of 4")},
      {"the bar closed, the edit again, the bar opened",
       [&] {
         Form->FindBar->Close();
         EditFirstLeftLine();
         Form->mmFind->trigger();
       },
       QStringLiteral("4 of 5")},
      {"a language switch", [&] { Form->mmLanguage->findChild<QAction*>(QStringLiteral("mmLanguage_de"))->trigger(); },
       QStringLiteral("4 von 5")},
  };
  for (const auto& Step : Steps) {
    SCOPED_TRACE(Step.Name);
    Step.Change();
    Settled();
    EXPECT_EQ(Form->FindBar->lblFindCount->text(), Step.Count);
    EXPECT_EQ(Grid().FindMark().Row, 4);
    EXPECT_EQ(Grid().FindMark().Col, 1);
    EXPECT_GT(Grid().FindMark().Length, 0);
  }
  Form.reset();
}

// A match far into a line long enough to scroll through itself (a 230 KB
// line is wrapped in segments, a 40 KB changed one is drawn whole) is
// scrolled into the view: its mark is painted.
TEST_F(MainWindowFind, AMatchDeepInALongLineIsScrolledIntoView) {
  for (const auto& [Name, Length, Changed] : {std::tuple{"230 KB equal line", 230000, false},
                                              std::tuple{"40 KB changed line", 40000, true}}) {
    SCOPED_TRACE(Name);
    QString Long;
    for (int I = 0; Long.size() < Length; ++I) Long += QStringLiteral("word%1 ").arg(I);
    Long.insert(int(Long.size() * 0.97), QStringLiteral("needle "));
    const QString Left = Dir.filePath(QStringLiteral("left.txt")), Right = Dir.filePath(QStringLiteral("right.txt"));
    Write(Left, QStringLiteral("alpha\n") + Long + QStringLiteral("\nbeta\n"));
    Write(Right, QStringLiteral("alpha\n") + (Changed ? QStringLiteral("x") : QString()) + Long + QStringLiteral("\nbeta\n"));
    ClickCompare(*Form, Left, Right);
    Settle();
    QApplication::setActiveWindow(Form.get());
    Form->mmFind->trigger();
    Form->FindBar->edtFindText->setText(QStringLiteral("needle"));
    Form->FindBar->chkFindRight->setChecked(false);
    ASSERT_EQ(CountAfter(), QStringLiteral("1 of 1"));
    ASSERT_EQ(Grid().FindMark().Row, 2);
    ASSERT_GT(Grid().RowHeight(2), 3 * Grid().viewport()->height()) << "the row is not taller than the view";
    QApplication::processEvents();
    const QImage Image = Grid().viewport()->grab().toImage();
    int MarkPixels = 0;
    for (int Y = 0; Y < Image.height(); ++Y)
      for (int X = 0; X < Image.width(); ++X)
        if (QColor(Image.pixel(X, Y)) == FindMarkColour()) ++MarkPixels;
    EXPECT_GT(MarkPixels, 20) << "the mark is out of view";
    Form->FindBar->Close();
    Form->FindBar->chkFindRight->setChecked(true);
  }
}

TEST_F(MainWindowFind, GoToLineInAndOutOfRange) {
  CompareFiles();
  Grid().setFocus();
  bool Checked = false, RightChosen = false;
  std::vector<TSeenMessage> Seen;
  // Right line 3 ("BETA needle") stands in row 3; left line 9 does not exist.
  QTimer Poll;
  QElapsedTimer Started;
  Started.start();
  QObject::connect(&Poll, &QTimer::timeout, [&] {
    if (!Form->frmGoToLine->isVisible()) {
      if (Started.elapsed() > 10000 && QApplication::activeModalWidget()) QApplication::activeModalWidget()->close();
      return;
    }
    Poll.stop();
    QApplication::setActiveWindow(Form->frmGoToLine);
    Keys(Qt::Key_9);
    {
      TMessageBoxAnswerer Answerer;
      Keys(Qt::Key_Return);
      Seen = Answerer.Seen();
    }
    Checked = Form->frmGoToLine->isVisible();  // still open for a correction
    QApplication::setActiveWindow(Form->frmGoToLine);  // the offscreen platform does not give it back
    Keys(Qt::Key_Backspace);
    Keys(Qt::Key_3);
    Keys(Qt::Key_Tab);    // to the sides
    Keys(Qt::Key_Right);  // the right one
    RightChosen = Form->frmGoToLine->rbRight->isChecked();
    Keys(Qt::Key_Return);
  });
  Poll.start(10);
  Keys(Qt::Key_G, Qt::ControlModifier);
  EXPECT_TRUE(Checked);
  EXPECT_TRUE(RightChosen);
  ASSERT_EQ(Seen.size(), 1u);
  EXPECT_EQ(Seen[0].Text, QStringLiteral("There is no line 9. Enter a number from 1 to 4."));
  EXPECT_EQ(Seen[0].Icon, QMessageBox::Warning);
  EXPECT_FALSE(Form->frmGoToLine->isVisible());
  EXPECT_EQ(Grid().Row(), 3);
  EXPECT_EQ(Form->focusWidget(), &Grid());  // the window's focus, once it is active again
}

}  // namespace
