// The main window's layout as a user meets it: designed size and place, the
// columns and the path row following the window and the column borders, the
// toolbar's buttons in order.
#include "DiffGrid.h"
#include "MainForm.h"
#include "TestOs.h"
#include "WindowTestSupport.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// On any screen the first window lies inside the work area, every control of
// its toolbar and path row on screen (also run on a 1024 x 768 screen, where
// the designed 1138 pixels do not fit).
TEST_F(MainWindow, FirstStartFitsTheScreensWorkArea) {
  const QRect WorkArea = Form->screen()->availableGeometry();
  EXPECT_TRUE(WorkArea.contains(Form->frameGeometry())) << WorkArea.width() << "x" << WorkArea.height();
  Settle();
  for (const QWidget* Control : {static_cast<QWidget*>(Form->btnBrowseRight), static_cast<QWidget*>(Form->cmbRight),
                                 static_cast<QWidget*>(Form->btnInfo)}) {
    const QRect OnScreen(Control->mapToGlobal(QPoint()), Control->size());
    EXPECT_TRUE(WorkArea.contains(OnScreen)) << Control->objectName().toStdString();
  }
}

TEST_F(MainWindow, FirstStartShowsTheDesignedWindowCentred) {
  EXPECT_EQ(Form->windowTitle(), QStringLiteral("Velmarch 2.3"));
  EXPECT_EQ(Form->width(), 1138);
  EXPECT_EQ(Form->height() - Form->menuBar()->height(), 606);
  const QRect WorkArea = Form->screen()->availableGeometry();
  EXPECT_LE(std::abs(Form->frameGeometry().center().x() - WorkArea.center().x()), 1);
  EXPECT_LE(std::abs(Form->frameGeometry().center().y() - WorkArea.center().y()), 1);

  Settle();
  EXPECT_EQ(Grid().width(), 1138);
  EXPECT_EQ(Grid().ColWidth(0), 100);
  EXPECT_EQ(Grid().ColWidth(1), 519);
  EXPECT_EQ(Grid().ColWidth(2), 1138 - 100 - 519);
  EXPECT_EQ(Form->lblStatus->text(), QStringLiteral("Ready."));
  EXPECT_TRUE(Form->Timer1->isActive());
  EXPECT_EQ(Form->Timer1->interval(), 100);

  // The getting-started panel covers the grid; the path row stays usable over it.
  EXPECT_TRUE(Form->Panel2->isVisible());
  EXPECT_EQ(Grid().height(), 1);
  EXPECT_EQ(Form->Panel2->geometry().bottom(), Form->ClientArea->rect().bottom());
  EXPECT_EQ(Form->lblGettingStarted->text(),
            QStringLiteral("Select 2 Files or 2 Folders\nThen click on \"Compare\""));
  for (QWidget* PathWidget : {static_cast<QWidget*>(Form->cmbLeft), static_cast<QWidget*>(Form->cmbRight),
                              static_cast<QWidget*>(Form->btnBrowseLeft), static_cast<QWidget*>(Form->btnBrowseRight)}) {
    EXPECT_TRUE(PathWidget->isVisible()) << PathWidget->objectName().toStdString();
    QWidget* Hit = Form->ClientArea->childAt(PathWidget->geometry().center());
    EXPECT_TRUE(Hit == PathWidget || PathWidget->isAncestorOf(Hit)) << PathWidget->objectName().toStdString();
  }
  EXPECT_EQ(Form->cmbLeft->x(), 110);
  EXPECT_TRUE(Form->StaticText1->isVisible());
  EXPECT_EQ(Form->StaticText1->text(), QStringLiteral("Files or Folders:"));
}

TEST_F(MainWindow, HiddenLineNumbersMoveThePathRowLeftAndHideTheLabel) {
  // A first column of width 0 is how hidden line numbers look to the layout. FormResize() is
  // called by hand because the window's own size does not change here.
  Grid().SetColWidth(0, 0);
  Form->FormResize();
  Settle();
  EXPECT_EQ(Form->cmbLeft->x(), 10);
  EXPECT_FALSE(Form->StaticText1->isVisible());
  // With nothing taken by the first column, each text column gets half of the full width: 1138 / 2
  // = 569.
  EXPECT_EQ(Grid().ColWidth(1), 569);

  Grid().SetColWidth(0, 120);
  Form->FormResize();
  Settle();
  EXPECT_EQ(Form->cmbLeft->x(), 130);
  EXPECT_TRUE(Form->StaticText1->isVisible());
}

