// Painting: each visible cell through grdDiffDrawCell, the grid lines, and
// the selection frame around the selected row. Very long cell texts are
// drawn from their segmented wrap, only the lines in view.
#include "DiffGrid.h"

#include "DiffGridModel.h"
#include "GridColumns.h"
#include "GridPainting.h"
#include "LongTextWrap.h"
#include "Workspace.h"

#include <QFontMetrics>
#include <QMetaObject>
#include <QPaintEvent>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

// A paint first corrects the heights of the very long cells in view, then draws the data rows from
// the top row down and the header last. A cell's text length decides how it is drawn: directly,
// through a kept layout, or line by line from a segmented wrap. Both caches are keyed by row and
// column and recognise a text by its buffer, so repainting an unchanged cell costs no new
// wrapping. Corrected heights count at once for the rows below, while the scroll bar follows in a
// queued call. The selection frame is drawn in pieces by the cells of the row, so a change of
// selection or find mark has to repaint whole rows.
void TDiffGrid::paintEvent(QPaintEvent* Event) {
  // Must come before the rows are placed: it can change FRowHeights, from which the positions
  // below are computed.
  SettleSegmentedCellsInView();
  QPainter Canvas(viewport());
  // A painter takes the application's direction, not the widget's: under a
  // right-to-left language the cells would align their text to the right.
  Canvas.setLayoutDirection(layoutDirection());
  const QPalette& Pal = palette();
  const QRect Dirty = Event->rect();
  Canvas.fillRect(Dirty, Pal.color(QPalette::Base));
  Canvas.setFont(font());

  const int N = int(FRowHeights.size());
  if (N == 0) return;
  const int ViewHeight = viewport()->height();
  const QColor LineColour = Pal.color(QPalette::Mid);
  const int TotalWidth = ColLeft(ColCount());

  // Y is the row's top in viewport coordinates and may be negative. Hidden columns take neither
  // width nor grid line, as in ColLeft, so the painted cells agree with CellRect and hit testing.
  auto PaintRow = [&](int R, int Y) {
    const int H = FRowHeights[std::size_t(R)];
    int X = 0;
    for (int C = 0; C < ColCount(); ++C) {
      const int W = FColWidths[std::size_t(C)];
      if (W <= 0) continue;
      const QRect Cell(X, Y, W, H);
      if (Cell.intersects(Dirty)) {
        // The clip keeps a cell's text from running into its neighbours; it is lifted again
        // because the grid lines lie outside the cell.
        Canvas.setClipRect(Cell);
        grdDiffDrawCell(Canvas, C, R, Cell);
        Canvas.setClipping(false);
      }
      X += W;
      Canvas.fillRect(QRect(X, Y, GridLineWidth, RowPitch(R)), LineColour);  // vertical line
      X += GridLineWidth;
    }
    if (R == 0 || FShowHorzLines) Canvas.fillRect(QRect(0, Y + H, TotalWidth, GridLineWidth), LineColour);
  };

  // A top row scrolled partly through starts above the data area: with a header pitch of 21 and an
  // offset of 32, Y begins at -11. What reaches into the header band is covered when row 0 is
  // painted after the loop.
  int Y = DataAreaTop() - TopOffset();
  for (int R = FTopRow; R < N && Y < ViewHeight; ++R) {
    if (Y + RowPitch(R) > Dirty.top()) PaintRow(R, Y);
    Y += RowPitch(R);
  }
  PaintRow(0, 0);  // the header band stays on top
}

