#pragma once
// The comparison's one announcement that its rows changed (a new result, a
// recomputation, other folder rows shown): every view of the rows (the grid,
// the overview, the find bar) connects to it and reads the rows again.

#include <QObject>

class TRowsSignal : public QObject {
  Q_OBJECT
 signals:
  void RowsChanged();
};
