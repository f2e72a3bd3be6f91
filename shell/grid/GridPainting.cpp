#include "GridPainting.h"

#include "LongTextWrap.h"

#include <QFontInfo>
#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QRegion>
#include <QTextLayout>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

QColor ToQColor(TColor Color, const QPalette& Palette) {
  switch (Color) {
    case clWindow:
      return Palette.color(QPalette::Base);
    case clBtnFace:
      return Palette.color(QPalette::Button);
    case clWindowText:
      return Palette.color(QPalette::Text);
    default:
      break;
  }
  if (IsSystemColor(Color)) return Palette.color(QPalette::Text);
  return QColor(ColorRed(Color), ColorGreen(Color), ColorBlue(Color));
}

bool IsDarkPalette(const QPalette& Palette) {
  return Palette.color(QPalette::WindowText).lightness() > Palette.color(QPalette::Window).lightness();
}

QColor RowColour(TColor Color, const QPalette& Palette) {
  if (IsDarkPalette(Palette)) {
    switch (Color) {
      case DefaultColorAddedLines:
        return QColor(30, 58, 95);  // dark blue
      case DefaultColorRemovedLines:
        return QColor(85, 55, 20);  // dark orange
      case DefaultColorChangedLines:
        return QColor(90, 35, 45);  // dark red
      case DefaultColorDifferentTextInLine:
        return QColor(200, 160, 0);  // amber
      default:
        break;
    }
  }
  return ToQColor(Color, Palette);
}

namespace {

double RelativeLuminance(const QColor& Color) {
  const auto Channel = [](double C) { return C <= 0.03928 ? C / 12.92 : std::pow((C + 0.055) / 1.055, 2.4); };
  const QColor Rgb = Color.toRgb();
  return 0.2126 * Channel(Rgb.redF()) + 0.7152 * Channel(Rgb.greenF()) + 0.0722 * Channel(Rgb.blueF());
}

double ContrastRatio(const QColor& A, const QColor& B) {
  const double La = RelativeLuminance(A);
  const double Lb = RelativeLuminance(B);
  return (std::max(La, Lb) + 0.05) / (std::min(La, Lb) + 0.05);
}

}  // namespace

QColor ReadableTextColor(const QColor& Text, const QColor& Background) {
  constexpr double MinimumContrast = 3.0;
  if (ContrastRatio(Text, Background) >= MinimumContrast) return Text;
  // Only a pale background takes dark text; on a dark one the text stays.
  const QColor Dark(Qt::black);
  return ContrastRatio(Dark, Background) >= MinimumContrast ? Dark : Text;
}

namespace {

// A view of Text[Pos, Pos + Len) as a QString without copying; valid while
// Text lives and is not changed.
QString Slice(const QString& Text, int Pos, int Len) { return QString::fromRawData(Text.constData() + Pos, Len); }

int AdvanceOf(const QFontMetrics& Metrics, const QString& Text, int Pos, int Len) {
  return Len <= 0 ? 0 : Metrics.horizontalAdvance(Slice(Text, Pos, Len));
}

// The largest K <= Remaining with the width of Text[Pos, Pos + K) <= MaxWidth.
int FittingChars(const QFontMetrics& Metrics, const QString& Text, int Pos, int Remaining, int MaxWidth) {
  if (MaxWidth < 0) return 0;
  // Start from a guess at the average character width, then bracket the
  // answer by doubling and narrow it by bisection: few measurements of short
  // slices even on very long lines.
  const int Avg = std::max(1, Metrics.averageCharWidth());
  int Lo = 0;           // known to fit
  int Hi = Remaining + 1;  // known not to fit (or past the end)
  int Probe = std::clamp(MaxWidth / Avg, 1, Remaining);
  while (true) {
    if (AdvanceOf(Metrics, Text, Pos, Probe) <= MaxWidth) {
      Lo = Probe;
      if (Probe >= Remaining) return Remaining;
      Probe = std::min(Remaining, Probe * 2);
    } else {
      Hi = Probe;
      break;
    }
  }
  while (Hi - Lo > 1) {
    const int Mid = Lo + (Hi - Lo) / 2;
    if (AdvanceOf(Metrics, Text, Pos, Mid) <= MaxWidth)
      Lo = Mid;
    else
      Hi = Mid;
  }
  return Lo;
}

}  // namespace

