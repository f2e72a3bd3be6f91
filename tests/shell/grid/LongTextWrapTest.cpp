// Very long lines wrapped piece by piece: the same lines and height as the
// wrapped layout of the whole text, and the painter drawing only what can be
// seen; lines too long for that wrapped in segments laid out only in view,
// and a grid row holding one read through to its end.
#include "GridPainting.h"
#include "GridTestSupport.h"
#include "LongTextWrap.h"
#include "TestOs.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTest>
#include <QTextLayout>
#include <QWheelEvent>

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

namespace {

// Text of about Chars code units from Alphabet (a surrogate pair counts as one pick).
QString FromAlphabet(const QString& Alphabet, int Chars, quint32 Seed) {
  QRandomGenerator Rng(Seed);
  QStringList Picks;
  for (int K = 0; K < Alphabet.size(); ++K) {
    if (Alphabet[K].isHighSurrogate() && K + 1 < Alphabet.size()) {
      Picks.append(Alphabet.mid(K, 2));
      ++K;
    } else {
      Picks.append(Alphabet.mid(K, 1));
    }
  }
  QString Text;
  Text.reserve(Chars + 2);
  while (Text.size() < Chars) {
    const QString& Pick = Picks[int(Rng.bounded(int(Picks.size())))];
    // A combining mark never begins the text.
    if (Text.isEmpty() && Pick[0].isMark()) continue;
    Text += Pick;
  }
  return Text;
}

struct TLongCase {
  const char* Name;
  QString Alphabet;
};

const TLongCase LongCases[] = {
    {"minified code without blanks", QStringLiteral("abcdefghijXYZ0123456789{}();,.=+-*/<>!&|:?[]")},
    {"letters without a break opportunity", QStringLiteral("abcdefghijklmnopqrstuvwxyz")},
    {"words and blanks", QStringLiteral("abcde  fghij")},
    {"CJK ideographs", QString::fromUtf16(u"\u53d8\u4e2d\u6587\u5b57\u8bcd")},
    {"combining marks", QString::fromUtf16(u"aeo\u0301\u0308\u0323")},
    {"surrogate pairs", QString::fromUtf16(u"x\U0001F600\U0001D49C\U00020000")},
    {"right to left", QString::fromUtf16(u"\u0627\u0644\u0639\u0631\u0628\u064a\u0629\u05d0\u05d1")},
};

// A visual line may not begin inside a character: not on the low half of a
// surrogate pair, not on a combining mark.
bool BeginsACharacter(const QString& Text, int Pos) {
  return Pos == 0 || (!Text[Pos].isLowSurrogate() && !Text[Pos].isMark());
}

}  // namespace

