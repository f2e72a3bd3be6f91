// The main window in a light and a dark theme, measured from its pictures:
// the text of every kind of row (and of the word-level highlight) stands out
// from its background at 7:1 or more, and every enabled icon of the toolbar
// and the arrow beside Load and Compare at 3:1 or more, each of its colours.
#include "DiffGrid.h"
#include "DiffGridModel.h"
#include "GridPainting.h"
#include "MainForm.h"
#include "RowAppearance.h"
#include "WindowTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

double RelativeLuminance(QRgb Pixel) {
  const auto Channel = [](int V) {
    const double C = V / 255.0;
    return C <= 0.03928 ? C / 12.92 : std::pow((C + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * Channel(qRed(Pixel)) + 0.7152 * Channel(qGreen(Pixel)) + 0.0722 * Channel(qBlue(Pixel));
}

double Contrast(QRgb A, QRgb B) {
  const double La = RelativeLuminance(A), Lb = RelativeLuminance(B);
  return (std::max(La, Lb) + 0.05) / (std::min(La, Lb) + 0.05);
}

QRgb Dominant(const QImage& Image, const QRect& Area) {
  QHash<QRgb, int> Counts;
  for (int Y = Area.top(); Y <= Area.bottom(); ++Y)
    for (int X = Area.left(); X <= Area.right(); ++X) ++Counts[Image.pixel(X, Y)];
  QRgb Best = 0;
  int BestCount = -1;
  for (auto It = Counts.cbegin(); It != Counts.cend(); ++It)
    if (It.value() > BestCount) Best = It.key(), BestCount = It.value();
  return Best;
}

// The strongest contrast of a pixel of Area against Background, among the
// pixels Include accepts.
template <typename F>
double StrongestContrast(const QImage& Image, const QRect& Area, QRgb Background, F Include) {
  double Best = 1;
  for (int Y = Area.top(); Y <= Area.bottom(); ++Y)
    for (int X = Area.left(); X <= Area.right(); ++X)
      if (Include(Image.pixel(X, Y))) Best = std::max(Best, Contrast(Image.pixel(X, Y), Background));
  return Best;
}

QPalette DarkPalette() {
  // Roughly Adwaita's dark colours.
  QPalette P(QColor(53, 53, 53));
  P.setColor(QPalette::Window, QColor(53, 53, 53));
  P.setColor(QPalette::WindowText, QColor(238, 238, 236));
  P.setColor(QPalette::Base, QColor(45, 45, 45));
  P.setColor(QPalette::Text, QColor(238, 238, 236));
  P.setColor(QPalette::Button, QColor(60, 60, 60));
  P.setColor(QPalette::ButtonText, QColor(238, 238, 236));
  P.setColor(QPalette::Mid, QColor(80, 80, 80));
  return P;
}

// A family of an icon's colours: its greys, its blues, its reds.
int ColourFamily(QRgb P) {
  const int Max = std::max({qRed(P), qGreen(P), qBlue(P)}), Min = std::min({qRed(P), qGreen(P), qBlue(P)});
  if (Max - Min < 40) return 0;
  return qBlue(P) >= qRed(P) ? 1 : 2;
}

QImage Picture(QWidget& Window, const char* Name) {
  QApplication::processEvents();
  const QImage Image = Window.grab().toImage().convertToFormat(QImage::Format_RGB32);
  QDir().mkpath(QStringLiteral(VELMARCH_SCREENSHOT_DIR));
  Image.save(QStringLiteral(VELMARCH_SCREENSHOT_DIR "/%1.png").arg(QLatin1String(Name)));
  return Image;
}

QRect InPicture(QWidget& Window, const QWidget& Widget, const QRect& Rect, qreal Ratio) {
  const QRect Logical(Widget.mapTo(&Window, Rect.topLeft()), Rect.size());
  return QRect(int(Logical.left() * Ratio), int(Logical.top() * Ratio), int(Logical.width() * Ratio),
               int(Logical.height() * Ratio));
}

void ExpectReadable(const QPalette& Palette, const char* Name) {
  const QPalette Saved = QApplication::palette();
  QApplication::setPalette(Palette);
  {
    TfrmMain Form;
    Form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
    SettleColumns(Form);
    // A pair with every kind of row.
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    const auto Put = [&Dir](const char* Name, const char* Text) {
      QFile File(Dir.filePath(QLatin1String(Name)));
      EXPECT_TRUE(File.open(QIODevice::WriteOnly));
      File.write(Text);
      return File.fileName();
    };
    const QString Left = Put("left.txt", "same first\nsame second\nonly in the left file\nsame third\n"
                                         "changed alpha beta gamma\nsame fourth\n");
    const QString Right = Put("right.txt", "same first\nsame second\nsame third\nchanged alpha BETA gamma\n"
                                           "same fourth\nonly in the right file\n");
    ASSERT_EQ(ClickCompare(Form, Left, Right).size(), 1u);
    SettleColumns(Form);
    TDiffGrid& Grid = *Form.grdDiff;
    Grid.SetSelection(Grid.RowCount() - 1, 1);  // the frame away from the rows measured
    Grid.SetTopRow(1);
    const QImage Image = Picture(Form, Name);
    const qreal Ratio = Form.devicePixelRatio();

    // Text on each kind of row, and on the highlight of a changed line.
    std::map<int, double> WorstByKind;
    double WorstHighlight = 100;
    TRowAppearance Appearance(Grid.Workspace());
    for (int Row = 1; Row < Grid.RowCount(); ++Row) {
      const TDiffItem* Item = Grid.Workspace().ItemForRow(Row);
      for (int Col = 1; Col <= 2 && Item; ++Col) {
        const QRect Cell = Grid.CellRect(Col, Row);
        const QString Text = Grid.Model()->CellText(Col, Row);
        if (Cell.isEmpty() || Cell.bottom() >= Grid.viewport()->height() || Text.trimmed().isEmpty()) continue;
        const QRect Area = InPicture(Form, *Grid.viewport(), Cell, Ratio).adjusted(3, 3, -3, -3);
        const TCellAppearance Look = Appearance.CellAppearance(Col, Row, Text);
        const QRgb Back = RowColour(Look.Background, Grid.palette()).rgb();
        const QRgb Shown = Dominant(Image, Area);
        const double Text_ = StrongestContrast(Image, Area, Shown, [](QRgb) { return true; });
        // A dark theme's difference rows are dark bands too.
        if (IsDarkPalette(Palette)) {
          EXPECT_LT(RelativeLuminance(Shown), 0.1) << Name << ": row " << Row << " is a pale band";
        }
        auto [It, New] = WorstByKind.emplace(int(Item->Kind), Text_);
        if (!New) It->second = std::min(It->second, Text_);
        if (Look.Highlighted && !Look.Ranges.empty()) {
          // The highlighted stretch: its pixels' box, measured against the highlight colour.
          const QRgb High = RowColour(Look.HighlightBack, Grid.palette()).rgb();
          QRect Box;
          for (int Y = Area.top(); Y <= Area.bottom(); ++Y)
            for (int X = Area.left(); X <= Area.right(); ++X)
              if (Image.pixel(X, Y) == High) Box |= QRect(X, Y, 1, 1);
          if (!Box.isEmpty())
            WorstHighlight = std::min(
                WorstHighlight, StrongestContrast(Image, Box, High, [Back](QRgb P) { return P != Back; }));
        }
      }
    }
    for (TDiffKind Kind : {dkEqual, dkLeftOnly, dkRightOnly, dkDifferent}) {
      ASSERT_TRUE(WorstByKind.count(int(Kind))) << Name << ": no row of kind " << int(Kind) << " in view";
      EXPECT_GE(WorstByKind[int(Kind)], 7.0) << Name << ": text on rows of kind " << int(Kind);
    }
    ASSERT_LT(WorstHighlight, 100) << Name << ": no highlight in view";
    EXPECT_GE(WorstHighlight, 7.0) << Name << ": text on the word-level highlight";

    // Every enabled icon: each family of its colours at 3:1 against its button.
    QList<QToolButton*> Buttons = Form.ToolBar1->findChildren<QToolButton*>();
    Buttons.push_back(Form.SpeedButton1);
    int Measured = 0;
    for (QToolButton* Button : Buttons) {
      if (!Button->isVisible() || !Button->isEnabled() || Button->icon().isNull()) continue;
      const QRect Area = InPicture(Form, *Button, Button->rect(), Ratio).adjusted(2, 2, -2, -2);
      const QRgb Back = Dominant(Image, Area);
      for (int Family = 0; Family < 3; ++Family) {
        const double Strongest = StrongestContrast(
            Image, Area, Back, [&](QRgb P) { return ColourFamily(P) == Family && Contrast(P, Back) >= 1.15; });
        if (Strongest > 1) {
          EXPECT_GE(Strongest, 3.0) << Name << ": " << Button->objectName().toStdString() << ", colour family "
                                    << Family;
        }
      }
      ++Measured;
    }
    EXPECT_GE(Measured, 8) << Name;
  }
  QApplication::setPalette(Saved);
}

}  // namespace

TEST(ThemeContrast, LightTheme) { ExpectReadable(QApplication::palette(), "theme-light"); }

TEST(ThemeContrast, DarkTheme) { ExpectReadable(DarkPalette(), "theme-dark"); }
