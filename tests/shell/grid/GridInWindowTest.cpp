// The grid inside the main window: after a comparison, the column-fitting
// timer and a resize, every row is as tall as its plain cells draw, on a
// screen at 100 % and at 200 % (the test runs once per screen).
#include "DiffGrid.h"
#include "DiffGridModel.h"
#include "GridTestSupport.h"
#include "MainForm.h"
#include "WindowTestSupport.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Paints every plain text cell the way the grid does, on an image at the
// grid's device pixel ratio, and checks that what the painter laid out
// fits the row (the text box is the cell shrunk by 2 on every side).
void ExpectEveryRowHoldsItsDrawnText(TDiffGrid& Grid, const char* When) {
  const qreal Ratio = Grid.devicePixelRatioF();
  int Wrapped = 0;
  for (int R = 1; R < Grid.RowCount(); ++R) {
    for (int C = 1; C <= 2; ++C) {
      const QString Text = Grid.Model()->CellText(C, R);
      if (Text.isEmpty()) continue;
      const QRect Cell(0, 0, Grid.ColWidth(C), 20 * Grid.BaseRowHeight());
      const int Drawn = DrawnPlainTextHeight(Grid.font(), Cell, Text, Ratio);
      Wrapped += Drawn > QFontMetrics(Grid.font()).height();
      EXPECT_LE(Drawn + 4, Grid.RowHeight(R)) << When << ", ratio " << Ratio << ", row " << R << " column " << C
                                              << " (" << Grid.ColWidth(C) << " px): " << Text.toStdString();
    }
  }
  EXPECT_GT(Wrapped, 0) << When;  // the fixture has lines that wrap
}

TEST(GridInWindow, RowsHoldTheirWrappedTextAfterTheColumnsAreFitted) {
  TfrmMain Form;
  Form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
  // The test runs the timer's steps itself; on a busy machine a real tick
  // could fit the columns before the width is read below.
  Form.Timer1->stop();
  ClickCompare(Form, FixturePath(QStringLiteral("left.c")), FixturePath(QStringLiteral("right.c")));
  ASSERT_GT(Form.grdDiff->RowCount(), 20);
  // The timer fits column 2 to the window after the comparison.
  const int Col2Before = Form.grdDiff->ColWidth(2);
  SettleColumns(Form);
  EXPECT_NE(Form.grdDiff->ColWidth(2), Col2Before);
  ExpectEveryRowHoldsItsDrawnText(*Form.grdDiff, "after fitting");

  for (const QSize Size : {QSize(760, 480), QSize(1000, 600), QSize(640, 480)}) {
    Form.resize(Size);
    QApplication::processEvents();
    SettleColumns(Form);
    ExpectEveryRowHoldsItsDrawnText(*Form.grdDiff, "after a resize");
  }
}

}  // namespace
