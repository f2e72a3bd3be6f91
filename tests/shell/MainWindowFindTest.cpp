// Find and Go to Line in the main window, by keyboard alone: the bar's
// count and the row it selects, the mark in a wrapped long line, a text that
// is not there, Esc, and Go to Line in and out of range.
#include "DiffGrid.h"
#include "FindBar.h"
#include "GoToLineDialog.h"
#include "GridPainting.h"
#include "MainForm.h"
#include "WindowTestSupport.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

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