bool FitTextToWidth(const QFontMetrics& Metrics, const QString& Text, int Pos, int MaxWidth, int& Count) {
  Count = 0;
  const int Remaining = int(Text.size()) - Pos;
  if (Pos < 0 || Remaining <= 0) return false;
  int Fit = FittingChars(Metrics, Text, Pos, Remaining, MaxWidth);
  // A surrogate pair stays whole on one line.
  if (Fit > 0 && Fit < Remaining && Text[Pos + Fit - 1].isHighSurrogate() && Text[Pos + Fit].isLowSurrogate())
    --Fit;
  if (Fit <= 0) {
    Count = 1;
  } else if (Fit >= Remaining) {
    Count = Remaining;
  } else if (!IsBlank(Text[Pos + Fit - 1]) && !IsBlank(Text[Pos + Fit])) {
    Count = Fit;
    for (int K = Fit - 1; K >= 0; --K) {
      if (IsBlank(Text[Pos + K])) {
        Count = K + 1;
        break;
      }
    }
  } else {
    Count = Fit;
  }
  Count = std::max(Count, 1);
  return true;
}

void DrawTextRun(TTextPen& Pen, const QString& Run, const QColor& TextColour, const QColor& BackColour) {
  const int W = Pen.Metrics.horizontalAdvance(Run);
  Pen.Canvas.fillRect(QRect(Pen.X, Pen.Y, W, Pen.LineHeight), BackColour);
  Pen.Canvas.setPen(TextColour);
  Pen.Canvas.drawText(QPoint(Pen.X, Pen.Y + Pen.Metrics.ascent()), Run);
  Pen.X += W;
}

void DrawHighlightedText(QPainter& Canvas, const QRect& Rect, const QString& Text, const THighlightRanges& Ranges,
                         const QColor& NormalText, const QColor& NormalBack, const QColor& HighlightText,
                         const QColor& HighlightBack, int StopY, std::vector<int>* LineCounts) {
  Canvas.fillRect(Rect, NormalBack);
  const QRect Inner = Rect.adjusted(2, 2, -2, -2);
  if (Text.isEmpty() || Inner.width() <= 2 || Inner.height() <= 2) return;

  const QFontMetrics Metrics(Canvas.font());
  int LineHeight = Metrics.height();
  if (LineHeight <= 0) LineHeight = 14;
  const int MaxWidth = Inner.width();
  const int InnerBottom = std::min(Inner.top() + Inner.height(), StopY);  // exclusive
  TTextPen Pen{Canvas, Metrics, Inner.left(), Inner.top(), LineHeight};
  const int Length = int(Text.size());
  int Pos = 0;
  const bool Known = LineCounts && !LineCounts->empty();
  std::size_t Line = 0;
  while (Pos < Length && Pen.Y < InnerBottom) {
    int Count = 0;
    if (Known) {
      if (Line >= LineCounts->size()) break;
      Count = (*LineCounts)[Line++];
    } else {
      if (!FitTextToWidth(Metrics, Text, Pos, MaxWidth, Count) || Count <= 0) break;
      if (LineCounts) LineCounts->push_back(Count);
    }
    Pen.X = Inner.left();
    const int SegStart = Pos;
    const int SegEnd = Pos + Count;
    int Cur = SegStart;
    for (const THighlightRange& R : Ranges) {
      const int A = std::max<int>(R.Start, SegStart);
      const int B = int(std::min<std::int64_t>(std::int64_t(R.Start) + R.Len, SegEnd));
      if (A < B) {
        if (Cur < A) DrawTextRun(Pen, Slice(Text, Cur, A - Cur), NormalText, NormalBack);
        DrawTextRun(Pen, Slice(Text, A, B - A), HighlightText, HighlightBack);
        Cur = B;
      }
      if (Cur >= SegEnd) break;
    }
    if (Cur < SegEnd) DrawTextRun(Pen, Slice(Text, Cur, SegEnd - Cur), NormalText, NormalBack);
    Pen.Y += LineHeight;
    Pos += Count;
  }
}