void TDiffGrid::grdDiffDrawCell(QPainter& Canvas, int ACol, int ARow, const QRect& Rect) {
  const QPalette& Pal = palette();
  const QColor WindowText = ToQColor(clWindowText, Pal);
  const QString Text = FModel->CellText(ACol, ARow);

  if (ARow == 0) {
    Canvas.fillRect(Rect, ToQColor(clBtnFace, Pal));
    QFont Bold = font();
    Bold.setBold(true);
    Canvas.setFont(Bold);
    Canvas.setPen(WindowText);
    Canvas.drawText(Rect.adjusted(2, 2, -2, -2), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, Text);
    Canvas.setFont(font());
    return;
  }

  const TCellAppearance Look = FAppearance.CellAppearance(ACol, ARow, Text);
  const QColor Background = RowColour(Look.Background, Pal);
  const QColor HighlightBack = RowColour(Look.HighlightBack, Pal);
  Canvas.fillRect(Rect, Background);
  const QColor FontColour = ToQColor(FFontColor, Pal);
  const QColor CellText = ReadableTextColor(FontColour, Background);

  const QString& Shown = Look.Highlighted ? Text : Look.DisplayText;
  if (Shown.size() >= SegmentedTextChars) {
    DrawSegmentedCell(Canvas, ACol, ARow, Rect, Shown, Look, {CellText, Background},
                      {ReadableTextColor(FontColour, HighlightBack), HighlightBack});
  } else if (Look.Highlighted) {
    std::vector<int>* LineCounts =
        Text.size() >= LongTextChars ? &KeptLayout(ACol, ARow, Text, Rect.adjusted(2, 2, -2, -2)).LineCounts : nullptr;
    DrawHighlightedText(Canvas, Rect, Text, Look.Ranges, CellText, Background,
                        ReadableTextColor(FontColour, HighlightBack), HighlightBack, viewport()->height(), LineCounts);
  } else {
    DrawPlainCell(Canvas, Rect, VisiblePart(ACol, ARow, Look.DisplayText, Rect.adjusted(2, 2, -2, -2)), CellText,
                  Look.Badge, HighlightBack, ToQColor(clBlack, Pal));
  }

  // The row's kind without colour: the line number cell carries diff's marks,
  // "<" for a line only in the left file, ">" only in the right, "|" changed.
  if (ACol == GridNumberColumn) DrawKindMark(Canvas, ARow, Rect, CellText);

  // (A very long cell draws its find mark with its lines, above.)
  if (FFindMark.Length > 0 && ARow == FFindMark.Row && ACol == FFindMark.Col && Shown.size() < SegmentedTextChars)
    DrawFindMark(Canvas, Rect, Look.Highlighted ? Text : VisiblePart(ACol, ARow, Look.DisplayText, Rect.adjusted(2, 2, -2, -2)),
                 Look.Highlighted, FFindMark.Start, FFindMark.Length, CellText, viewport()->height());

  if (ARow == FRow) DrawRowFrame(Canvas, ACol, ARow, Rect);
}

void TDiffGrid::DrawKindMark(QPainter& Canvas, int ARow, const QRect& Rect, const QColor& Colour) {
  const TDiffItem* Item = FWorkspace.ItemForRow(ARow);
  if (!Item || Item->Kind == dkEqual) return;
  const QChar Mark = Item->Kind == dkLeftOnly ? u'<' : Item->Kind == dkRightOnly ? u'>' : u'|';
  QFont Bold = font();
  Bold.setBold(true);
  Canvas.setFont(Bold);
  Canvas.setPen(Colour);
  // At the cell's far edge, beside the column of text; the line number keeps its place.
  const Qt::Alignment Far = layoutDirection() == Qt::RightToLeft ? Qt::AlignLeft : Qt::AlignRight;
  Canvas.drawText(Rect.adjusted(2, 2, -4, -2), Far | Qt::AlignTop | Qt::TextSingleLine, QString(Mark));
  Canvas.setFont(font());
}

// The old row is remembered before the assignment, since both the row losing the mark and the one
// gaining it need repainting. Rows out of range or out of view are ignored by InvalidateRowFrame.
void TDiffGrid::SetFindMark(const TFindMark& Mark) {
  const int Old = FFindMark.Row;
  FFindMark = Mark;
  InvalidateRowFrame(Old);
  InvalidateRowFrame(Mark.Row);
}

