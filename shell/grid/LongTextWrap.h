#pragma once
// Word wrapping of very long texts (a minified file's single line) without
// laying the whole text out at once: the text is laid out in pieces, each
// from a line start of the one before, keeping only the lines that the end
// of the piece cannot change. The lines are the ones the painter's own
// word wrapping gives the whole text.

#include <QFont>
#include <QString>

#include <vector>

// From this many UTF-16 code units on a text counts as long.
inline constexpr int LongTextChars = 16384;

// True when Text is only printable ASCII (no fallback fonts, no tab stops,
// every line as high as the font's line).
bool IsPlainAsciiText(const QString& Text);

// The starts of the first MaxLines visual lines of Text word-wrapped at
// Width in Font (all of them with MaxLines < 0), the first one 0.
std::vector<int> WrappedLineStarts(const QFont& Font, const QString& Text, int Width, int MaxLines = -1);

// The height of a plain ASCII Text word-wrapped at Width in Font, as the
// wrapped layout of the whole text would give it.
int LongPlainTextHeight(const QFont& Font, const QString& Text, int Width);
