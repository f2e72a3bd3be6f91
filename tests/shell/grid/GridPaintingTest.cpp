// Cell drawing helpers: line fitting, wrapped measurement, badge, colours.
#include "GridPainting.h"
#include "GridTestSupport.h"
#include "TestOs.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

QFont GridFont() { return QFont(QStringLiteral("Courier New"), 11); }

TEST(GridFont, CourierNewResolvesToAFixedPitchFace) {
  if (testos::UnderWine()) GTEST_SKIP() << "under Wine the offscreen platform has no fixed-pitch Courier New face (not yet examined)";
  const QFontInfo Info(GridFont());
  EXPECT_TRUE(Info.fixedPitch()) << Info.family().toStdString();
}

TEST(FitTextToWidth, BreaksAfterBlanksAndCutsWordsOnlyWhenNeeded) {
  const QFontMetrics Metrics(GridFont());
  struct TCase {
    const char16_t* Text;
    int Pos;
    int Fitting;  // characters from Pos that fit the width given to the call
    int Expected;
  };
  const TCase Cases[] = {
      {u"abcdef", 0, 6, 6},          // everything fits
      {u"abc def", 0, 5, 4},         // break after the blank, blank ends the line
      {u"abc def", 0, 4, 4},         // last fitting character is the blank
      {u"abc def", 0, 3, 3},         // first non-fitting character is the blank
      {u"abc def", 3, 3, 1},         // ...which then begins the next line alone
      {u"abcdefgh", 0, 3, 3},        // no blank: the word is cut
      {u"ab\tcdef", 0, 5, 3},        // TAB is a blank too
      {u"one two three", 4, 6, 4},   // from a later position
      {u"x", 0, 0, 1},               // nothing fits: one character anyway
  };
  for (const TCase& C : Cases) {
    const QString Text = QString::fromUtf16(C.Text);
    // Width of exactly the fitting characters; the next one does not fit.
    const int MaxWidth = C.Fitting == 0 ? 1 : Metrics.horizontalAdvance(Text.mid(C.Pos, C.Fitting));
    int Count = -1;
    ASSERT_TRUE(FitTextToWidth(Metrics, Text, C.Pos, MaxWidth, Count)) << Text.toStdString();
    EXPECT_EQ(Count, C.Expected) << Text.toStdString() << " from " << C.Pos;
  }
}

TEST(FitTextToWidth, NeverEndsALineInsideASurrogatePair) {
  const QFontMetrics Metrics(GridFont());
  const QString Text = QString::fromUtf16(u"ab\U0001F600cd\U00020000e");
  const int Full = Metrics.horizontalAdvance(Text);
  for (int Width = 1; Width <= Full + 2; ++Width) {
    int Count = 0;
    ASSERT_TRUE(FitTextToWidth(Metrics, Text, 0, Width, Count));
    ASSERT_GE(Count, 1);
    if (Count < Text.size()) {
      EXPECT_FALSE(Text[Count - 1].isHighSurrogate()) << "width " << Width;
    }
  }
}

TEST(FitTextToWidth, FailsWhenNothingIsLeft) {
  const QFontMetrics Metrics(GridFont());
  int Count = -1;
  EXPECT_FALSE(FitTextToWidth(Metrics, QStringLiteral("abc"), 3, 100, Count));
  EXPECT_FALSE(FitTextToWidth(Metrics, QString(), 0, 100, Count));
  EXPECT_FALSE(FitTextToWidth(Metrics, QStringLiteral("abc"), 7, 100, Count));
}