int DrawPlainCell(QPainter& Canvas, const QRect& Rect, const QString& Text, const QColor& TextColour, bool Badge,
                  const QColor& BadgeBack, const QColor& BadgeText, int StopY) {
  Canvas.setPen(TextColour);
  QRect Drawn;
  const QRect Inner = Rect.adjusted(2, 2, -2, -2);
  Canvas.drawText(Inner, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, VisibleTextPart(Canvas.font(), Text, Inner, StopY),
                  &Drawn);
  const int TextHeight = Text.isEmpty() ? 0 : Drawn.height();
  if (!Badge) return TextHeight;
  const QFontMetrics Metrics(Canvas.font());
  const QString Label = QStringLiteral("new");  // a fixed mark, not translated
  const int W = Metrics.horizontalAdvance(Label) + 8;
  const int Right = Rect.left() + Rect.width() - 4;  // exclusive
  const QRect BadgeRect(Right - W, Rect.top() + 2, W, Metrics.height() + 4);
  Canvas.fillRect(BadgeRect, BadgeBack);
  Canvas.setPen(BadgeText);
  Canvas.drawText(BadgeRect, Qt::AlignCenter | Qt::TextSingleLine, Label);
  return TextHeight;
}

namespace {

// Only printable ASCII: every glyph comes from the font itself (no fallback
// font, no tab stops, no line breaks), so width and height bounds hold.
bool IsPlainAscii(const QString& Text) { return IsPlainAsciiText(Text); }

}  // namespace

struct TWrappedTextMeasure::TLatinAdvances {
  // Latin-1 Supplement and Latin Extended-A and -B.
  static constexpr char16_t First = 0xA0, End = 0x250;
  float Advance[End - First];  // -1: not added up (not in the face, a mark, a control)
  double RightOverhang = 0;
};

namespace {

// The table of a face, built once per face and size and shared.
std::shared_ptr<const TWrappedTextMeasure::TLatinAdvances> LatinAdvancesOf(const QFont& Font, const QFontMetricsF& Exact,
                                                                          double AsciiAdvance) {
  using TTable = TWrappedTextMeasure::TLatinAdvances;
  static QMutex Lock;
  static QHash<QString, std::shared_ptr<const TTable>> Tables;
  const QString Key = Font.key() + QLatin1Char('|') + QString::number(Exact.height()) + QLatin1Char('|') +
                      QString::number(AsciiAdvance);
  const QMutexLocker Guard(&Lock);
  if (const auto Found = Tables.constFind(Key); Found != Tables.constEnd()) return *Found;
  auto Table = std::make_shared<TTable>();
  for (char16_t U = TTable::First; U < TTable::End; ++U) {
    const QChar C(U);
    const bool Usable = (C.isLetterOrNumber() || C.isPunct() || C.isSymbol() || C.category() == QChar::Separator_Space) &&
                        Exact.inFont(C);
    Table->Advance[U - TTable::First] = Usable ? float(Exact.horizontalAdvance(C)) : -1.0f;
    if (Usable) Table->RightOverhang = std::max(Table->RightOverhang, -Exact.rightBearing(C));
  }
  Tables.insert(Key, Table);
  return Table;
}

}  // namespace

int WrappedTextHeight(const QFontMetrics& Metrics, const QString& Text, int Width) {
  if (Text.isEmpty()) return 0;
  return Metrics
      .boundingRect(QRect(0, 0, std::max(Width, 0), INT_MAX / 4), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, Text)
      .height();
}

TWrappedTextMeasure::TWrappedTextMeasure(const QFont& Font) : FFont(Font), FMetrics(Font), FExact(Font) {
  FLineHeight = FMetrics.height();
  // Fractional figures: the painter lays text out with fractional advances
  // (a 9 pt face may advance 7.2 px a glyph), so rounded ones would
  // declare a line that the painter wraps to fit.
  FMinAsciiAdvance = FMaxAsciiAdvance = FExact.horizontalAdvance(QChar(u' '));
  FRightOverhang = std::max(0.0, -FExact.minRightBearing());
  for (char16_t U = 0x21; U <= 0x7E; ++U) {
    const double Advance = FExact.horizontalAdvance(QChar(U));
    FMinAsciiAdvance = std::min(FMinAsciiAdvance, Advance);
    FMaxAsciiAdvance = std::max(FMaxAsciiAdvance, Advance);
    FRightOverhang = std::max(FRightOverhang, -FExact.rightBearing(QChar(U)));
  }
  FUniformAscii = FMinAsciiAdvance == FMaxAsciiAdvance && QFontInfo(Font).fixedPitch();
  if (FUniformAscii) FLatin = LatinAdvancesOf(Font, FExact, FMaxAsciiAdvance);
}

