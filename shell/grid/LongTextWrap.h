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