TEST(WrappedTextHeight, ShortcutsAgreeWithTheFullWrappedMeasurement) {
  const QFontMetrics Metrics(GridFont());
  const QString Long = QStringLiteral("int value = compute(first, second) + adjust(third); ").repeated(6);
  const QString Texts[] = {
      QStringLiteral("x"),
      QStringLiteral("    return Result;"),
      Long,
      QStringLiteral("w").repeated(120),  // one word wider than the box: not cut
      QStringLiteral("a\tb\tc\td").repeated(12),
      QString::fromUtf16(u"\u53d8\u66f4 ").repeated(40),
      QString::fromUtf16(u"caf\u00e9 cr\u00e8me ").repeated(10),
  };
  const TWrappedTextMeasure Measure(GridFont());
  for (const int Width : {40, 200, 428, 569, 2000}) {
    for (const QString& Text : Texts) {
      const int Full = Metrics.boundingRect(QRect(0, 0, Width, 1 << 20), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, Text)
                           .height();
      EXPECT_EQ(Measure.Height(Text, Width), Full) << Width << ": " << Text.left(30).toStdString();
    }
  }
  // Lengths around the point where a line stops fitting, with glyphs that
  // reach past their advance and with trailing blanks.
  const int Advance = Metrics.horizontalAdvance(QChar(u'x'));
  for (const int Width : {100, 428}) {
    for (int Len = Width / Advance - 2; Len <= Width / Advance + 2; ++Len) {
      for (const QString& Piece : {QStringLiteral("x"), QStringLiteral("f"), QStringLiteral("j"), QStringLiteral("_"),
                                   QStringLiteral("W"), QStringLiteral("ab ")}) {
        const QString Text = Piece.repeated(Len).left(Len);
        for (const QString& T : {Text, Text + QStringLiteral("  "), QStringLiteral("a ") + Text}) {
          const int Full =
              Metrics.boundingRect(QRect(0, 0, Width, 1 << 20), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, T)
                  .height();
          EXPECT_EQ(Measure.Height(T, Width), Full) << Width << ": '" << T.toStdString() << "'";
        }
      }
    }
  }
  EXPECT_EQ(Measure.Height(QString(), 100), 0);
  EXPECT_GE(Measure.Height(Long, 428), 3 * Metrics.height());
}

// A plain cell is drawn by the painter's word wrapping and its row is sized by
// TWrappedTextMeasure; both must break a text into the same visual lines, on
// a plain screen and at 200 %, for the grid's face and for proportional ones.
TEST(PlainCellAndRowMeasure, BreakTextIntoTheSameLinesAtRatioOneAndTwo) {
  const QFont Fonts[] = {GridFont(), QFont(QStringLiteral("Courier New"), 9), QFont(QStringLiteral("DejaVu Sans"), 10),
                         QFont(QStringLiteral("Liberation Serif"), 13)};
  const QString Texts[] = {
      QStringLiteral("        fprintf(stderr, \"usage: %s [limit]\\n\", argv[0]);"),
      QStringLiteral("    if (errno != 0 || end == text || *end != '\\0' || value < 0)"),
      QStringLiteral("alpha beta gamma delta"),
      QStringLiteral("trailing blanks   "),
      QStringLiteral("WWWW iiii WWWW iiii fff jjj"),
      QString::fromUtf16(u"caf\u00e9 cr\u00e8me br\u00fbl\u00e9e"),
      QStringLiteral("tab\tseparated\tcolumns"),
      QStringLiteral("oneverylongwordwithoutanyblank"),
  };
  int OneLine = 0, Wrapped = 0;
  for (const QFont& Font : Fonts) {
    const TWrappedTextMeasure Measure(Font);
    const QFontMetricsF Exact(Font);
    for (const QString& Text : Texts) {
      const int Natural = int(std::ceil(Exact.horizontalAdvance(Text)));
      for (const int Width : {Natural - 2, Natural - 1, Natural, Natural + 1, Natural + 2, Natural / 2}) {
        const int Expected = Measure.Height(Text, Width);
        (Expected == Measure.LineHeight() ? OneLine : Wrapped) += 1;
        for (const int Quick : {0, 1})
          if (Width >= Measure.OneLineFrom(Text, !Quick)) {
            EXPECT_EQ(Expected, Measure.LineHeight()) << "one-line bound, width " << Width << ": " << Text.toStdString();
          }
        for (const qreal Ratio : {1.0, 2.0}) {
          const QRect Cell(0, 0, Width + 4, 10 * Measure.LineHeight());
          const int Drawn = DrawnPlainTextHeight(Font, Cell, Text, Ratio);
          EXPECT_EQ(Drawn, Expected) << QFontInfo(Font).family().toStdString() << " " << Font.pointSize()
                                     << " pt, ratio " << Ratio << ", width " << Width << ": " << Text.toStdString();
        }
      }
    }
  }
  // The widths straddle the point where the texts start to wrap.
  EXPECT_GT(OneLine, 20);
  EXPECT_GT(Wrapped, 20);
}

