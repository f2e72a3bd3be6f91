#include "ColumnLayout.h"

#include <algorithm>

int HalfRoundedToEven(int Value) {
  // Floor division, so that negative values round the same way.
  const int Floor = Value >= 0 ? Value / 2 : -((-Value + 1) / 2);
  const bool IsHalf = (Value % 2) != 0;
  if (!IsHalf) return Floor;
  return (Floor % 2 == 0) ? Floor : Floor + 1;
}

int FittedColumn1Width(int GridWidth, int Col0Width) {
  return std::max(0, HalfRoundedToEven(GridWidth - Col0Width));
}

int FittedColumn2Width(int GridWidth, int Col0Width, int Col1Width, bool GettingStartedHidden) {
  int Width = GridWidth - Col1Width - Col0Width;
  if (GettingStartedHidden) Width -= ScrollBarAllowance;
  return std::max(0, Width);
}

TPathRowLayout ComputePathRowLayout(int Col0Width, int Col1Width, int Col2Width, int LeftButtonWidth,
                                    int RightButtonWidth) {
  TPathRowLayout Layout;
  Layout.LeftBoxLeft = Col0Width + 10;
  Layout.LeftBoxWidth = std::max(0, Col1Width - LeftButtonWidth - 20);
  Layout.LeftButtonLeft = Layout.LeftBoxLeft + Layout.LeftBoxWidth + 2;
  Layout.RightBoxLeft = Col0Width + Col1Width + 10;
  Layout.RightBoxWidth = std::max(0, Col2Width - RightButtonWidth - 50);
  Layout.RightButtonLeft = Layout.RightBoxLeft + Layout.RightBoxWidth + 2;
  return Layout;
}