// Returns the cell's cache entry, emptied if text, width, font or StopY differ. StopY is the
// distance from the text's top to the view's bottom, so scrolling a cell also renews its entry.
// The reference is good only until a later call, which may clear the cache.
TDiffGrid::TKeptLayout& TDiffGrid::KeptLayout(int ACol, int ARow, const QString& Text, const QRect& Inner) {
  const int StopY = viewport()->height() - Inner.top();
  // Row 5, column 2 gives 22; keys stay distinct as long as column numbers are below 4.
  const std::int64_t Key = std::int64_t(ARow) * 4 + ACol;
  if (FKeptLayouts.size() > 256 && FKeptLayouts.find(Key) == FKeptLayouts.end()) FKeptLayouts.clear();
  TKeptLayout& Kept = FKeptLayouts[Key];
  // Comparing buffer address and size avoids reading a long text on each paint. The entry's own
  // copy shares the buffer and keeps it alive, so the address can't be reused for another text. An
  // equal text in a different buffer merely causes a rebuild.
  const bool Same = Kept.Text.constData() == Text.constData() && Kept.Text.size() == Text.size();
  if (!Same || Kept.Width != Inner.width() || Kept.StopY != StopY || Kept.Font != font())
    Kept = TKeptLayout{Text, Inner.width(), StopY, font(), false, {}, {}};
  return Kept;
}

// Finds or builds the wrap for a cell, with the same buffer comparison as KeptLayout. A later call
// may replace or clear wraps, so don't hold the reference across calls for other cells.
TSegmentedTextWrap& TDiffGrid::SegmentedWrap(int ACol, int ARow, const QString& Text, int Width) {
  const std::int64_t Key = std::int64_t(ARow) * 4 + ACol;
  auto It = FSegmentedWraps.find(Key);
  if (It != FSegmentedWraps.end()) {
    const TSegmentedTextWrap& Wrap = *It->second;
    if (Wrap.Text().constData() == Text.constData() && Wrap.Text().size() == Text.size() &&
        Wrap.Width() == std::max(Width, 1) && Wrap.Font() == font())
      return *It->second;
  }
  // Few rows this long share a view; each keeps a few segment layouts.
  if (It == FSegmentedWraps.end() && FSegmentedWraps.size() >= 16) FSegmentedWraps.clear();
  auto& Slot = FSegmentedWraps[Key];
  Slot = std::make_unique<TSegmentedTextWrap>(font(), Text, Width);
  return *Slot;
}

void TDiffGrid::SettleSegmentedCellsInView() {
  const int N = int(FRowHeights.size());
  if (N <= 1) return;
  const int ViewTop = DataAreaTop();
  const int ViewBottom = viewport()->height();
  bool Changed = false;
  // A view at the end stays at the end when the heights change.
  if (!FRowTopsValid) RebuildRowTops();
  const bool AtEnd = StepTop(FTopRow) + FTopSteps >= MaxScrollStep() && MaxScrollStep() > 0;
  std::int64_t Y = std::int64_t(DataAreaTop()) - TopOffset();
  for (int R = FTopRow; R < N && Y < ViewBottom; ++R) {
    for (int C = 1; C < ColCount(); ++C) {
      const int Width = FColWidths[std::size_t(C)] - 4;
      if (Width + 4 <= 0) continue;
      const QString Text = FModel->CellText(C, R);
      if (Text.size() < SegmentedTextChars) continue;
      TSegmentedTextWrap& Wrap = SegmentedWrap(C, R, Text, Width);
      const std::int64_t InnerTop = Y + 2;
      const std::int64_t First = std::max<std::int64_t>(0, (ViewTop - InnerTop) / Wrap.LineHeight());
      const std::int64_t Last = (ViewBottom - InnerTop) / Wrap.LineHeight();
      if (Last >= 0) Wrap.LayOutLines(First, Last);
    }
    if (FollowSegmentedHeights(R)) Changed = true;
    Y += RowPitch(R);
  }
  // The scroll range follows from the event loop, not from inside a paint.
  if (Changed)
    QMetaObject::invokeMethod(
        this,
        [this, AtEnd] {
          if (AtEnd) SetScrollStep(MaxScrollStep());
          UpdateScrollBar();
          viewport()->update();
        },
        Qt::QueuedConnection);
}

