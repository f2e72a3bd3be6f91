#pragma once
// How a cell of the result looks, decided from the comparison: the
// background of its row by the kind of its item, whether a changed line is
// drawn with its word-level highlight (and against which partner line), and
// the "new" badge of folder comparisons. Qt Core only; the grid turns the
// colours into its palette's.

#include "Colors.h"
#include "InlineHighlights.h"

#include <QString>

#include <cstdint>
#include <unordered_map>

class TWorkspace;

// Folder mode: a name ending in " new" (ASCII letters in any case) gets the badge.
bool HasNewBadge(const QString& Text);
inline constexpr int NewBadgeSuffixLength = 4;  // " new"

struct TCellAppearance {
  TColor Background = clWindow;
  // The background of the highlighted runs and of the badge.
  TColor HighlightBack = clWindow;
  // A changed line, drawn with its word-level highlight: Ranges (empty
  // while the line indexes are stale).
  bool Highlighted = false;
  THighlightRanges Ranges;
  // Folder mode: the cell shows DisplayText (its text without " new") and the badge.
  bool Badge = false;
  QString DisplayText;
};

// The look of the result's cells. The word-level highlight of a changed line
// is computed once and kept while the line, its partner and the ignore-case
// option stay the same (painting asks again on every repaint).
class TRowAppearance {
 public:
  explicit TRowAppearance(const TWorkspace& Workspace) : FWorkspace(Workspace) {}

  // The look of data cell (Col, Row >= 1) whose text is Text.
  TCellAppearance CellAppearance(int Col, int Row, const QString& Text);
  // Forgets the kept highlights (the rows were rebuilt).
  void Invalidate() { FHighlights.clear(); }
  // How many highlights were computed so far (each one a comparison of words).
  std::int64_t HighlightsComputed() const { return FHighlightsComputed; }

  // At most this many highlights are kept; beyond it the oldest set is dropped.
  static constexpr std::size_t MaxKeptHighlights = 4096;

 private:
  struct TKeptHighlight {
    QString Drawn;  // holding the texts keeps them from changing in place
    QString Other;
    bool IgnoreCase = false;
    THighlightRanges Ranges;
  };
  const THighlightRanges& Highlights(int Col, int Row, const QString& Drawn, const QString& Other, bool IgnoreCase);

  const TWorkspace& FWorkspace;
  std::unordered_map<std::int64_t, TKeptHighlight> FHighlights;  // by row and column
  std::int64_t FHighlightsComputed = 0;
};
