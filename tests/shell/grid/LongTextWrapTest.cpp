// Very long lines wrapped piece by piece: the same lines and height as the
// wrapped layout of the whole text, and the painter drawing only what can be seen.
#include "GridPainting.h"
#include "LongTextWrap.h"
#include "TestOs.h"

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <climits>

namespace {

// Words of 1 to 9 letters, now and then one longer than any cell, and runs of blanks.
QString LongText(int Chars, bool LongWords, quint32 Seed) {
  QRandomGenerator Rng(Seed);
  QString Text;
  while (Text.size() < Chars) {
    const int Len = LongWords && Rng.bounded(40) == 0 ? 150 + int(Rng.bounded(300)) : 1 + int(Rng.bounded(9));
    for (int K = 0; K < Len; ++K) Text += QChar(u'a' + char16_t(Rng.bounded(26)));
    Text += QString(Rng.bounded(10) == 0 ? 3 : 1, u' ');
    if (Rng.bounded(7) == 0) Text += QStringLiteral("(x, y);");
  }
  return Text;
}

std::vector<int> WholeLayoutStarts(const QFont& Font, const QString& Text, int Width) {
  QTextLayout Layout(Text, Font);
  QTextOption Option(Qt::AlignLeft | Qt::AlignTop);
  Option.setWrapMode(QTextOption::WordWrap);
  Layout.setTextOption(Option);
  std::vector<int> Starts;
  Layout.beginLayout();
  for (QTextLine Line = Layout.createLine(); Line.isValid(); Line = Layout.createLine()) {
    Line.setLineWidth(Width);
    Starts.push_back(Line.textStart());
  }
  Layout.endLayout();
  return Starts;
}

TEST(LongTextWrap, PiecesGiveTheLinesAndTheHeightOfTheWholeLayout) {
  if (testos::UnderWine()) GTEST_SKIP() << "under Wine the offscreen platform's fonts wrap this text otherwise (not yet examined)";
  const QFont Fonts[] = {QFont(QStringLiteral("Courier New"), 11), QFont(QStringLiteral("DejaVu Sans"), 9),
                         QFont(QStringLiteral("Courier New"), 24)};
  for (const QFont& Font : Fonts)
    for (const bool LongWords : {false, true})
      for (const int Width : {25, 197, 428}) {
        const QString Text = LongText(40000, LongWords, quint32(Width));
        const std::vector<int> Whole = WholeLayoutStarts(Font, Text, Width);
        ASSERT_EQ(WrappedLineStarts(Font, Text, Width), Whole) << Font.family().toStdString() << " " << Width;
        // Laid out in parts on the pool and joined: the same count.
        for (const int PartChars : {1500, 7000})
          EXPECT_EQ(WrappedLineCount(Font, Text, Width, PartChars), qint64(Whole.size()))
              << Font.family().toStdString() << " " << Width << " in parts of " << PartChars;
        const std::vector<int> First(Whole.begin(), Whole.begin() + 40);
        EXPECT_EQ(WrappedLineStarts(Font, Text, Width, 40), First);
        EXPECT_EQ(LongPlainTextHeight(Font, Text, Width), WrappedTextHeight(QFontMetrics(Font), Text, Width))
            << Font.family().toStdString() << " " << Width << (LongWords ? " long words" : "");
        // The row measurement takes the same way for long lines.
        EXPECT_EQ(TWrappedTextMeasure(Font).Height(Text, Width), WrappedTextHeight(QFontMetrics(Font), Text, Width));
      }
  EXPECT_TRUE(WrappedLineStarts(Fonts[0], QString(), 100).empty());
  // One word longer than any piece still moves on.
  const QString OneWord = QString(70000, u'w') + QStringLiteral(" tail");
  EXPECT_EQ(WrappedLineStarts(Fonts[0], OneWord, 100), WholeLayoutStarts(Fonts[0], OneWord, 100));
  EXPECT_EQ(WrappedLineCount(Fonts[0], OneWord, 100, 2000), qint64(WholeLayoutStarts(Fonts[0], OneWord, 100).size()));
  // Words all of one length: parts that may never meet the real line starts.
  const QString Even = QStringLiteral("abcd ").repeated(9000);
  for (const int Width : {40, 100, 333})
    EXPECT_EQ(WrappedLineCount(Fonts[0], Even, Width, 3000), qint64(WholeLayoutStarts(Fonts[0], Even, Width).size()));
}

TEST(LongTextWrap, APlainCellDrawsWhatCanBeSeenAsTheWholeTextWouldShowIt) {
  const QFont Font(QStringLiteral("Courier New"), 11);
  for (const bool Ascii : {true, false}) {
    QString Text = LongText(200000, true, 5);
    if (!Ascii) Text.replace(QStringLiteral("ab"), QString::fromUtf16(u"\u00e9\u53d8"));
    const QRect Cell(0, 30, 300, 1000000);  // a row far taller than the view
    const int StopY = 400;
    auto Draw = [&](int Stop) {
      QImage Image(300, StopY, QImage::Format_RGB32);
      Image.fill(Qt::white);
      QPainter Canvas(&Image);
      Canvas.setFont(Font);
      Canvas.setClipRect(QRect(0, 0, 300, StopY));
      DrawPlainCell(Canvas, Cell, Text, Qt::black, false, Qt::yellow, Qt::black, Stop);
      return Image;
    };
    EXPECT_EQ(Draw(StopY), Draw(INT_MAX)) << (Ascii ? "ASCII" : "other letters");
  }
}

TEST(LongTextWrap, AChangedCellRepaintedFromItsKeptLinesLooksTheSame) {
  const QFont Font(QStringLiteral("Courier New"), 11);
  const QString Text = LongText(100000, true, 9);
  const THighlightRanges Ranges{{3, 40}, {700, 9}, {5000, 300}};
  const QRect Cell(0, 10, 300, 900000);
  const int StopY = 400;
  auto Draw = [&](std::vector<int>* Counts) {
    QImage Image(300, StopY, QImage::Format_RGB32);
    Image.fill(Qt::white);
    QPainter Canvas(&Image);
    Canvas.setFont(Font);
    DrawHighlightedText(Canvas, Cell, Text, Ranges, Qt::black, Qt::white, Qt::black, Qt::yellow, StopY, Counts);
    return Image;
  };
  std::vector<int> Counts;
  const QImage Plain = Draw(nullptr);
  EXPECT_EQ(Draw(&Counts), Plain);
  EXPECT_EQ(int(Counts.size()), (StopY - 12 + QFontMetrics(Font).height() - 1) / QFontMetrics(Font).height());
  EXPECT_EQ(Draw(&Counts), Plain);  // from the kept lines
}

}  // namespace