bool TDiffGrid::FollowSegmentedHeights(int Row) {
  if (FCellSizing.size() != std::size_t(RowCount() - 1) * std::size_t(ColCount() - 1)) return false;
  bool Changed = false;
  for (int C = 1; C < ColCount(); ++C) {
    const int Width = FColWidths[std::size_t(C)] - 4;
    if (Width + 4 <= 0) continue;
    const QString Text = FModel->CellText(C, Row);
    if (Text.size() < SegmentedTextChars) continue;
    TCellSizing& Cell = CellSizing(C, Row);
    if (Cell.Text.constData() != Text.constData() || Cell.Width != Width) continue;
    const int Height = int(std::min<qint64>(SegmentedWrap(C, Row, Text, Width).Height(), INT_MAX / 4));
    if (Cell.Height == Height) continue;
    Cell.Height = Height;
    Changed = true;
  }
  if (Changed) {
    MeasureRows(Row, Row + 1, TWrappedTextMeasure(font()), false);
    FRowTopsValid = false;
  }
  return Changed;
}

void TDiffGrid::ScrollFindMarkIntoView() {
  const int Row = FFindMark.Row, Col = FFindMark.Col;
  if (FFindMark.Length <= 0 || Row < 1 || Row >= int(FRowHeights.size()) || !IsGridPaneColumn(Col) || Col >= ColCount()) return;
  // Other rows scroll whole, and selecting the row brought it into view.
  if (ExtraSteps(Row) == 0) return;
  const int Width = FColWidths[std::size_t(Col)] - 4;
  if (Width <= 2) return;
  const QString Text = FModel->CellText(Col, Row);
  const TCellAppearance Look = FAppearance.CellAppearance(Col, Row, Text);
  const QString& Shown = Look.Highlighted ? Text : Look.DisplayText;
  // The top of the visual line that holds the text, from the cell's top.
  qint64 Top = 2;
  int LineHeight = QFontMetrics(font()).height();
  if (Shown.size() >= SegmentedTextChars) {
    TSegmentedTextWrap& Wrap = SegmentedWrap(Col, Row, Shown, Width);
    LineHeight = Wrap.LineHeight();
    // The lines the view will show around it are laid out first: a segment
    // above it whose estimated count the painting then made exact would
    // move the match away from where the view was put.
    const qint64 Around = VisibleDataHeight() / std::max(LineHeight, 1) + 1;
    qint64 Line = Wrap.LineOfPosition(FFindMark.Start);
    for (int Round = 0; Round < 8; ++Round) {
      Wrap.LayOutLines(std::max<qint64>(0, Line - Around), Line + Around);
      const qint64 Settled = Wrap.LineOfPosition(FFindMark.Start);
      if (Settled == Line) break;
      Line = Settled;
    }
    Top += Line * LineHeight;
    // Its segments are laid out now: the row's height counts their exact lines.
    FollowSegmentedHeights(Row);
  } else {
    Top += FindMarkLineTop(font(), Shown, Look.Highlighted, FFindMark.Start, Width);
  }
  // That line in the middle of the view, as far as the row can move through itself.
  const qint64 Offset = std::max<qint64>(0, Top - (VisibleDataHeight() - LineHeight) / 2);
  SetScrollStep(StepTop(Row) + std::min<qint64>(Offset / ScrollLinePixels(), ExtraSteps(Row)));
  UpdateScrollBar();
  viewport()->update();
}

