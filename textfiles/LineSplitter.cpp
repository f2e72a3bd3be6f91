// Splitting decoded text into a line list.
#include "TextEncoding.h"

QStringList SplitIntoLines(QStringView Text) {
  QStringList lines;
  const char16_t* p = Text.utf16();
  const qsizetype n = Text.size();
  qsizetype start = 0;
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = p[i];
    if (c > u'\r') continue;
    if (c == u'\n') {
      lines.append(Text.sliced(start, i - start).toString());
      start = i + 1;
    } else if (c == u'\r') {
      lines.append(Text.sliced(start, i - start).toString());
      if (i + 1 < n && p[i + 1] == u'\n') ++i;
      start = i + 1;
    }
  }
  // Text after the last terminator is a line only when it is not empty.
  if (start < n) lines.append(Text.sliced(start).toString());
  return lines;
}
