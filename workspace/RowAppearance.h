#pragma once
// How a cell of the result looks, decided from the comparison: the
// background of its row by the kind of its item, whether a changed line is
// drawn with its word-level highlight (and against which partner line), and
// the "new" badge of folder comparisons. Qt Core only; the grid turns the
// colours into its palette's.

#include "Colors.h"

#include <QString>

class TWorkspace;

// Folder mode: a name ending in " new" (ASCII letters in any case) gets the badge.
bool HasNewBadge(const QString& Text);
inline constexpr int NewBadgeSuffixLength = 4;  // " new"

struct TCellAppearance {
  TColor Background = clWindow;
  // The background of the highlighted runs and of the badge.
  TColor HighlightBack = clWindow;
  // A changed line drawn with its word-level highlight against Partner (the
  // other side's line; empty while the line indexes are stale).
  bool Highlighted = false;
  bool LinesExist = false;
  QString Partner;
  // Folder mode: the cell shows DisplayText (its text without " new") and the badge.
  bool Badge = false;
  QString DisplayText;
};

// The look of data cell (Col, Row >= 1) whose text is Text.
TCellAppearance CellAppearance(const TWorkspace& Workspace, int Col, int Row, const QString& Text);