// An odd free width is needed to get a tie: 1139 - 120 = 1019, and half of it is 509.5. That goes
// to the even neighbour 510, where cutting off the fraction would give 509.
TEST_F(MainWindow, ResizingHalvesTheFreeWidthWithHalvesToEven) {
  Grid().SetColWidth(0, 120);
  Form->resize(1139, Form->height());
  QApplication::processEvents();
  ASSERT_EQ(Grid().width(), 1139);
  EXPECT_EQ(Grid().ColWidth(1), 510);  // 509.5
  Settle();
  // Column 2 is the remainder, 509, not a second rounded half; two columns of 510 would be one
  // pixel too wide.
  EXPECT_EQ(Grid().ColWidth(2), 1139 - 120 - 510);
}

TEST_F(MainWindow, DraggingTheColumnBorderRefitsColumn2AndThePathRowWithinOneTick) {
  CompareFixtures();
  // With the panel still up the grid would be one pixel high and there would be no header border
  // to drag.
  ASSERT_FALSE(Form->Panel2->isVisible());
  const int Col0 = Grid().ColWidth(0);
  // After the comparison column 2 leaves room for the scroll bar.
  EXPECT_EQ(Grid().ColWidth(2), Grid().width() - Col0 - Grid().ColWidth(1) - 20);

  const QRect Header1 = Grid().CellRect(1, 0);
  ASSERT_FALSE(Header1.isEmpty());
  // The press lands just inside column 1's right edge, in the header row, where the border can be
  // gripped.
  const QPoint Border(Header1.right() - 1, Header1.center().y());
  QWidget* Viewport = Grid().viewport();
  QTest::mousePress(Viewport, Qt::LeftButton, Qt::NoModifier, Border);
  QTest::mouseMove(Viewport, Border - QPoint(150, 0));
  QTest::mouseRelease(Viewport, Qt::LeftButton, Qt::NoModifier, Border - QPoint(150, 0));
  const int Col1 = Grid().ColWidth(1);
  // The drag is 150 pixels; 10 are allowed for where the border was gripped. This has to be an
  // ASSERT, because the sums below would also hold if the border had not moved at all.
  ASSERT_LT(Col1, Header1.width() - 140);

  // One tick is run directly instead of waiting for the timer. For example, a grid 1138 wide with
  // columns of 100 and 369 must then get a column 2 of 1138 - 100 - 369 - 20 = 649.
  Form->Timer1Timer();
  const int Col2 = Grid().ColWidth(2);
  EXPECT_EQ(Col2, Grid().width() - Col0 - Col1 - 20);
  EXPECT_EQ(Form->cmbLeft->x(), Col0 + 10);
  EXPECT_EQ(Form->cmbLeft->width(), Col1 - Form->btnBrowseLeft->width() - 20);
  // QRect::right() is the last pixel inside the rectangle, so + 1 steps just past the box and + 2
  // is the gap. With the widths above, the left button ends 8 pixels before the border.
  EXPECT_EQ(Form->btnBrowseLeft->x(), Form->cmbLeft->geometry().right() + 1 + 2);
  EXPECT_EQ(Form->cmbRight->x(), Col0 + Col1 + 10);
  // The same sum with 50 instead of 20 makes the right button end 38 pixels before column 2's
  // right edge.
  EXPECT_EQ(Form->cmbRight->width(), Col2 - Form->btnBrowseRight->width() - 50);
  EXPECT_EQ(Form->btnBrowseRight->x(), Form->cmbRight->geometry().right() + 1 + 2);

  // The path row stands inside the grid's header band.
  EXPECT_GE(Form->cmbLeft->y(), Grid().y());
  EXPECT_LE(Form->cmbLeft->geometry().bottom(), Grid().y() + Grid().RowHeight(0) + 2);
}

