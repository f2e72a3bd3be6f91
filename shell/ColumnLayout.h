#pragma once
// How the grid's text columns and the path row above them follow the grid's
// width. Pure arithmetic, so the rules can be checked without widgets.

// Half of Value, rounded to the nearest whole number with halves going to
// the even neighbour (509.5 gives 510, 510.5 gives 510).
int HalfRoundedToEven(int Value);

// Column 1 after a resize: half of what column 0 leaves of the grid.
int FittedColumn1Width(int GridWidth, int Col0Width);

// Column 2 fills the rest; while the grid has its scroll bar (the
// getting-started panel is gone) it leaves 20 pixels for it.
inline constexpr int ScrollBarAllowance = 20;
int FittedColumn2Width(int GridWidth, int Col0Width, int Col1Width, bool GettingStartedHidden);

// Horizontal places of the path boxes and their browse buttons.
struct TPathRowLayout {
  int LeftBoxLeft = 0;
  int LeftBoxWidth = 0;
  int LeftButtonLeft = 0;
  int RightBoxLeft = 0;
  int RightBoxWidth = 0;
  int RightButtonLeft = 0;
};

TPathRowLayout ComputePathRowLayout(int Col0Width, int Col1Width, int Col2Width, int LeftButtonWidth,
                                    int RightButtonWidth);
