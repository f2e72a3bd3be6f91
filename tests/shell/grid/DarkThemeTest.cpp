// Cell text under a dark theme: the designed row colours turn into dark
// bands under the theme's light text; colours the user chose stay as chosen,
// and where they are pale their text is drawn dark (the theme's light text
// would vanish there).
#include "GridPainting.h"
#include "GridTestSupport.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

double Luminance(const QColor& C) { return 0.2126 * C.redF() + 0.7152 * C.greenF() + 0.0722 * C.blueF(); }

// The darkest and the lightest pixel inside a cell, away from its edges.
std::pair<double, double> DarkestAndLightest(const QImage& Image, const QRect& Cell) {
  double Darkest = 1, Lightest = 0;
  for (int Y = Cell.top() + 3; Y < Cell.bottom() - 2; ++Y)
    for (int X = Cell.left() + 3; X < Cell.right() - 2; ++X) {
      const double L = Luminance(Pixel(Image, X, Y));
      Darkest = std::min(Darkest, L);
      Lightest = std::max(Lightest, L);
    }
  return {Darkest, Lightest};
}

QPalette DarkPalette() {
  QPalette P;
  P.setColor(QPalette::Base, QColor(30, 30, 30));
  P.setColor(QPalette::Window, QColor(45, 45, 45));
  P.setColor(QPalette::Button, QColor(50, 50, 50));
  P.setColor(QPalette::Text, QColor(235, 235, 235));
  P.setColor(QPalette::WindowText, QColor(235, 235, 235));
  P.setColor(QPalette::Mid, QColor(80, 80, 80));
  return P;
}

}  // namespace

TEST(ReadableTextColor, KeepsTextThatStandsOutAndDarkensTextThatDoesNot) {
  const struct {
    const char* Name;
    QColor Text, Background, Expected;
  } Cases[] = {
      {"dark text on pale", Qt::black, QColor(0xFF, 0xF0, 0xE0), Qt::black},
      {"light text on dark", QColor(235, 235, 235), QColor(30, 30, 30), QColor(235, 235, 235)},
      {"light text on pale pink", QColor(235, 235, 235), QColor(0xFF, 0xE0, 0xE0), Qt::black},
      {"light text on yellow", QColor(235, 235, 235), QColor(0xFF, 0xFF, 0x00), Qt::black},
      {"chosen blue on pale", QColor(0, 0, 200), QColor(0xE0, 0xF0, 0xFF), QColor(0, 0, 200)},
      {"grey on grey stays: black would be no better", QColor(60, 60, 60), QColor(40, 40, 40), QColor(60, 60, 60)},
  };
  for (const auto& Case : Cases) EXPECT_EQ(ReadableTextColor(Case.Text, Case.Background), Case.Expected) << Case.Name;
}

TEST(DarkTheme, DesignedColoursTurnDarkChosenOnesStay) {
  const struct {
    TColor Color, Expected;
  } Cases[] = {
      {DefaultColorAddedLines, 0x005F3A1E},   {DefaultColorRemovedLines, 0x00143755},
      {DefaultColorChangedLines, 0x002D235A}, {DefaultColorDifferentTextInLine, 0x0000A0C8},
      {0x00CCFFCC, 0x00CCFFCC},  // chosen pale green
      {clWindow, clWindow},
  };
  for (const auto& Case : Cases) {
    EXPECT_EQ(RowColour(Case.Color, DarkPalette()), ToQColor(Case.Expected, DarkPalette())) << std::hex << Case.Color;
    EXPECT_EQ(RowColour(Case.Color, QPalette(Qt::white)), ToQColor(Case.Color, QPalette(Qt::white)))
        << "light theme " << std::hex << Case.Color;
  }
}

TEST(DarkTheme, DesignedRowsGoDarkUnderLightTextChosenPaleRowsTakeDarkText) {
  const QPalette Saved = QApplication::palette();
  QApplication::setPalette(DarkPalette());
  {
    TGridFixture F;
    F.SetRows({{"equal line text", "equal line text", dkEqual},
               {"alpha beta gamma", "alpha BETA gamma", dkDifferent},
               {"only on the left", "", dkLeftOnly}});
    F.Grid->SetSelection(3, 1);  // the frame stays off the rows looked at
    QImage Image = F.Render();
    for (const QRect& Cell : {F.Grid->CellRect(1, 1), F.Grid->CellRect(1, 2), F.Grid->CellRect(2, 2),
                              F.Grid->CellRect(1, 3)}) {
      const auto [Dark, Light] = DarkestAndLightest(Image, Cell);
      EXPECT_LT(Dark, 0.25);   // the dark band
      EXPECT_GT(Light, 0.8);   // the theme's light text
    }

    // A pale colour of the user's own: kept, its text drawn dark.
    F.Workspace.SetColorChangedLines(0x00CCFFCC);
    Image = F.Render();
    const QRect Changed = F.Grid->CellRect(1, 2);
    const auto [Dark, Light] = DarkestAndLightest(Image, Changed);
    EXPECT_GT(Light, 0.8);
    EXPECT_LT(Dark, 0.2);
    for (int Y = Changed.top() + 2; Y < Changed.bottom() - 1; ++Y)
      for (int X = Changed.left() + 2; X < Changed.right() - 1; ++X)
        ASSERT_NE(Pixel(Image, X, Y), QColor(235, 235, 235)) << X << "," << Y;
  }
  QApplication::setPalette(Saved);
}