// Turns the visible band of the cell into a range of line numbers, then draws that range one
// segment at a time.
void TDiffGrid::DrawSegmentedCell(QPainter& Canvas, int ACol, int ARow, const QRect& Rect, const QString& Text,
                                  const TCellAppearance& Look, const TRunColours& Normal, const TRunColours& Highlight) {
  const QRect Inner = Rect.adjusted(2, 2, -2, -2);
  if (Inner.width() <= 0 || Inner.height() <= 0) return;
  TSegmentedTextWrap& Wrap = SegmentedWrap(ACol, ARow, Text, Inner.width());
  const int LineHeight = Wrap.LineHeight();
  // Only the lines that reach into the view, and not below the cell.
  const int ViewTop = std::max(Inner.top(), DataAreaTop());
  const int ViewBottom = std::min(Inner.top() + Inner.height(), viewport()->height());  // exclusive
  if (ViewBottom <= ViewTop) return;
  const qint64 First = (qint64(ViewTop) - Inner.top()) / LineHeight;
  const qint64 Last = std::min(Wrap.LineCount() - 1, (qint64(ViewBottom) - 1 - Inner.top()) / LineHeight);
  if (Last < First) return;
  Wrap.LayOutLines(First, Last);
  // Segment by segment, through the segment's own layout: its lines in view,
  // with the ranges that reach into them drawn as highlighted runs.
  const QRectF Clip(Inner.left(), ViewTop, Inner.width(), ViewBottom - ViewTop);
  const THighlightRanges& Ranges = Look.Ranges;
  Canvas.setPen(Normal.Text);
  // The line count is checked again here because Last was computed before LayOutLines ran.
  for (qint64 K = First; K <= Last && K < Wrap.LineCount();) {
    const TSegmentedTextWrap::TLine Line = Wrap.Line(K);
    if (!Line.Layout) {
      ++K;
      continue;
    }
    const qint64 SegmentTop = K - Line.Index;
    const int SegmentStart = Line.Start - Line.Layout->lineAt(Line.Index).textStart();
    const qint64 LastHere = std::min<qint64>(Last, SegmentTop + Line.Layout->lineCount() - 1);
    QList<QTextLayout::FormatRange> Selections;
    if (Look.Highlighted) {
      const QTextLine End = Line.Layout->lineAt(int(LastHere - SegmentTop));
      const int From = Line.Start;
      const int To = SegmentStart + End.textStart() + End.textLength();
      // Skips the ranges that end at or before the first visible character. The binary search
      // needs the ranges in order with ascending ends; the 64-bit sum can't overflow.
      auto Range = std::lower_bound(Ranges.begin(), Ranges.end(), From, [](const THighlightRange& R, int Pos) {
        return std::int64_t(R.Start) + R.Len <= Pos;
      });
      for (; Range != Ranges.end() && Range->Start < To; ++Range) {
        const int A = std::max<int>(Range->Start, From);
        const int B = int(std::min<std::int64_t>(std::int64_t(Range->Start) + Range->Len, To));
        if (A >= B) continue;
        QTextLayout::FormatRange Selection;
        // Selections count from the segment's start. For visible text 2100 to 2400 in a segment
        // starting at 2000, a range at 2050 of length 100 is cut to 2100..2150 and becomes start
        // 100, length 50.
        Selection.start = A - SegmentStart;
        Selection.length = B - A;
        Selection.format.setBackground(Highlight.Back);
        Selection.format.setForeground(Highlight.Text);
        Selections.append(Selection);
      }
    }
    // The find mark over the highlights, on the characters it covers here.
    if (FFindMark.Length > 0 && ARow == FFindMark.Row && ACol == FFindMark.Col) {
      const QTextLine End = Line.Layout->lineAt(int(LastHere - SegmentTop));
      const int A = std::max(FFindMark.Start, Line.Start);
      const int B = std::min<qint64>(qint64(FFindMark.Start) + FFindMark.Length,
                                     SegmentStart + End.textStart() + End.textLength());
      if (A < B) {
        QTextLayout::FormatRange Mark;
        Mark.start = A - SegmentStart;
        Mark.length = B - A;
        Mark.format.setBackground(FindMarkColour());
        Mark.format.setForeground(ReadableTextColor(Normal.Text, FindMarkColour()));
        Selections.append(Mark);
      }
    }
    // The layout is positioned by its own first line, which may lie far above the view; Clip
    // limits drawing to the visible band.
    Line.Layout->draw(&Canvas, QPointF(Inner.left(), double(Inner.top() + SegmentTop * LineHeight)), Selections, Clip);
    K = LastHere + 1;
  }
}