// In the grid's fixed-pitch face, Latin text past ASCII that the face holds
// has a one-line bound from its advances (no layout); a mark, a soft hyphen,
// a tab or a character from a fallback face has none. Wherever the bound
// says one line, the painter draws one line at that width.
TEST(PlainCellAndRowMeasure, LatinTextInTheFixedPitchFaceIsBoundedWithoutALayout) {
  const QFont Font = GridFont();
  const QFontInfo Face(Font);
  // Where the grid's face resolves to no fixed-pitch face with these letters
  // (under Wine the suite has only the bare default fonts), nothing is bounded.
  if (!Face.fixedPitch() || !QFontMetrics(Font).inFont(QChar(0x00E9)))
    GTEST_SKIP() << "the grid's face here is " << Face.family().toStdString() << ", not a fixed-pitch face with Latin letters";
  const TWrappedTextMeasure Measure(Font);
  struct TCase {
    QString Text;
    bool Bounded;
  };
  const TCase Cases[] = {
      {QString::fromUtf16(u"café crème brûlée"), true},
      {QString::fromUtf16(u"Ångström Łódź Šťastný © ½"), true},
      {QString::fromUtf16(u"non breaking blanks"), true},
      {QString::fromUtf16(u"café with a combining accent"), false},
      {QString::fromUtf16(u"soft­hyphen"), false},
      {QString::fromUtf16(u"café	with a tab"), false},
      {QString::fromUtf16(u"café 变更"), false},
  };
  for (const TCase& Case : Cases) {
    const int From = Measure.OneLineFrom(Case.Text, false);
    EXPECT_EQ(From < INT_MAX, Case.Bounded) << Case.Text.toStdString();
    if (From == INT_MAX) continue;
    for (const int Width : {From - 1, From, From + 1, From + 40}) {
      const int Expected = Measure.Height(Case.Text, Width);
      if (Width >= From) {
        EXPECT_EQ(Expected, Measure.LineHeight()) << Width << ": " << Case.Text.toStdString();
      }
      for (const qreal Ratio : {1.0, 2.0}) {
        const QRect Cell(0, 0, Width + 4, 10 * Measure.LineHeight());
        EXPECT_EQ(DrawnPlainTextHeight(Font, Cell, Case.Text, Ratio), Expected)
            << "ratio " << Ratio << ", width " << Width << ": " << Case.Text.toStdString();
      }
    }
  }
}

TEST(HeaderRowHeight, OneAndAHalfBaseRowsHalvesToEven) {
  const std::pair<int, int> Cases[] = {{19, 28}, {21, 32}, {20, 30}, {22, 33}, {23, 34}, {25, 38}, {1, 2}, {0, 0}};
  for (const auto& [Base, Header] : Cases) EXPECT_EQ(HeaderRowHeight(Base), Header) << Base;
}

