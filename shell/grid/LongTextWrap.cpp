#include "LongTextWrap.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>
#include <QTextBoundaryFinder>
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

QString VisibleTextPart(const QFont& Font, const QString& Text, const QRect& Inner, int StopY) {
  if (Text.size() < LongTextChars || StopY == INT_MAX) return Text;
  // Lines of other fonts (fallbacks) may be lower: count with half a line.
  const int HalfLine = std::max(1, QFontMetrics(Font).height() / 2);
  const int Lines = std::max(0, std::min(StopY, Inner.top() + Inner.height()) - Inner.top()) / HalfLine + 2;
  const std::vector<int> Starts = WrappedLineStarts(Font, Text, Inner.width(), Lines + 1);
  if (int(Starts.size()) <= Lines) return Text;
  return QString::fromRawData(Text.constData(), Starts[std::size_t(Lines)]);
}

namespace {

// A part of a long text laid out on its own, as if a line began at its
// start: the line starts within [From, To) and the first one at or past To.
struct TSpeculativePart {
  int From = 0;
  int To = 0;
  std::vector<int> Starts;
  int Next = -1;  // -1: the text ends before another line begins
};

// Follows the real lines from Pos (a line start) until one begins at one of
// Part's own starts (Joined; from there Part's lines are the real ones), at
// or past Part's end, or the text ends (Pos := -1). Returns the lines passed.
qint64 FollowUntilJoined(const QFont& Font, const QString& Text, int Width, const TSpeculativePart& Part, int& Pos,
                         bool& Joined) {
  constexpr int Batch = 64;
  qint64 Lines = 0;
  Joined = false;
  while (Pos >= 0 && Pos < Part.To) {
    if (std::binary_search(Part.Starts.begin(), Part.Starts.end(), Pos)) {
      Joined = true;
      return Lines;
    }
    const int From = Pos;
    const QString Rest = QString::fromRawData(Text.constData() + From, int(Text.size()) - From);
    const std::vector<int> Starts = WrappedLineStarts(Font, Rest, Width, Batch + 1);
    bool Stop = false;
    for (std::size_t K = 1; K < Starts.size() && !Stop; ++K) {
      ++Lines;  // the line from the previous start
      Pos = From + Starts[K];
      Stop = Pos >= Part.To || std::binary_search(Part.Starts.begin(), Part.Starts.end(), Pos);
    }
    if (!Stop && int(Starts.size()) < Batch + 1) {
      ++Lines;  // the text's last line
      Pos = -1;
    }
  }
  return Lines;
}

}  // namespace

qint64 WrappedLineCount(const QFont& Font, const QString& Text, int Width, int MinPartChars) {
  const int Length = int(Text.size());
  if (Length == 0) return 0;
  const int Threads = QThread::currentThread() == QCoreApplication::instance()->thread()
                          ? std::max(1, QThreadPool::globalInstance()->maxThreadCount())
                          : 1;  // a worker already: no waiting on the pool from inside it
  const int PartCount = std::clamp(Length / std::max(1, MinPartChars), 1, 4 * Threads);
  if (PartCount <= 1) return qint64(WrappedLineStarts(Font, Text, Width).size());

  // Each part laid out on its own from a word start, on the pool; then
  // joined in order: where the real line starts meet a part's own, the
  // rest of that part's lines are the real ones (wrapping from a given line
  // start always goes the same way).
  std::vector<TSpeculativePart> Parts(static_cast<std::size_t>(PartCount));
  for (int P = 0; P < PartCount; ++P) {
    int From = int(qint64(Length) * P / PartCount);
    while (From > 0 && From < Length && !(Text[From - 1] == u' ' && Text[From] != u' ')) ++From;
    Parts[std::size_t(P)].From = P == 0 ? 0 : From;
  }
  for (int P = 0; P < PartCount; ++P)
    Parts[std::size_t(P)].To = P + 1 < PartCount ? std::max(Parts[std::size_t(P)].From, Parts[std::size_t(P) + 1].From) : Length;
  const QString FontDescription = Font.toString();
  QtConcurrent::blockingMap(Parts, [&](TSpeculativePart& Part) {
    if (Part.From >= Part.To) return;
    QFont Own;
    Own.fromString(FontDescription);
    // Laid out a little past the end, so that the lines begun before it are whole.
    const int End = int(std::min<qint64>(Length, qint64(Part.To) + 8192));
    const QString Piece = QString::fromRawData(Text.constData() + Part.From, End - Part.From);
    const std::vector<int> Starts = WrappedLineStarts(Own, Piece, Width);
    std::size_t K = 0;
    while (K < Starts.size() && Part.From + Starts[K] < Part.To) Part.Starts.push_back(Part.From + Starts[K++]);
    // The first start past the end, unless the cut after the piece may have moved it.
    if (K < Starts.size() && (End == Length || K + 2 < Starts.size())) {
      Part.Next = Part.From + Starts[K];
    } else if (End < Length || K < Starts.size()) {
      Part.Starts.clear();  // could not tell: the lines are followed one by one
    }
  });

  qint64 Lines = 0;
  int Pos = 0;  // the next real line start; -1 when the text has ended
  for (const TSpeculativePart& Part : Parts) {
    if (Pos < 0) break;
    if (Part.From >= Part.To || Pos >= Part.To) continue;
    bool Joined = false;
    Lines += FollowUntilJoined(Font, Text, Width, Part, Pos, Joined);
    if (Joined) {
      Lines += Part.Starts.end() - std::lower_bound(Part.Starts.begin(), Part.Starts.end(), Pos);
      Pos = Part.Next;
    }
  }
  return Lines;
}

