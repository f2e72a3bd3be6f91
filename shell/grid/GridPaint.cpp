// Painting: each visible cell through grdDiffDrawCell, the grid lines, and
// the selection frame around the selected row.
#include "DiffGrid.h"

#include "DiffGridModel.h"
#include "GridPainting.h"
#include "LongTextWrap.h"

#include <QPaintEvent>
#include <QPainter>

void TDiffGrid::paintEvent(QPaintEvent* Event) {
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

  auto PaintRow = [&](int R, int Y) {
    const int H = FRowHeights[std::size_t(R)];
    int X = 0;
    for (int C = 0; C < ColCount(); ++C) {
      const int W = FColWidths[std::size_t(C)];
      if (W <= 0) continue;
      const QRect Cell(X, Y, W, H);
      if (Cell.intersects(Dirty)) {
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

  int Y = DataAreaTop();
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
  const QColor Background = ToQColor(Look.Background, Pal);
  const QColor HighlightBack = ToQColor(Look.HighlightBack, Pal);
  Canvas.fillRect(Rect, Background);
  const QColor FontColour = ToQColor(FFontColor, Pal);
  const QColor CellText = ReadableTextColor(FontColour, Background);

  if (Look.Highlighted) {
    std::vector<int>* LineCounts =
        Text.size() >= LongTextChars ? &KeptLayout(ACol, ARow, Text, Rect.adjusted(2, 2, -2, -2)).LineCounts : nullptr;
    DrawHighlightedText(Canvas, Rect, Text, Look.Ranges, CellText, Background,
                        ReadableTextColor(FontColour, HighlightBack), HighlightBack, viewport()->height(), LineCounts);
  } else {
    DrawPlainCell(Canvas, Rect, VisiblePart(ACol, ARow, Look.DisplayText, Rect.adjusted(2, 2, -2, -2)), CellText,
                  Look.Badge, HighlightBack, ToQColor(clBlack, Pal));
  }

  if (FFindMark.Length > 0 && ARow == FFindMark.Row && ACol == FFindMark.Col)
    DrawFindMark(Canvas, Rect, Look.Highlighted ? Text : VisiblePart(ACol, ARow, Look.DisplayText, Rect.adjusted(2, 2, -2, -2)),
                 Look.Highlighted, FFindMark.Start, FFindMark.Length, CellText, viewport()->height());

  if (ARow == FRow) DrawRowFrame(Canvas, ACol, ARow, Rect);
}

void TDiffGrid::SetFindMark(const TFindMark& Mark) {
  const int Old = FFindMark.Row;
  FFindMark = Mark;
  InvalidateRowFrame(Old);
  InvalidateRowFrame(Mark.Row);
}

TDiffGrid::TKeptLayout& TDiffGrid::KeptLayout(int ACol, int ARow, const QString& Text, const QRect& Inner) {
  const int StopY = viewport()->height() - Inner.top();
  const std::int64_t Key = std::int64_t(ARow) * 4 + ACol;
  if (FKeptLayouts.size() > 256 && FKeptLayouts.find(Key) == FKeptLayouts.end()) FKeptLayouts.clear();
  TKeptLayout& Kept = FKeptLayouts[Key];
  const bool Same = Kept.Text.constData() == Text.constData() && Kept.Text.size() == Text.size();
  if (!Same || Kept.Width != Inner.width() || Kept.StopY != StopY || Kept.Font != font())
    Kept = TKeptLayout{Text, Inner.width(), StopY, font(), false, {}, {}};
  return Kept;
}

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
  Canvas.setPen(OldPen);
  Canvas.setBrush(OldBrush);
}

void TDiffGrid::InvalidateRowFrame(int ARow) {
  if (ARow < 0 || ARow >= int(FRowHeights.size())) return;
  const QRect First = CellRect(0, ARow);
  if (First.isNull()) return;  // scrolled out of view
  const QRect Last = CellRect(ColCount() - 1, ARow);
  viewport()->update(QRect(QPoint(First.left(), First.top()), QPoint(Last.right(), Last.bottom())));
}

void TDiffGrid::grdDiffSelectCell(int, int ARow) {
  if (ARow == FLastFramedRow) return;
  InvalidateRowFrame(FLastFramedRow);
  InvalidateRowFrame(ARow);
  FLastFramedRow = ARow;
}
