#include "LongTextWrap.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <algorithm>
#include <climits>
#include <cmath>

bool IsPlainAsciiText(const QString& Text) {
  for (QChar C : Text) {
    const char16_t U = C.unicode();
    if (U < 0x20 || U > 0x7E) return false;
  }
  return true;
}

namespace {

// Appends to Starts the starts (offsets into Text) of the lines of
// Text[From, To) laid out with its first line at From.
// LineHeight := the height of a line there, as the wrapped layout counts it (rounded up).
void LayOutPiece(const QFont& Font, const QString& Text, int From, int To, int Width, std::vector<int>& Starts,
                 double* LineHeight = nullptr) {
  const QString Piece = QString::fromRawData(Text.constData() + From, To - From);
  QTextLayout Layout(Piece, Font);
  QTextOption Option(Qt::AlignLeft | Qt::AlignTop);
  Option.setWrapMode(QTextOption::WordWrap);
  Layout.setTextOption(Option);
  Layout.beginLayout();
  for (QTextLine Line = Layout.createLine(); Line.isValid(); Line = Layout.createLine()) {
    Line.setLineWidth(std::max(Width, 0));
    Starts.push_back(From + Line.textStart());
    if (LineHeight) *LineHeight = std::max(*LineHeight, Line.height());
  }
  Layout.endLayout();
}

}  // namespace

std::vector<int> WrappedLineStarts(const QFont& Font, const QString& Text, int Width, int MaxLines) {
  std::vector<int> Starts;
  const int Length = int(Text.size());
  if (Length == 0 || MaxLines == 0) return Starts;
  // Pieces of about this many lines' worth of text, more when a piece holds
  // too few lines to move on (a word longer than the piece).
  const int CharsPerLine = std::max(1, int(Width / std::max(1.0, QFontMetricsF(Font).averageCharWidth() / 2)));
  int PieceChars = std::max(4096, MaxLines > 0 ? (MaxLines + 3) * CharsPerLine : 65536);
  int Pos = 0;
  std::vector<int> Piece;
  while (Pos < Length) {
    const int End = int(std::min<qint64>(Length, qint64(Pos) + PieceChars));
    Piece.clear();
    LayOutPiece(Font, Text, Pos, End, Width, Piece);
    if (End == Length) {
      Starts.insert(Starts.end(), Piece.begin(), Piece.end());
      break;
    }
    // The last two lines may depend on what follows the piece: they are laid
    // out again as the start of the next one.
    if (Piece.size() < 3) {
      PieceChars *= 2;
      continue;
    }
    Starts.insert(Starts.end(), Piece.begin(), Piece.end() - 2);
    Pos = Piece[Piece.size() - 2];
    if (MaxLines > 0 && int(Starts.size()) >= MaxLines) break;
  }
  if (MaxLines > 0 && int(Starts.size()) > MaxLines) Starts.resize(std::size_t(MaxLines));
  return Starts;
}

int LongPlainTextHeight(const QFont& Font, const QString& Text, int Width) {
  const qint64 Lines = qint64(WrappedLineStarts(Font, Text, Width).size());
  if (Lines == 0) return 0;
  // As the wrapped layout adds it up: every line (plain ASCII, one font) as
  // high as the first, the font's leading between lines, the total rounded up.
  double LineHeight = 0;
  std::vector<int> First;
  LayOutPiece(Font, Text, 0, std::min<int>(int(Text.size()), 64), Width, First, &LineHeight);
  const double Height = double(Lines) * LineHeight + double(Lines - 1) * QFontMetricsF(Font).leading();
  return int(std::min(std::ceil(Height - 1e-6), double(INT_MAX / 4)));
}