int LongPlainTextHeight(const QFont& Font, const QString& Text, int Width) {
  const qint64 Lines = WrappedLineCount(Font, Text, Width);
  if (Lines == 0) return 0;
  // As the wrapped layout adds it up: every line (plain ASCII, one font) as
  // high as the first, the font's leading between lines, the total rounded up.
  double LineHeight = 0;
  std::vector<int> First;
  LayOutPiece(Font, Text, 0, std::min<int>(int(Text.size()), 64), Width, First, &LineHeight);
  const double Height = double(Lines) * LineHeight + double(Lines - 1) * QFontMetricsF(Font).leading();
  return int(std::min(std::ceil(Height - 1e-6), double(INT_MAX / 4)));
}

namespace {

bool IsBlankChar(QChar C) { return C == u' ' || C == u'\t'; }

// A segment may end here: not inside a surrogate pair, not before a
// combining mark or after a zero-width joiner (the cluster stays whole).
bool CanCutAt(const QString& Text, int Pos) {
  const QChar C = Text[Pos];
  return !C.isLowSurrogate() && !C.isMark() && Text[Pos - 1] != QChar(0x200D);
}

// Where the segment that begins at From ends (Length for the last one).
int SegmentEnd(const QString& Text, int From, int SegmentChars) {
  const int Length = int(Text.size());
  if (qint64(Length) - From <= qint64(SegmentChars) * 5 / 4) return Length;
  const int Nominal = From + SegmentChars;
  // After a blank, when a word begins near the nominal end.
  for (int P = Nominal; P > Nominal - 64; --P)
    if (IsBlankChar(Text[P - 1]) && !IsBlankChar(Text[P])) return P;
  for (int P = Nominal; P > Nominal - 64; --P)
    if (CanCutAt(Text, P)) return P;
  return Nominal;
}

}  // namespace

TSegmentedTextWrap::TSegmentedTextWrap(const QFont& Font, const QString& Text, int Width)
    : FFont(Font), FText(Text), FWidth(std::max(Width, 1)), FLineHeight(std::max(1, QFontMetrics(Font).height())) {
  const int Length = int(FText.size());
  // About 128 lines a segment, as the text's first characters are wide (a
  // line of wide ideographs holds half the characters of a line of Latin
  // letters), at most TextSegmentChars.
  const int Sample = std::min(Length, 256);
  const double Advance = QFontMetricsF(Font).horizontalAdvance(QString::fromRawData(FText.constData(), Sample));
  const double PerChar = std::max(0.5, Advance / std::max(1, Sample));
  const int SegmentChars = std::clamp(int(FWidth / PerChar + 1) * 128, 2048, TextSegmentChars);
  FCuts.push_back(0);
  while (FCuts.back() < Length) FCuts.push_back(SegmentEnd(FText, FCuts.back(), SegmentChars));
  const std::size_t Segments = FCuts.size() - 1;
  FCounts.assign(Segments, 1);
  FExact.assign(Segments, 0);
  if (Segments == 0) {
    FPrefix.assign(1, 0);
    return;
  }
  // The first segment laid out; its lines per character stand for the rest.
  LayOutSegment(0);
  const double LinesPerChar = double(FCounts[0]) / double(std::max(1, FCuts[1] - FCuts[0]));
  for (std::size_t S = 1; S < Segments; ++S)
    FCounts[S] = std::max(1, int(std::llround(double(FCuts[S + 1] - FCuts[S]) * LinesPerChar)));
  RebuildPrefix();
}

TSegmentedTextWrap::~TSegmentedTextWrap() {
  for (TKeptSegment& Kept : FKept) delete Kept.Layout;
}

void TSegmentedTextWrap::RebuildPrefix() {
  FPrefix.resize(FCounts.size() + 1);
  qint64 Lines = 0;
  for (std::size_t S = 0; S < FCounts.size(); ++S) {
    FPrefix[S] = Lines;
    Lines += FCounts[S];
  }
  FPrefix[FCounts.size()] = Lines;
  FLineCount = Lines;
}

