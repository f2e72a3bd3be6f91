#pragma once
// Word wrapping of very long texts (a minified file's single line) without
// laying the whole text out at once: the text is laid out in pieces, each
// from a line start of the one before, keeping only the lines that the end
// of the piece cannot change. The lines are the ones the painter's own
// word wrapping gives the whole text.

#include <QFont>
#include <QRect>
#include <QString>

#include <climits>

#include <vector>

// From this many UTF-16 code units on a text counts as long.
inline constexpr int LongTextChars = 16384;

// True when Text is only printable ASCII (no fallback fonts, no tab stops,
// every line as high as the font's line).
bool IsPlainAsciiText(const QString& Text);

// The starts of the first MaxLines visual lines of Text word-wrapped at
// Width in Font (all of them with MaxLines < 0), the first one 0.
std::vector<int> WrappedLineStarts(const QFont& Font, const QString& Text, int Width, int MaxLines = -1);

// The part of Text that fills a cell's inner rectangle Inner down to StopY
// (the bottom of what can be seen) when word-wrapped: the lines that can be
// seen and one more, cut at a line start, so that the painter lays them out
// as it would the whole text. All of Text when it is short.
QString VisibleTextPart(const QFont& Font, const QString& Text, const QRect& Inner, int StopY);

// The number of visual lines of Text word-wrapped at Width in Font. A long
// text is laid out in parts of at least MinPartChars on the thread pool
// (when called from the UI thread), then the parts are joined.
qint64 WrappedLineCount(const QFont& Font, const QString& Text, int Width, int MinPartChars = 256 * 1024);

// The height of a plain ASCII Text word-wrapped at Width in Font, as the
// wrapped layout of the whole text would give it.
int LongPlainTextHeight(const QFont& Font, const QString& Text, int Width);

// ---- texts too long to lay out at once ----

// From this many UTF-16 code units on, a cell's text is wrapped in segments
// (TSegmentedTextWrap) and only the segments in view are laid out.
inline constexpr int SegmentedTextChars = 65536;
// At most about this many code units a segment.
inline constexpr int TextSegmentChars = 16384;

class QTextLayout;

// The word wrapping of a very long text (a minified file's single line) at
// one width, built so that no step lays out more than a few segments: the
// text is cut into segments of about 128 lines, at most TextSegmentChars
// (after a blank where one is near, never inside a surrogate pair or before
// a combining mark),
// and each segment is wrapped on its own, at word boundaries where it can
// and anywhere inside a word wider than the cell, so every character can be
// seen. A segment's line count is an estimate until it is laid out (from
// the lines per character of the first segment, laid out at once); laying a
// segment out makes its count exact and never changes the lines before it.
// Every visual line is LineHeight() high.
class TSegmentedTextWrap {
 public:
  TSegmentedTextWrap(const QFont& Font, const QString& Text, int Width);
  ~TSegmentedTextWrap();
  TSegmentedTextWrap(const TSegmentedTextWrap&) = delete;
  TSegmentedTextWrap& operator=(const TSegmentedTextWrap&) = delete;

  const QString& Text() const { return FText; }
  int Width() const { return FWidth; }
  const QFont& Font() const { return FFont; }
  int LineHeight() const { return FLineHeight; }
  // The visual lines as far as they are known (exact for the segments laid
  // out, estimated for the rest), and their height.
  qint64 LineCount() const { return FLineCount; }
  qint64 Height() const { return FLineCount * FLineHeight; }
  int SegmentCount() const { return int(FCuts.size()) - 1; }
  bool SegmentLaidOut(int Segment) const { return FExact[std::size_t(Segment)] != 0; }
  // Code units laid out so far, over all segments (each counted once per layout).
  qint64 LaidOutChars() const { return FLaidOutChars; }

  // Lays out the segments that hold visual lines First..Last (clamped to
  // the text), until their counts no longer move the range. True when the
  // line count changed.
  bool LayOutLines(qint64 First, qint64 Last);

  // Visual line K (0 <= K < LineCount()): its text as [Start, Start +
  // Length), and the segment layout it belongs to (null when its segment is
  // not laid out: LayOutLines first) with the line's index in it. The
  // layout's text begins at Start - Layout->lineAt(Index).textStart(), its
  // lines stand LineHeight() apart from y = 0.
  struct TLine {
    int Start = 0;
    int Length = 0;
    const QTextLayout* Layout = nullptr;
    int Index = -1;
  };
  TLine Line(qint64 K);
  // The visual line that holds code unit Pos, its segment laid out (which
  // changes no line before that segment).
  qint64 LineOfPosition(int Pos);

 private:
  struct TKeptSegment {
    int Segment = -1;
    QTextLayout* Layout = nullptr;
  };
  int SegmentOfLine(qint64 K, qint64& LineInSegment) const;
  TKeptSegment& LayOutSegment(int Segment);
  void RebuildPrefix();

  QFont FFont;
  QString FText;
  int FWidth = 0;
  int FLineHeight = 0;
  std::vector<int> FCuts;           // segment starts, then the text's end
  std::vector<int> FCounts;         // visual lines per segment
  std::vector<char> FExact;         // the count comes from a layout
  std::vector<qint64> FPrefix;      // lines before each segment
  qint64 FLineCount = 0;
  qint64 FLaidOutChars = 0;
  std::vector<TKeptSegment> FKept;  // the last few segments laid out, newest last
};
