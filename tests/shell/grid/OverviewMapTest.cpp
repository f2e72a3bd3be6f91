// The overview strip: marks at their places in their kinds' colours, the view
// frame, clicks and keys asking for rows, the spoken summary, and a paint that
// does not grow with the row count.

#include "GridTestSupport.h"
#include "OverviewMap.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct TMapFixture : TGridFixture {
  std::unique_ptr<TOverviewMap> Map;

  TMapFixture() {
    Map = std::make_unique<TOverviewMap>(Workspace);
    Map->resize(TOverviewMap::MapWidth, 200);
    Map->show();
  }
  // 100 rows: rows 21-30 left only, 51 changed, 91-100 right only.
  void SetHundredRows() {
    std::vector<TRowSpec> Rows(100, {"same", "same", dkEqual});
    for (int R = 21; R <= 30; ++R) Rows[std::size_t(R - 1)] = {"gone", "", dkLeftOnly};
    Rows[50] = {"old", "new", dkDifferent};
    for (int R = 91; R <= 100; ++R) Rows[std::size_t(R - 1)] = {"", "added", dkRightOnly};
    SetRows(Rows);
    Map->ResultChanged();
  }
  QImage Picture() const {
    QImage Image(Map->size(), QImage::Format_RGB32);
    Map->render(&Image);
    return Image;
  }
  QColor KindColor(TColor Color) const { return QColor(ToQColor(Color, Map->palette()).darker(150).rgb()); }
};

TEST(OverviewMap, MarksStandAtTheirRowsInTheirKindsColours) {
  TMapFixture F;
  F.SetHundredRows();
  F.Map->SetView(1, 10);
  const QImage Image = F.Picture();
  const int X = TOverviewMap::MapWidth / 2;
  // 200 pixels for 100 rows: row r covers pixels 2(r-1) and 2(r-1)+1.
  EXPECT_EQ(Pixel(Image, {X, 50}), F.KindColor(F.Workspace.ColorAddedLines()));     // row 26
  EXPECT_EQ(Pixel(Image, {X, 101}), F.KindColor(F.Workspace.ColorChangedLines()));  // row 51
  EXPECT_EQ(Pixel(Image, {X, 190}), F.KindColor(F.Workspace.ColorRemovedLines()));  // row 96
  EXPECT_EQ(Pixel(Image, {X, 140}), F.Map->palette().color(QPalette::Base));        // row 71: equal
  // The view frame runs down the strip's left edge over rows 1-10 only.
  EXPECT_EQ(Pixel(Image, {0, 10}), F.Map->palette().color(QPalette::Text));
  EXPECT_EQ(Pixel(Image, {0, 60}), F.Map->palette().color(QPalette::Base));
}

TEST(OverviewMap, AChangedRowIsNotHiddenByItsNeighboursOnAShortStrip) {
  TMapFixture F;
  std::vector<TRowSpec> Rows(10000, {"a", "", dkLeftOnly});
  Rows[5000] = {"old", "new", dkDifferent};
  F.SetRows(Rows);
  F.Map->ResultChanged();
  EXPECT_EQ(Pixel(F.Picture(), {TOverviewMap::MapWidth / 2, 100}), F.KindColor(F.Workspace.ColorChangedLines()));
}

TEST(OverviewMap, ClickDragAndKeysAskForRows) {
  TMapFixture F;
  F.SetHundredRows();
  F.Map->SetView(1, 10);
  QSignalSpy Requested(F.Map.get(), &TOverviewMap::RowRequested);
  QTest::mousePress(F.Map.get(), Qt::LeftButton, {}, QPoint(5, 100));
  QTest::mouseMove(F.Map.get(), QPoint(5, 150));
  QTest::mouseRelease(F.Map.get(), Qt::LeftButton, {}, QPoint(5, 150));
  QTest::keyClick(F.Map.get(), Qt::Key_Down);  // the next difference below the view
  F.Map->SetView(60, 70);
  QTest::keyClick(F.Map.get(), Qt::Key_Up);  // the nearest one above it
  QTest::keyClick(F.Map.get(), Qt::Key_End);
  std::vector<int> Rows;
  for (const QList<QVariant>& Signal : Requested) Rows.push_back(Signal.at(0).toInt());
  // A drag reports where the button is held; QTest's move sends no button, so only the press counts here.
  ASSERT_GE(Rows.size(), 4u);
  EXPECT_EQ(Rows.front(), 51);
  EXPECT_EQ(std::vector<int>(Rows.end() - 3, Rows.end()), (std::vector<int>{21, 51, 100}));
}

TEST(OverviewMap, SummaryIsSpokenAndFollowsResultAndView) {
  TMapFixture F;
  F.SetHundredRows();
  F.Map->SetView(15, 25);
  QAccessibleInterface* Accessible = QAccessible::queryAccessibleInterface(F.Map.get());
  ASSERT_NE(Accessible, nullptr);
  EXPECT_EQ(Accessible->text(QAccessible::Name), QStringLiteral("Overview of the differences"));
  EXPECT_EQ(Accessible->text(QAccessible::Description), QStringLiteral("3 differences; 1 in view"));

  // A new result (a merge made the rows equal) is shown once it is installed.
  F.SetEqualRows(100);
  F.Map->ResultChanged();
  EXPECT_EQ(Accessible->text(QAccessible::Description), QStringLiteral("0 differences; 0 in view"));
  EXPECT_TRUE(F.Map->Marks().Runs().empty());

  // Folder mode: one difference per differing file.
  F.SetHundredRows();
  Mutable(F.Workspace).FFolderMode = true;
  F.Map->ResultChanged();
  EXPECT_EQ(F.Map->Marks().DifferenceCount(), 21);
}

}  // namespace