// Cuts a long text to the part that can show, once per cache entry. The rectangle is moved to the
// origin because StopY is measured from the text's top.
QString TDiffGrid::VisiblePart(int ACol, int ARow, const QString& Text, const QRect& Inner) {
  if (Text.size() < LongTextChars) return Text;
  TKeptLayout& Kept = KeptLayout(ACol, ARow, Text, Inner);
  if (!Kept.HasPart) {
    Kept.Part = VisibleTextPart(font(), Text, QRect(0, 0, Inner.width(), Inner.height()), Kept.StopY);
    Kept.HasPart = true;
  }
  return Kept.Part;
}

void TDiffGrid::DrawRowFrame(QPainter& Canvas, int ACol, int ARow, const QRect& Rect) {
  if (ARow <= 0 || ARow >= RowCount() || ARow != FRow) return;
  // Edges in the platform's convention: right and bottom exclusive, the
  // rectangle shrunk by 1, the far lines one pixel inside.
  const int L = Rect.left() + 1;
  const int T = Rect.top() + 1;
  const int Rr = Rect.left() + Rect.width() - 2;
  const int B = Rect.top() + Rect.height() - 2;
  int FirstShown = 0;
  while (FirstShown < ColCount() - 1 && FColWidths[std::size_t(FirstShown)] <= 0) ++FirstShown;

  const QPen OldPen = Canvas.pen();
  const QBrush OldBrush = Canvas.brush();
  Canvas.setBrush(Qt::NoBrush);
  Canvas.setPen(QPen(ToQColor(clWindowText, palette()), 2));
  Canvas.drawLine(L, T, Rr, T);
  Canvas.drawLine(L, B, Rr, B);
  // With column 0 hidden the left edge goes to the first shown column, so
  // the frame stays closed.
  if (ACol == FirstShown) Canvas.drawLine(L, T, L, B);
  if (ACol == ColCount() - 1) Canvas.drawLine(Rr, T, Rr, B);
  // The current cell of the row (the one F2 and Enter edit, Left and Right
  // move) has a dotted frame of its own inside the row's frame.
  if (ACol == FCol && IsGridPaneColumn(ACol)) {
    QPen Dotted(ToQColor(clWindowText, palette()), 1, Qt::DotLine);
    Canvas.setPen(Dotted);
    Canvas.drawRect(QRect(QPoint(Rect.left() + 3, Rect.top() + 3), QPoint(Rect.left() + Rect.width() - 4, Rect.top() + Rect.height() - 4)));
  }
  Canvas.setPen(OldPen);
  Canvas.setBrush(OldBrush);
}

void TDiffGrid::InvalidateRowFrame(int ARow) {
  if (ARow < 0 || ARow >= int(FRowHeights.size())) return;
  const QRect First = CellRect(0, ARow);
  // A hidden column 0 has no width but still a height, so its rectangle isn't null and the row is
  // repainted.
  if (First.isNull()) return;  // scrolled out of view
  const QRect Last = CellRect(ColCount() - 1, ARow);
  viewport()->update(QRect(QPoint(First.left(), First.top()), QPoint(Last.right(), Last.bottom())));
}

// Repaints the row that loses the frame and the one that gains it. The column plays no part, since
// the frame spans the row.
void TDiffGrid::grdDiffSelectCell(int, int ARow) {
  if (ARow == FLastFramedRow) return;
  InvalidateRowFrame(FLastFramedRow);
  InvalidateRowFrame(ARow);
  FLastFramedRow = ARow;
}