TEST(ToQColor, PlainColoursAreBgrAndSystemColoursComeFromThePalette) {
  QPalette Pal;
  Pal.setColor(QPalette::Base, QColor(1, 2, 3));
  Pal.setColor(QPalette::Button, QColor(4, 5, 6));
  Pal.setColor(QPalette::Text, QColor(7, 8, 9));
  EXPECT_EQ(ToQColor(clWindow, Pal), QColor(1, 2, 3));
  EXPECT_EQ(ToQColor(clBtnFace, Pal), QColor(4, 5, 6));
  EXPECT_EQ(ToQColor(clWindowText, Pal), QColor(7, 8, 9));
  EXPECT_EQ(ToQColor(0x0000FFFF, Pal), QColor(255, 255, 0));
  EXPECT_EQ(ToQColor(0x00FF0000, Pal), QColor(0, 0, 255));
  EXPECT_EQ(ToQColor(0x00123456, Pal), QColor(0x56, 0x34, 0x12));
}

TEST(DrawHighlightedText, WrapsAfterBlanksAndBeginsNoLineBelowTheInnerBottom) {
  const QFontMetrics Metrics(GridFont());
  const int Lh = Metrics.height();
  const int Cw = Metrics.horizontalAdvance(QChar(u'x'));
  // Room for 6 characters a line and for exactly two lines.
  const QRect Cell(0, 0, 6 * Cw + 4, 2 * Lh + 4);
  QImage Image(Cell.width() + 20, Cell.height() + 4 * Lh, QImage::Format_RGB32);
  Image.fill(Qt::white);
  const QColor Yellow(255, 255, 0), Back(200, 200, 255);
  {
    QPainter Canvas(&Image);
    Canvas.setFont(GridFont());
    // Lines: "aaaa " | "bbbb " | "cccc" (not begun: it would start at the inner bottom).
    DrawHighlightedText(Canvas, Cell, QStringLiteral("aaaa bbbb cccc"), {{5, 4}, {10, 4}}, Qt::black, Back, Qt::black,
                        Yellow);
  }
  const int Y1 = 2, Y2 = 2 + Lh;  // top pixel rows of the two visual lines
  EXPECT_EQ(QColor(Image.pixel(2, Y1)), Back);             // "aaaa" not highlighted
  EXPECT_EQ(QColor(Image.pixel(2, Y2)), Yellow);           // "bbbb" starts line 2
  EXPECT_EQ(QColor(Image.pixel(2 + 4 * Cw + 1, Y2)), Back);  // its trailing blank is not
  for (int Y = Cell.height(); Y < Image.height(); ++Y)
    for (int X = 0; X < Image.width(); ++X) ASSERT_EQ(QColor(Image.pixel(X, Y)), QColor(Qt::white)) << X << "," << Y;
}

TEST(DrawPlainCell, BadgeSitsAtTheTopRightWithBlackText) {
  QImage Image(300, 40, QImage::Format_RGB32);
  Image.fill(Qt::white);
  const QRect Cell(0, 0, 300, 40);
  {
    QPainter Canvas(&Image);
    Canvas.setFont(GridFont());
    DrawPlainCell(Canvas, Cell, QStringLiteral("src/a.cpp"), Qt::black, true, QColor(255, 255, 0), Qt::black);
  }
  const QFontMetrics Metrics(GridFont());
  const int W = Metrics.horizontalAdvance(QStringLiteral("new")) + 8;
  const QRect Badge(300 - 4 - W, 2, W, Metrics.height() + 4);
  // The badge's corners are filled, its middle holds black text.
  EXPECT_EQ(QColor(Image.pixel(Badge.topLeft())), QColor(255, 255, 0));
  EXPECT_EQ(QColor(Image.pixel(Badge.bottomRight())), QColor(255, 255, 0));
  int Dark = 0;
  for (int Y = Badge.top(); Y <= Badge.bottom(); ++Y)
    for (int X = Badge.left(); X <= Badge.right(); ++X)
      if (qGray(Image.pixel(X, Y)) < 80) ++Dark;
  EXPECT_GT(Dark, 10);
  // Nothing right of the badge and nothing below it.
  EXPECT_EQ(QColor(Image.pixel(Badge.right() + 2, Badge.top() + 2)), QColor(Qt::white));
  EXPECT_EQ(QColor(Image.pixel(Badge.left() + 2, Badge.bottom() + 2)), QColor(Qt::white));
}

}  // namespace
