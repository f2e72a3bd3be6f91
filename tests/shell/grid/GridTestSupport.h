#pragma once
// A workspace with a silent view for the grid tests, and small builders.

#include "DiffGrid.h"
#include "WorkspaceTestAccess.h"
#include "GridPainting.h"
#include "Workspace.h"
#include "WorkspaceView.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPoint>

#include <memory>

class TQuietView : public IWorkspaceView {
 public:
  bool ShowMessage(TMessageKind, const QString&) override { return true; }
  void Beep() override {}
  void SetCursor(TCursorKind) override {}
  void SetCommandEnabled(TWorkspaceCommand, bool) override {}
  bool IsGettingStartedVisible() const override { return false; }
  void HideGettingStarted() override {}
  void SetStatusText(const QString&) override {}
  // The grid reads the rows again on the workspace's RowsSignal.
  void GridRowsChanged() override {}
  int GridSelectedRow() const override { return Grid ? Grid->Row() : 1; }
  int GridSelectedCol() const override { return Grid ? Grid->Col() : 1; }
  int GridTopRow() const override { return Grid ? Grid->TopRow() : 1; }
  void SetGridSelection(int Row, int Col) override {
    if (Grid) Grid->SetSelection(Row, Col);
  }
  void SetGridTopRow(int Row) override {
    if (Grid) Grid->SetTopRow(Row);
  }

  TDiffGrid* Grid = nullptr;
};

// One row of a hand-made result: the two lines and the kind.
struct TRowSpec {
  QString Left;   // ignored for dkRightOnly
  QString Right;  // ignored for dkLeftOnly
  TDiffKind Kind = dkEqual;
};

// A workspace and a grid on the offscreen platform, laid out at the
// designed column widths.
struct TGridFixture {
  TQuietView View;
  TWorkspace Workspace{View};
  std::unique_ptr<TDiffGrid> Grid;

  explicit TGridFixture(int Width = 1200, int Height = 600) {
    Grid = std::make_unique<TDiffGrid>(Workspace);
    View.Grid = Grid.get();
    Grid->resize(Width, Height);
    Grid->show();  // lays out the viewport (offscreen platform)
  }

  // Fills the line lists and items from the specs and refills the grid.
  void SetRows(const std::vector<TRowSpec>& Rows) {
    SideLines(Workspace, TPane::Left).clear();
    SideLines(Workspace, TPane::Right).clear();
    Mutable(Workspace).FDiffItems.clear();
    for (const TRowSpec& R : Rows) {
      TDiffItem Item;
      Item.Kind = R.Kind;
      if (R.Kind != dkRightOnly) {
        Item.LeftIndex = std::int32_t(SideLines(Workspace, TPane::Left).size());
        SideLines(Workspace, TPane::Left).append(R.Left);
      }
      if (R.Kind != dkLeftOnly) {
        Item.RightIndex = std::int32_t(SideLines(Workspace, TPane::Right).size());
        SideLines(Workspace, TPane::Right).append(R.Right);
      }
      Mutable(Workspace).FDiffItems.push_back(Item);
    }
    Workspace.FillGrid();
  }

  // Count equal rows reading "line" on both sides.
  void SetEqualRows(int Count) { SetRows(std::vector<TRowSpec>(std::size_t(Count), {"line", "line", dkEqual})); }

  QImage Render() const {
    QImage Image(Grid->viewport()->size(), QImage::Format_RGB32);
    Image.fill(Qt::magenta);
    Grid->viewport()->render(&Image);
    return Image;
  }
};

// Draws Text as a plain cell of Cell's size in Font on an image at the given
// device pixel ratio; the height of the text as the painter laid it out.
inline int DrawnPlainTextHeight(const QFont& Font, const QRect& Cell, const QString& Text, qreal Ratio) {
  QImage Image(int(Cell.width() * Ratio), int(Cell.height() * Ratio), QImage::Format_RGB32);
  Image.setDevicePixelRatio(Ratio);
  Image.fill(Qt::white);
  QPainter Canvas(&Image);
  Canvas.setFont(Font);
  return DrawPlainCell(Canvas, Cell, Text, Qt::black, false, Qt::yellow, Qt::black);
}

inline QColor Pixel(const QImage& Image, QPoint P) { return QColor(Image.pixel(P)); }
inline QColor Pixel(const QImage& Image, int X, int Y) { return QColor(Image.pixel(X, Y)); }