int TWrappedTextMeasure::LatinOneLineFrom(const QString& Text) const {
  if (!FLatin || Text.isEmpty() || Text.size() >= LongTextChars) return INT_MAX;
  double Sum = 0;
  for (const QChar C : Text) {
    const char16_t U = C.unicode();
    if (U >= 0x20 && U <= 0x7E) {
      Sum += FMaxAsciiAdvance;
    } else if (U >= TLatinAdvances::First && U < TLatinAdvances::End && FLatin->Advance[U - TLatinAdvances::First] >= 0) {
      Sum += FLatin->Advance[U - TLatinAdvances::First];
    } else {
      return INT_MAX;
    }
  }
  return int(std::clamp(std::ceil(Sum + std::max(FRightOverhang, FLatin->RightOverhang)), 1.0, double(INT_MAX)));
}

int TWrappedTextMeasure::Height(const QString& Text, int Width) const {
  if (Text.isEmpty()) return 0;
  if (Width > 0 && FLatin && !IsPlainAscii(Text) && Width >= LatinOneLineFrom(Text)) return FLineHeight;
  // A very long text is wrapped in segments; its height is what the first
  // segment's layout makes of the whole (refined as more are laid out).
  if (Text.size() >= SegmentedTextChars)
    return int(std::min<qint64>(TSegmentedTextWrap(FFont, Text, Width).Height(), INT_MAX / 4));
  if (Width > 0 && IsPlainAscii(Text)) {
    // Every glyph comes from this font, so its bounds hold. Sure to fit:
    // one line. Sure not to fit (even at the narrowest advance, with a
    // margin for rounding): straight to the wrapped layout. In between the
    // real advance decides. OneLineFrom states the same tests as a width.
    const double Len = double(Text.size());
    if (FUniformAscii && Len * FMaxAsciiAdvance + FRightOverhang <= Width) return FLineHeight;
    if (Len * FMinAsciiAdvance - 1.0 <= Width && FExact.horizontalAdvance(Text) + FRightOverhang <= Width)
      return FLineHeight;
    // A long line (minified code, a wide CSV row) is wrapped piece by piece.
    if (Text.size() >= LongTextChars) return LongPlainTextHeight(FFont, Text, Width);
  }
  return WrappedTextHeight(FMetrics, Text, Width);
}

int TWrappedTextMeasure::OneLineFrom(const QString& Text, bool Exact) const {
  if (Text.isEmpty() || Text.size() >= SegmentedTextChars) return INT_MAX;
  if (!IsPlainAscii(Text)) return LatinOneLineFrom(Text);
  const double Len = double(Text.size());
  double From = FUniformAscii ? std::ceil(Len * FMaxAsciiAdvance + FRightOverhang) : double(INT_MAX);
  if (Exact) {
    const double ByAdvance = std::ceil(FExact.horizontalAdvance(Text) + FRightOverhang);
    const double ByNarrowest = std::ceil(Len * FMinAsciiAdvance - 1.0);
    From = std::min(From, std::max(ByAdvance, ByNarrowest));
  }
  return int(std::clamp(From, 1.0, double(INT_MAX)));
}

int HeaderRowHeight(int BaseRowHeight) {
  const int Twice = BaseRowHeight * 3;  // 2 × (Base × 1.5)
  int H = Twice / 2;
  if (Twice % 2 != 0 && H % 2 != 0) ++H;  // a half: go to the even neighbour
  return H;
}

QColor FindMarkColour() { return QColor(255, 150, 50); }

