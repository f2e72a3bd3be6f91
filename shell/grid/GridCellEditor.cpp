// The cell editor's entry points in the grid: the keys that open, cancel or
// copy an edit, and the double-click on a cell (CellDoubleClicked). The
// editor over the cell comes here.
#include "DiffGrid.h"

#include <QKeyEvent>

bool TDiffGrid::grdDiffKeyDown(QKeyEvent*) { return false; }