TEST(SegmentedTextWrap, LaysOutOnlyTheSegmentsInViewAndItsLinesCoverTheTextInOrder) {
  const QFont Font(QStringLiteral("Courier New"), 11);
  const int Width = 428;
  for (const TLongCase& Case : LongCases) {
    SCOPED_TRACE(Case.Name);
    const QString Text = FromAlphabet(Case.Alphabet, 400000, 3);
    TSegmentedTextWrap Wrap(Font, Text, Width);
    ASSERT_GE(Wrap.SegmentCount(), 20);
    // Made with its first segment laid out, nothing more.
    EXPECT_LE(Wrap.LaidOutChars(), qint64(TextSegmentChars) * 5 / 4);
    EXPECT_GT(Wrap.LineCount(), Wrap.SegmentCount());
    // A view in the middle and one at the end lay out a few segments each.
    for (const double Where : {0.5, 1.0}) {
      const qint64 Before = Wrap.LaidOutChars();
      const qint64 Line = std::min(Wrap.LineCount() - 1, qint64(double(Wrap.LineCount()) * Where));
      Wrap.LayOutLines(std::max<qint64>(0, Line - 40), Line);
      EXPECT_LE(Wrap.LaidOutChars() - Before, 3 * qint64(TextSegmentChars) * 5 / 4) << Where;
      // The last line ends with the text.
      if (Where == 1.0) {
        const TSegmentedTextWrap::TLine Last = Wrap.Line(Wrap.LineCount() - 1);
        EXPECT_NE(Last.Layout, nullptr);
        EXPECT_EQ(Last.Start + Last.Length, Text.size());
      }
    }
    // Laid out everywhere: the lines follow each other from the first
    // character to the last, none begins inside a character, and none is
    // wider than the cell unless it holds a single character.
    for (qint64 K = 0; K < Wrap.LineCount(); K += 500) Wrap.LayOutLines(K, K + 499);
    Wrap.LayOutLines(0, 0);
    for (int S = 0; S < Wrap.SegmentCount(); ++S) ASSERT_TRUE(Wrap.SegmentLaidOut(S)) << S;
    int Next = 0;
    int TooWide = 0, Broken = 0;
    for (qint64 K = 0; K < Wrap.LineCount(); ++K) {
      const TSegmentedTextWrap::TLine Line = Wrap.Line(K);
      ASSERT_EQ(Line.Start, Next) << "line " << K;
      ASSERT_GT(Line.Length, 0) << "line " << K;
      Broken += !BeginsACharacter(Text, Line.Start);
      const QTextLine TextLine = Line.Layout->lineAt(Line.Index);
      // (Shaping at a break may add a fraction of a pixel.)
      TooWide += TextLine.naturalTextWidth() > Width + 2 && Line.Length > 2;
      Next = Line.Start + Line.Length;
    }
    EXPECT_EQ(Next, Text.size());
    EXPECT_EQ(Broken, 0);
    EXPECT_EQ(TooWide, 0);
  }
}

TEST(SegmentedTextWrap, ARowMeasuresAsTheWrapCountsAndALaterLayoutNeverMovesTheLinesBefore) {
  const QFont Font(QStringLiteral("Courier New"), 11);
  const QString Text = FromAlphabet(LongCases[0].Alphabet, 300000, 8);
  TSegmentedTextWrap Wrap(Font, Text, 300);
  // The row measurement takes the wrap's count.
  EXPECT_EQ(TWrappedTextMeasure(Font).Height(Text, 300), Wrap.Height());
  EXPECT_EQ(Wrap.Height(), Wrap.LineCount() * QFontMetrics(Font).height());
  // Laying out the lines of the middle changes the count of their own
  // segments only: the lines before them stay where they were.
  const qint64 Probe = Wrap.LineCount() / 3;
  const TSegmentedTextWrap::TLine Early = Wrap.Line(Probe / 4);
  Wrap.LayOutLines(Probe, Probe + 30);
  const TSegmentedTextWrap::TLine Again = Wrap.Line(Probe / 4);
  EXPECT_EQ(Again.Start, Early.Start);
  EXPECT_EQ(Again.Length, Early.Length);
}

namespace {

// Pixels of text (dark on the pale row colours) in the band [Top, Top + Height) of column Col.
int TextPixels(const QImage& Image, const QRect& Cell, int Top, int Height) {
  int Dark = 0;
  for (int Y = std::max(0, Top); Y < std::min(Image.height(), Top + Height); ++Y)
    for (int X = Cell.left() + 2; X < Cell.left() + Cell.width() - 2; ++X) Dark += QColor(Image.pixel(X, Y)).lightness() < 110;
  return Dark;
}

}  // namespace

