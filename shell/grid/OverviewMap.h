#pragma once
// A narrow strip beside the grid that shows the whole comparison at once:
// each difference as a mark in its kind's colour at its place in the result,
// and the rows in view as a frame. A click or drag asks the grid to show the
// row under the pointer. The marks are built once per result and laid out
// once per height, so a paint costs the strip's height, not the row count.

#include "DifferenceMarks.h"

#include <QColor>
#include <QWidget>

#include <vector>

class TWorkspace;

class TOverviewMap : public QWidget {
  Q_OBJECT
 public:
  explicit TOverviewMap(const TWorkspace& Workspace, QWidget* Parent = nullptr);

  static constexpr int MapWidth = 14;

  // The workspace's result changed (a comparison, merge, edit, undo or a
  // background result): the marks are built again.
  void ResultChanged();
  // The grid rows in view, first and last (inclusive).
  void SetView(int FirstRow, int LastRow);

  const TDifferenceMarks& Marks() const { return FMarks; }
  int ViewFirstRow() const { return FViewFirst; }
  int ViewLastRow() const { return FViewLast; }
  // The data row a point of the strip stands for (1 .. row count).
  int RowAtY(int Y) const;
  // The strip's spoken summary, e.g. "12 differences; 3 in view".
  QString Summary() const;

  // Sets the strip's name and summary for assistive technology in the
  // current interface language (also run on every language change).
  void UpdateAccessibleText();

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  // The user asked to see this row (click, drag, or a key on the strip).
  void RowRequested(int Row);

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void changeEvent(QEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;

 private:
  // One stretch of pixel rows in one colour.
  struct TPixelRun {
    int Top;
    int Height;
    QColor Color;
  };
  void LayOutMarks();
  int YOfRow(int Row) const;  // the first pixel row of a data row
  QColor KindColor(TDiffKind Kind) const;
  void RequestNeighbourDifference(bool Forward);

  const TWorkspace& FWorkspace;
  TDifferenceMarks FMarks;
  std::vector<TPixelRun> FPixelRuns;
  int FViewFirst = 1;
  int FViewLast = 1;
};
