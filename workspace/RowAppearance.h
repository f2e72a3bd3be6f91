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
#include <functional>
#include <unordered_map>

class QObject;

class TWorkspace;

struct TCellAppearance {
  TColor Background = clWindow;
  // The background of the highlighted runs and of the badge.
  TColor HighlightBack = clWindow;
  // A changed line, drawn with its word-level highlight: Ranges (empty
  // while the line indexes are stale).
  bool Highlighted = false;
  THighlightRanges Ranges;
  // Folder mode: the cell of the newer of two different files gets the badge
  // (from the comparison's mark, never from the name).
  bool Badge = false;
  QString DisplayText;
};

// The look of the result's cells. The word-level highlight of a changed line
// is computed once and kept while the line, its partner and the ignore-case
// option stay the same (painting asks again on every repaint). Very long
// pairs can be compared on the thread pool (ComputeLongPairsInBackground).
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

  // From then on, pairs of lines of at least BackgroundPairChars together are
  // compared on the thread pool: until the answer is back their cells show
  // no highlight; then OnReady is called on Context's thread (to repaint).
  void ComputeLongPairsInBackground(QObject* Context, std::function<void()> OnReady);
  static constexpr qsizetype BackgroundPairChars = 32768;
  // How many of the kept highlights are still being computed.
  int PendingHighlights() const;

 private:
  struct TKeptHighlight {
    QString Drawn;  // holding the texts keeps them from changing in place
    QString Other;
    bool IgnoreCase = false;
    THighlightRanges Ranges;
    std::uint64_t Ticket = 0;  // of the background comparison still running; 0: none
  };
  const THighlightRanges& Highlights(int Col, int Row, const QString& Drawn, const QString& Other, bool IgnoreCase);

  const TWorkspace& FWorkspace;
  std::unordered_map<std::int64_t, TKeptHighlight> FHighlights;  // by row and column
  std::int64_t FHighlightsComputed = 0;
  QObject* FContext = nullptr;
  std::function<void()> FOnReady;
  std::uint64_t FLastTicket = 0;
};
