// The overview strip in the main window: it shows the compared files'
// differences, follows the grid's scrolling, and a click on it scrolls the grid.

#include "DiffGrid.h"
#include "MainForm.h"
#include "OverviewMap.h"
#include "WindowTestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

TEST_F(MainWindow, OverviewStripFollowsTheGridAndScrollsIt) {
  // 600 lines with two changes far apart: the grid shows only a part of them.
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  QByteArray Left, Right;
  for (int I = 1; I <= 600; ++I) {
    const QByteArray Line = "line " + QByteArray::number(I) + "\n";
    Left += Line;
    Right += (I == 20 || I == 500) ? "changed " + Line : Line;
  }
  for (const auto& [Name, Bytes] : {std::pair{"left.txt", Left}, std::pair{"right.txt", Right}}) {
    QFile File(Dir.filePath(QLatin1String(Name)));
    ASSERT_TRUE(File.open(QIODevice::WriteOnly) && File.write(Bytes) == Bytes.size());
  }
  ClickCompare(*Form, Dir.filePath("left.txt"), Dir.filePath("right.txt"));
  Settle();

  TOverviewMap& Map = *Form->OverviewMap;
  EXPECT_EQ(Map.Marks().DifferenceCount(), 2);
  EXPECT_EQ(Map.ViewFirstRow(), Grid().TopRow());
  EXPECT_EQ(Map.Summary(), QStringLiteral("2 differences; 1 in view"));

  // A click low on the strip brings row 500 into the middle of the view.
  QTest::mouseClick(&Map, Qt::LeftButton, {}, QPoint(Map.width() / 2, Map.height() * 499 / 600 + 1));
  const int Top = Grid().TopRow();
  EXPECT_LE(Top, 500);
  EXPECT_GE(Top + Grid().VisibleRowCount() - 1, 500);
  EXPECT_EQ(Map.ViewFirstRow(), Top);
  EXPECT_EQ(Map.Summary(), QStringLiteral("2 differences; 1 in view"));

  // Scrolling the grid moves the frame.
  Grid().SetTopRow(200);
  EXPECT_EQ(Map.ViewFirstRow(), 200);
  EXPECT_EQ(Map.Summary(), QStringLiteral("2 differences; 0 in view"));
}

}  // namespace