int FindMarkLineTop(const QFont& Font, const QString& Text, bool ChangedCell, int Start, int Width) {
  if (Start <= 0 || Start >= Text.size() || Width <= 2) return 0;
  const QFontMetrics Metrics(Font);
  if (ChangedCell) {
    const int LineHeight = Metrics.height() > 0 ? Metrics.height() : 14;
    int Pos = 0, Y = 0, Count = 0;
    while (FitTextToWidth(Metrics, Text, Pos, Width, Count) && Count > 0 && Pos + Count <= Start) {
      Pos += Count;
      Y += LineHeight;
    }
    return Y;
  }
  QString Laid = Text;
  Laid.replace(QLatin1Char('\n'), QChar::LineSeparator);
  QTextLayout Layout(Laid, Font);
  QTextOption Option(Qt::AlignLeft);
  Option.setWrapMode(QTextOption::WordWrap);
  Layout.setTextOption(Option);
  const qreal Leading = Metrics.leading();
  qreal Height = 0, Top = 0;
  Layout.beginLayout();
  for (QTextLine Line = Layout.createLine(); Line.isValid(); Line = Layout.createLine()) {
    Line.setLineWidth(Width);
    Height = std::ceil(Height + Leading);
    Top = Height;
    Height += Line.height();
    if (Line.textStart() + Line.textLength() > Start) break;
  }
  Layout.endLayout();
  return int(Top);
}

void DrawFindMark(QPainter& Canvas, const QRect& Rect, const QString& Text, bool ChangedCell, int Start, int Length,
                  const QColor& TextColour, int StopY) {
  const QRect Inner = Rect.adjusted(2, 2, -2, -2);
  const int End = Start + Length;
  if (Length <= 0 || Start < 0 || End > Text.size() || Inner.width() <= 2 || Inner.height() <= 2) return;
  const QFontMetrics Metrics(Canvas.font());
  const QColor MarkText = ReadableTextColor(TextColour, FindMarkColour());
  const int Bottom = std::min(Inner.top() + Inner.height(), StopY);
  Canvas.save();
  Canvas.setPen(MarkText);
  if (ChangedCell) {
    // The lines as DrawHighlightedText breaks them; the marked characters of
    // each drawn again on the mark.
    const int LineHeight = Metrics.height() > 0 ? Metrics.height() : 14;
    int Pos = 0, Y = Inner.top(), Count = 0;
    while (Pos < End && Y < Bottom && FitTextToWidth(Metrics, Text, Pos, Inner.width(), Count) && Count > 0) {
      const int A = std::max(Pos, Start), B = std::min(Pos + Count, End);
      if (A < B) {
        const int X = Inner.left() + AdvanceOf(Metrics, Text, Pos, A - Pos);
        const int W = AdvanceOf(Metrics, Text, A, B - A);
        Canvas.fillRect(QRect(X, Y, W, LineHeight), FindMarkColour());
        Canvas.drawText(QPoint(X, Y + Metrics.ascent()), Slice(Text, A, B - A));
      }
      Y += LineHeight;
      Pos += Count;
    }
  } else {
    // The platform's word wrap as the painter draws a plain cell: the marked
    // stretch of each line filled, and the layout drawn again inside it.
    QString Laid = Text;
    Laid.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout Layout(Laid, Canvas.font());
    QTextOption Option(Qt::AlignLeft);
    Option.setWrapMode(QTextOption::WordWrap);
    Layout.setTextOption(Option);
    const qreal Leading = Metrics.leading();
    qreal Height = 0;
    Layout.beginLayout();
    for (QTextLine Line = Layout.createLine(); Line.isValid(); Line = Layout.createLine()) {
      Line.setLineWidth(Inner.width());
      Height = std::ceil(Height + Leading);
      Line.setPosition(QPointF(0, Height));
      Height += Line.height();
      if (Inner.top() + Height >= Bottom || Line.textStart() + Line.textLength() >= End) break;
    }
    Layout.endLayout();
    QRegion Marked;
    for (int I = 0; I < Layout.lineCount(); ++I) {
      const QTextLine Line = Layout.lineAt(I);
      const int A = std::max(Line.textStart(), Start), B = std::min(Line.textStart() + Line.textLength(), End);
      if (A >= B) continue;
      const qreal X1 = Line.cursorToX(A), X2 = Line.cursorToX(B);
      Marked += QRectF(Inner.left() + std::min(X1, X2), Inner.top() + Line.y(), std::abs(X2 - X1), Line.height())
                    .toAlignedRect();
    }
    for (const QRect& Part : Marked) Canvas.fillRect(Part, FindMarkColour());
    Canvas.setClipRegion(Marked, Qt::IntersectClip);
    Layout.draw(&Canvas, Inner.topLeft());
  }
  Canvas.restore();
}