// The window starts with the focus in the left path box (typing goes where
// it shows, not to the grid under the getting-started panel); Tab then walks
// the path row, "Load and Compare" and the grid.
TEST_F(MainWindow, TabWalksThePathRowFromLeftToRight) {
  QApplication::setActiveWindow(Form.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  EXPECT_TRUE(Form->cmbLeft->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == Form->cmbLeft)
      << QApplication::focusWidget()->objectName().toStdString();
  Form->cmbLeft->setFocus();
  const QWidget* Expected[] = {Form->btnBrowseLeft, Form->cmbRight, Form->btnBrowseRight, Form->btnCompare};
  for (const QWidget* Next : Expected) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    const QWidget* Focused = QApplication::focusWidget();
    ASSERT_NE(Focused, nullptr);
    EXPECT_TRUE(Focused == Next || Next->isAncestorOf(Focused))
        << Next->objectName().toStdString() << " expected, " << Focused->objectName().toStdString() << " has focus";
  }
  // The grid under the getting-started panel is passed by; after a comparison it comes next.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_FALSE(Grid().hasFocus());
  CompareFixtures();
  QApplication::setActiveWindow(Form.get());  // the summary box had it
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
  Form->btnCompare->setFocus();
  QTest::keyClick(Form->btnCompare, Qt::Key_Tab);
  EXPECT_TRUE(Grid().hasFocus());
}

// A screen reader names each path box by its side, empty or filled, not
// only by the path typed in it.
TEST_F(MainWindow, ThePathBoxesAreNamedByTheirSide) {
  const std::pair<QComboBox*, QString> Boxes[] = {{Form->cmbLeft, QStringLiteral("Left path")},
                                                  {Form->cmbRight, QStringLiteral("Right path")}};
  for (const QString& Typed : {QString(), QStringLiteral("/tmp/some folder/left.txt")}) {
    for (const auto& [Box, Side] : Boxes) {
      Box->setEditText(Typed);
      QAccessibleInterface* Readable = QAccessible::queryAccessibleInterface(Box);
      ASSERT_NE(Readable, nullptr);
      EXPECT_EQ(Readable->role(), QAccessible::ComboBox);
      EXPECT_EQ(Readable->text(QAccessible::Name), Side) << Typed.toStdString();
      EXPECT_EQ(Readable->text(QAccessible::Value), Typed);
      EXPECT_TRUE(Readable->state().editable);
      // The line edit typed into is the box's child.
      ASSERT_EQ(Readable->childCount(), 1);
      EXPECT_EQ(Readable->child(0)->object(), static_cast<QObject*>(Box->lineEdit()));
    }
  }
}

TEST_F(MainWindow, ToolbarHoldsItsButtonsInOrderWithImages) {
  const QStringList Expected = {
      "btnCompare",     "SpeedButton1",   "btnCancelCommand", "btnBackToFolder", "btnPrevDiff",           "btnNextDiff",
      "btnFirstDiff",   "btnLastDiff",    "btnLeftToRight",        "btnRightToLeft",
      "btnAllLeftDiffsToRight", "btnAllRightDiffsToLeft", "btnUndo", "btnSaveLeft",
      "btnSaveRight",   "btnSettings",    "btnInfo",
  };
  QStringList Names;
  QList<QToolButton*> Buttons;
  for (QAction* Action : Form->ToolBar1->actions()) {
    auto* Button = qobject_cast<QToolButton*>(Form->ToolBar1->widgetForAction(Action));
    if (!Button) continue;
    Names << Button->objectName();
    Buttons << Button;
  }
  EXPECT_EQ(Names, Expected);
  for (QToolButton* Button : Buttons) {
    EXPECT_FALSE(Button->icon().pixmap(QSize(24, 24)).isNull()) << Button->objectName().toStdString();
    EXPECT_TRUE(Button->autoRaise()) << Button->objectName().toStdString();
  }
  EXPECT_EQ(Form->btnNextDiff->toolTip(), QStringLiteral("Next Difference"));
  EXPECT_EQ(Form->btnCompare->toolTip(), QStringLiteral("Load and Compare"));
  EXPECT_EQ(Form->btnBrowseLeft->toolTip(), QStringLiteral("Set Left Text..."));
  EXPECT_EQ(Form->btnBrowseLeft->text(), QStringLiteral("..."));
  EXPECT_LT(Form->SpeedButton1->width(), Form->btnPrevDiff->width());

  // The label sits at the toolbar's right end.
  EXPECT_EQ(Form->Label1->text(), QStringLiteral("Double-click on a cell to start editing"));
  const QPoint LabelRight = Form->Label1->mapTo(Form->ToolBar1, QPoint(Form->Label1->width(), 0));
  EXPECT_GT(LabelRight.x(), Form->ToolBar1->width() - 40);
  EXPECT_GT(Form->Label1->x(), Form->btnInfo->geometry().right());
}

}  // namespace