TSegmentedTextWrap::TKeptSegment& TSegmentedTextWrap::LayOutSegment(int Segment) {
  for (TKeptSegment& Kept : FKept)
    if (Kept.Segment == Segment) return Kept;
  const int From = FCuts[std::size_t(Segment)];
  const int Len = FCuts[std::size_t(Segment) + 1] - From;
  const QString Piece = QString::fromRawData(FText.constData() + From, Len);
  auto* Layout = new QTextLayout(Piece, FFont);
  QTextOption Option(Qt::AlignLeft | Qt::AlignTop);
  // Where words are longer than a few lines of any cell (letters without a
  // break opportunity, a base64 blob), the segment is wrapped anywhere: the
  // layout looks for a word's end before each line it breaks inside the
  // word, which over a long run costs the run's length again for every line.
  constexpr int LongestWordRun = 2048;
  int LongestRun = 0;
  QTextBoundaryFinder Breaks(QTextBoundaryFinder::Line, Piece);
  for (qsizetype Last = 0, At = Breaks.toNextBoundary(); At >= 0 && LongestRun <= LongestWordRun; At = Breaks.toNextBoundary()) {
    LongestRun = std::max(LongestRun, int(At - Last));
    Last = At;
  }
  Option.setWrapMode(LongestRun > LongestWordRun ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
  Option.setTextDirection(Qt::LeftToRight);
  Layout->setTextOption(Option);
  Layout->setCacheEnabled(true);
  Layout->beginLayout();
  int Lines = 0;
  for (QTextLine Line = Layout->createLine(); Line.isValid(); Line = Layout->createLine()) {
    Line.setLineWidth(FWidth);
    Line.setPosition(QPointF(0, double(Lines++) * FLineHeight));
  }
  Layout->endLayout();
  FLaidOutChars += Len;
  FCounts[std::size_t(Segment)] = std::max(1, Layout->lineCount());
  FExact[std::size_t(Segment)] = 1;
  constexpr std::size_t KeptSegments = 6;
  if (FKept.size() >= KeptSegments) {
    delete FKept.front().Layout;
    FKept.erase(FKept.begin());
  }
  FKept.push_back({Segment, Layout});
  return FKept.back();
}

int TSegmentedTextWrap::SegmentOfLine(qint64 K, qint64& LineInSegment) const {
  const auto It = std::upper_bound(FPrefix.begin(), FPrefix.end() - 1, K);
  const int Segment = std::max(0, int(It - FPrefix.begin()) - 1);
  LineInSegment = K - FPrefix[std::size_t(Segment)];
  return Segment;
}

bool TSegmentedTextWrap::LayOutLines(qint64 First, qint64 Last) {
  const qint64 Before = FLineCount;
  // Laying a segment out can shrink or grow it, which moves the later lines
  // of the range: go on until every segment the range touches is exact.
  for (int Round = 0; Round < 64 && FLineCount > 0; ++Round) {
    const qint64 A = std::clamp<qint64>(First, 0, FLineCount - 1);
    const qint64 B = std::clamp<qint64>(Last, A, FLineCount - 1);
    qint64 Unused = 0;
    const int From = SegmentOfLine(A, Unused);
    const int To = SegmentOfLine(B, Unused);
    bool Changed = false;
    for (int S = From; S <= To; ++S) {
      if (FExact[std::size_t(S)]) continue;
      LayOutSegment(S);
      Changed = true;
    }
    if (!Changed) break;
    RebuildPrefix();
  }
  return FLineCount != Before;
}

TSegmentedTextWrap::TLine TSegmentedTextWrap::Line(qint64 K) {
  TLine Result;
  if (K < 0 || K >= FLineCount) return Result;
  qint64 InSegment = 0;
  const int Segment = SegmentOfLine(K, InSegment);
  const int From = FCuts[std::size_t(Segment)];
  const int Len = FCuts[std::size_t(Segment) + 1] - From;
  if (!FExact[std::size_t(Segment)]) {
    // Not laid out yet: where the line would begin at the estimated density.
    const qint64 Count = FCounts[std::size_t(Segment)];
    Result.Start = From + int(qint64(Len) * InSegment / Count);
    Result.Length = int(qint64(Len) * (InSegment + 1) / Count) - (Result.Start - From);
    return Result;
  }
  // Exact: laying it out again gives the same lines.
  const TKeptSegment& Kept = LayOutSegment(Segment);
  const QTextLine TextLine = Kept.Layout->lineAt(int(InSegment));
  Result.Start = From + TextLine.textStart();
  Result.Length = TextLine.textLength();
  Result.Layout = Kept.Layout;
  Result.Index = int(InSegment);
  return Result;
}

qint64 TSegmentedTextWrap::LineOfPosition(int Pos) {
  if (SegmentCount() <= 0) return 0;
  const auto It = std::upper_bound(FCuts.begin(), FCuts.end() - 1, Pos);
  const int Segment = std::clamp(int(It - FCuts.begin()) - 1, 0, SegmentCount() - 1);
  const bool WasExact = FExact[std::size_t(Segment)] != 0;
  const QTextLayout* Layout = LayOutSegment(Segment).Layout;
  if (!WasExact) RebuildPrefix();
  const QTextLine Line = Layout->lineForTextPosition(std::max(0, Pos - FCuts[std::size_t(Segment)]));
  return FPrefix[std::size_t(Segment)] + (Line.isValid() ? Line.lineNumber() : Layout->lineCount() - 1);
}
