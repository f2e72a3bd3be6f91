#pragma once
// The grid's columns: the line numbers first, then one column per pane (a
// side of the comparison: pane 0 the left, pane 1 the right). A third pane
// is one more column.

inline constexpr int GridNumberColumn = 0;
inline constexpr int GridPaneCount = 2;
inline constexpr int GridColumnCount = 1 + GridPaneCount;
inline constexpr int GridLeftPane = 0;
inline constexpr int GridRightPane = 1;

constexpr int GridColumnOfPane(int Pane) { return 1 + Pane; }
// The pane column Col shows; -1 for the number column and outside the grid.
constexpr int GridPaneOfColumn(int Col) { return Col >= 1 && Col <= GridPaneCount ? Col - 1 : -1; }
constexpr bool IsGridPaneColumn(int Col) { return GridPaneOfColumn(Col) >= 0; }
