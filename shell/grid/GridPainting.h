#pragma once
// Drawing helpers of the result grid's cells: colour mapping, the wrapped
// drawing of changed cells with their highlighted runs, and the measurement
// of word-wrapped text that sizes the rows.

#include "Colors.h"
#include "InlineHighlights.h"
#include "RowAppearance.h"

#include <QColor>
#include <QFontMetrics>
#include <QPalette>
#include <QRect>
#include <QString>

#include <climits>
#include <memory>
#include <vector>

class QPainter;

// Plain colours are 0x00BBGGRR; the system colours come from the palette
// (window = Base, button face = Button, window text = Text).
QColor ToQColor(TColor Color, const QPalette& Palette);

// A dark theme: its window text is lighter than its window.
bool IsDarkPalette(const QPalette& Palette);

// A row or highlight colour as drawn on Palette: in a dark theme the four
// designed defaults become dark bands (the highlight a strong amber under
// dark text), each keeping the theme's light text at 7:1 or more; a colour
// the user chose stays as chosen.
QColor RowColour(TColor Color, const QPalette& Palette);

// Text over Background as drawn: Text itself where it stands out from the
// background, else a dark colour (a dark theme's light text over the pale
// colours of changed rows, say). Contrast is the ratio of relative
// luminances, at least 3:1 as for large text.
QColor ReadableTextColor(const QColor& Text, const QColor& Background);

// Blanks at which a changed cell's line may break.
inline bool IsBlank(QChar C) { return C == u'\t' || C == u' '; }

// Count := the number of characters from Pos that go on one visual line no
// wider than MaxWidth, breaking after a blank where a word would be cut.
// False when nothing is left from Pos.
bool FitTextToWidth(const QFontMetrics& Metrics, const QString& Text, int Pos, int MaxWidth, int& Count);

// The pen position while a changed cell is drawn run by run.
struct TTextPen {
  QPainter& Canvas;
  const QFontMetrics& Metrics;
  int X = 0;
  int Y = 0;
  int LineHeight = 0;
};

// Paints Run at the pen position on its background and advances the pen.
void DrawTextRun(TTextPen& Pen, const QString& Run, const QColor& TextColour, const QColor& BackColour);

// Paints a changed cell: background, then the text wrapped by FitTextToWidth
// with the Ranges drawn on HighlightBack. Uses the painter's font. No visual
// line is begun at or below the inner bottom edge, nor at or below StopY
// (the bottom of what can be seen).
// With LineCounts, the characters of each visual line are kept there the
// first time (empty) and taken from there the next (the same text, rectangle,
// font and StopY), so a repaint measures nothing.
void DrawHighlightedText(QPainter& Canvas, const QRect& Rect, const QString& Text, const THighlightRanges& Ranges,
                         const QColor& NormalText, const QColor& NormalBack, const QColor& HighlightText,
                         const QColor& HighlightBack, int StopY = INT_MAX, std::vector<int>* LineCounts = nullptr);

// Paints a plain cell's text word-wrapped (words never cut) inside Rect
// shrunk by 2, from the top-left, on the background already filled; with
// Badge, the "new" badge at the cell's top-right. Returns the height of the
// text as the painter laid it out (its visual lines times the line height).
// A long text is laid out only as far as StopY (the bottom of what can be
// seen, VisibleTextPart); the height returned then is that of the part laid out.
int DrawPlainCell(QPainter& Canvas, const QRect& Rect, const QString& Text, const QColor& TextColour, bool Badge,
                  const QColor& BadgeBack, const QColor& BadgeText, int StopY = INT_MAX);

// Marks Text[Start, Start + Length) of a cell already drawn: those
// characters drawn again, where the cell's wrapping put them (a changed
// cell's FitTextToWidth lines, else the platform's word wrap), in TextColour
// on the find mark's colour.
void DrawFindMark(QPainter& Canvas, const QRect& Rect, const QString& Text, bool ChangedCell, int Start, int Length,
                  const QColor& TextColour, int StopY = INT_MAX);
// The find mark's background.
QColor FindMarkColour();
// The top of the visual line that holds code unit Start of Text wrapped at
// Width in Font as DrawFindMark breaks it, from the top of the text.
int FindMarkLineTop(const QFont& Font, const QString& Text, bool ChangedCell, int Start, int Width);

// Height of Text word-wrapped (the platform's rule, words never cut) in a box
// Width pixels wide; the same rule the plain cells are drawn with.
int WrappedTextHeight(const QFontMetrics& Metrics, const QString& Text, int Width);

// The same measurement for many texts in one font: keeps the font's bounds
// so that text sure to fit on one line, or sure not to, is decided without
// laying it out twice.
class TWrappedTextMeasure {
 public:
  explicit TWrappedTextMeasure(const QFont& Font);
  int Height(const QString& Text, int Width) const;
  const QFontMetrics& Metrics() const { return FMetrics; }
  int LineHeight() const { return FLineHeight; }
  // The narrowest width from which Height(Text, Width) is one line without
  // any layout (INT_MAX when the text always goes to the wrapped layout).
  // Quick: from the length alone, in a fixed-pitch face (INT_MAX in
  // others); exact: from the text's advance, which costs one measurement. The row sizing keeps it to decide, after a
  // column changed width, which cells are still one line.
  int OneLineFrom(const QString& Text, bool Exact) const;
  struct TLatinAdvances;

 private:
  QFont FFont;
  QFontMetrics FMetrics;
  QFontMetricsF FExact;  // advances as the layout adds them up (fractional)
  int FLineHeight = 0;
  // Over the printable ASCII glyphs: the narrowest and widest advance, and
  // how far a glyph may reach right past its advance (the layout counts that
  // overhang of a line's last glyph against the width).
  double FMinAsciiAdvance = 0;
  double FMaxAsciiAdvance = 0;
  double FRightOverhang = 0;
  // Every printable ASCII glyph has the same advance (a fixed-pitch face):
  // then a text's advance is its length times that advance.
  bool FUniformAscii = false;
  // In such a face, the advances of the Latin letters, digits, signs and
  // blanks past ASCII that the face itself holds (no fallback face, so the
  // line keeps its height), shared by every measure of the same face; a
  // text of those and ASCII adds up its advances instead of a layout.
  std::shared_ptr<const TLatinAdvances> FLatin;
  // The bound of OneLineFrom for a text that is not plain ASCII (INT_MAX when none holds).
  int LatinOneLineFrom(const QString& Text) const;
};

// Base × 1.5, halves rounded to the even neighbour (19 -> 28, 21 -> 32).
int HeaderRowHeight(int BaseRowHeight);