TEST(DiffGrid, ARowWithAVeryLongLineIsReadToItsEndAndPaintsItsFirstAndLastLines) {
  struct TCase {
    const char* Name;
    QString Alphabet;
    TDiffKind Kind;
  } const Cases[] = {{"blank-free code, changed", LongCases[0].Alphabet, dkDifferent},
                     {"CJK and surrogate pairs, equal", QString::fromUtf16(u"\u53d8\u4e2d\U0001F600\u6587\U00020000"), dkEqual}};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const QString Left = FromAlphabet(Case.Alphabet, 300000, 4);
    QString Right = Left;
    if (Case.Kind == dkDifferent) Right.replace(150000, 3, QStringLiteral("XYZ"));
    TGridFixture F(1200, 300);
    F.SetRows({{"before", "before", dkEqual}, {Left, Right, Case.Kind}, {"after", "after", dkEqual}});
    QScrollBar* Bar = F.Grid->verticalScrollBar();
    const int LineHeight = QFontMetrics(F.Grid->font()).height();
    // The long row scrolls line by line: many more steps than rows.
    EXPECT_GT(Bar->maximum(), 1000);
    F.Grid->SetSelection(2, 1);
    ASSERT_EQ(F.Grid->TopRow(), 2);
    EXPECT_EQ(F.Grid->TopOffset(), 0);
    const QRect First = F.Grid->CellRect(1, 2);
    QImage Image = F.Render();
    EXPECT_GT(TextPixels(Image, First, First.top() + 2, LineHeight), 20);
    EXPECT_GT(TextPixels(F.Render(), F.Grid->CellRect(2, 2), First.top() + 2, LineHeight), 20);
    // A find mark on its first characters is drawn there, with the lines.
    auto MarkPixels = [&](const QImage& Shot, const QRect& Cell, int Top, int Height) {
      int Marked = 0;
      for (int Y = Top; Y < Top + Height; ++Y)
        for (int X = Cell.left() + 2; X < Cell.left() + Cell.width() - 2; ++X)
          Marked += QColor(Shot.pixel(X, Y)) == FindMarkColour();
      return Marked;
    };
    F.Grid->SetFindMark({2, 1, 0, 5});
    EXPECT_GT(MarkPixels(F.Render(), First, First.top() + 2, LineHeight), 20);
    // (A taller fallback font's line may reach a few pixels into the next.)
    EXPECT_EQ(MarkPixels(F.Render(), First, First.top() + 2 + LineHeight + LineHeight / 2, LineHeight / 2), 0);
    F.Grid->SetFindMark({});

    // Down and Page Down move through the selected row, not past it.
    QTest::keyClick(F.Grid.get(), Qt::Key_Down);
    EXPECT_EQ(F.Grid->Row(), 2);
    EXPECT_EQ(F.Grid->TopOffset(), LineHeight);
    QTest::keyClick(F.Grid.get(), Qt::Key_PageDown);
    EXPECT_EQ(F.Grid->Row(), 2);
    EXPECT_GT(F.Grid->TopOffset(), 5 * LineHeight);
    QTest::keyClick(F.Grid.get(), Qt::Key_Up);
    EXPECT_EQ(F.Grid->Row(), 2);

    // The end of the scroll bar shows the row's end: painting lays out the
    // last segments, the height follows what they hold (queued), and the
    // view stays at the end, with the next row below the row's last line.
    Bar->setValue(Bar->maximum());
    for (int Round = 0; Round < 20; ++Round) {
      F.Render();
      QCoreApplication::processEvents();
    }
    EXPECT_EQ(Bar->value(), Bar->maximum());
    Image = F.Render();
    const QRect Cell = F.Grid->CellRect(1, 2);
    ASSERT_FALSE(Cell.isNull());
    EXPECT_LE(Cell.top() + Cell.height(), F.Grid->viewport()->height());
    EXPECT_FALSE(F.Grid->CellRect(1, 3).isNull());
    EXPECT_EQ((F.Grid->RowHeight(2) - 4) % LineHeight, 0);
    const int LastLineTop = Cell.top() + Cell.height() - 2 - LineHeight;
    EXPECT_GT(TextPixels(Image, Cell, LastLineTop, LineHeight), 5);
    EXPECT_GT(TextPixels(Image, Cell, LastLineTop - LineHeight, LineHeight), 20);
    const QRect After = F.Grid->CellRect(1, 3);
    EXPECT_GT(TextPixels(Image, After, After.top(), After.height()), 5);

    // A wheel notch at the row's end moves the selection on.
    QWheelEvent Wheel(QPointF(300, 100), QPointF(300, 100), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(F.Grid->viewport(), &Wheel);
    EXPECT_EQ(F.Grid->Row(), 3);
  }
}
