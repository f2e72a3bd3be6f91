// Input: mouse presses (selection, the column-border drag), keys and the wheel.
#include "DiffGrid.h"
#include "GridColumns.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>

void TDiffGrid::MoveSelection(int Row) { SetSelection(Row, FCol); }

bool TDiffGrid::MoveCurrentCell(int Step) {
  const int Col = FCol + Step;
  if (!IsGridPaneColumn(Col) || Col >= ColCount()) return false;
  SetSelection(FRow, Col);
  return true;
}

// Tab and Shift+Tab first walk the row's text cells; past the last (or
// before the first) they leave the grid, so the keyboard is never trapped.
bool TDiffGrid::focusNextPrevChild(bool Next) {
  if (hasFocus() && MoveCurrentCell(Next ? 1 : -1)) return true;
  return QAbstractScrollArea::focusNextPrevChild(Next);
}

// A selected row taller than the view, at the top of it, is read by moving
// through it: Up and Down go a line, the page keys and the wheel further,
// and only at its start or end does the selection move on.
static bool InTallSelectedRow(int Row, int TopRow, int ExtraSteps) { return Row == TopRow && ExtraSteps > 0; }

bool TDiffGrid::OnColumnBorder(int X, int Y, int& Col) const {
  int Row = -1;
  MouseToCell(QPoint(X, Y), Col, Row);
  if (Row != 0 || Col < 0 || Col >= ColCount() - 1) return false;
  const int RightEdge = ColLeft(Col) + FColWidths[std::size_t(Col)];  // exclusive
  return RightEdge - X <= ColumnBorderGrip && X - RightEdge <= ColumnBorderGrip;
}

bool TDiffGrid::OnRowBorder(int X, int Y, int& Row) const {
  int Col = -1, R = -1;
  MouseToCell(QPoint(X, Y), Col, R);
  Row = -1;
  if (Col != GridNumberColumn || R < 1) return false;
  // The border below this row, or the one above it (the bottom of the row before).
  for (const int Candidate : {R, R - 1}) {
    if (Candidate < FTopRow || Candidate < 1) continue;
    const QRect Cell = CellRect(0, Candidate);
    const int BottomEdge = Cell.top() + Cell.height();  // exclusive
    if (BottomEdge - Y <= ColumnBorderGrip && Y - BottomEdge <= ColumnBorderGrip) {
      Row = Candidate;
      return true;
    }
  }
  return false;
}

void TDiffGrid::grdDiffMouseDown(Qt::MouseButton Button, int X, int Y) {
  FInColResize = false;
  if (Button != Qt::LeftButton) return;
  MouseToCell(QPoint(X, Y), FLastMouseCol, FLastMouseRow);
  int BorderCol = -1;
  FInColResize = OnColumnBorder(X, Y, BorderCol);
}

void TDiffGrid::grdDiffMouseUp(Qt::MouseButton Button) {
  if (Button == Qt::LeftButton && FInColResize) UpdateAllRowHeights();
  FInColResize = false;
}

void TDiffGrid::mousePressEvent(QMouseEvent* Event) {
  const QPoint P = Event->position().toPoint();
  grdDiffMouseDown(Event->button(), P.x(), P.y());
  if (Event->button() != Qt::LeftButton) return;
  if (FInColResize) {
    FDragCol = FLastMouseCol;
    return;
  }
  if (int BorderRow = -1; OnRowBorder(P.x(), P.y(), BorderRow)) {
    FDragRow = BorderRow;
    return;
  }
  if (FLastMouseRow >= 1 && IsGridPaneColumn(FLastMouseCol)) SetSelection(FLastMouseRow, FLastMouseCol);
  else if (FLastMouseRow >= 1 && FLastMouseCol >= 0) MoveSelection(FLastMouseRow);
}

void TDiffGrid::mouseMoveEvent(QMouseEvent* Event) {
  const QPoint P = Event->position().toPoint();
  if (FDragCol >= 0 && (Event->buttons() & Qt::LeftButton)) {
    SetColWidth(FDragCol, P.x() - ColLeft(FDragCol));
    return;
  }
  if (FDragRow >= 1 && (Event->buttons() & Qt::LeftButton)) {
    const QRect Cell = CellRect(0, FDragRow);
    if (Cell.isNull()) return;
    const int Height = std::max(1, P.y() - Cell.top());
    FManualRowHeights[FDragRow] = Height;
    SetRowHeight(FDragRow, Height);
    return;
  }
  if (Event->buttons() & Qt::LeftButton) {
    // Dragging with the button held moves the selected row along.
    int Col = -1, Row = -1;
    MouseToCell(P, Col, Row);
    if (Row >= 1) MoveSelection(Row);
    return;
  }
  int Col = -1, Row = -1;
  if (OnColumnBorder(P.x(), P.y(), Col))
    viewport()->setCursor(Qt::SplitHCursor);
  else if (OnRowBorder(P.x(), P.y(), Row))
    viewport()->setCursor(Qt::SplitVCursor);
  else
    viewport()->unsetCursor();
}

void TDiffGrid::mouseReleaseEvent(QMouseEvent* Event) {
  const bool Resized = Event->button() == Qt::LeftButton && FInColResize;
  const int ResizedRow = Event->button() == Qt::LeftButton ? FDragRow : -1;
  grdDiffMouseUp(Event->button());
  if (Event->button() == Qt::LeftButton) {
    FDragCol = -1;
    FDragRow = -1;
  }
  if (Resized) emit ColumnBorderDragged();
  if (ResizedRow >= 1) emit RowBorderDragged(ResizedRow);
}

void TDiffGrid::mouseDoubleClickEvent(QMouseEvent* Event) {
  // The second press of a double click is a press like any other.
  mousePressEvent(Event);
  if (Event->button() == Qt::LeftButton && !FInColResize && FDragRow < 1 && FLastMouseRow >= 0 && FLastMouseCol >= 0)
    emit CellDoubleClicked(FLastMouseRow, FLastMouseCol);
}

void TDiffGrid::keyPressEvent(QKeyEvent* Event) {
  if (grdDiffKeyDown(Event)) {
    Event->accept();
    return;
  }
  const int LastRow = std::max(1, RowCount() - 1);
  const bool Ctrl = Event->modifiers() & Qt::ControlModifier;
  switch (Event->key()) {
    case Qt::Key_Up:
      if (!InTallSelectedRow(FRow, FTopRow, ExtraSteps(FTopRow)) || !ScrollThroughTopRow(-1)) MoveSelection(FRow - 1);
      break;
    case Qt::Key_Down:
      if (!InTallSelectedRow(FRow, FTopRow, ExtraSteps(FTopRow)) || !ScrollThroughTopRow(1)) MoveSelection(FRow + 1);
      break;
    case Qt::Key_PageDown: {
      const int PageLines = std::max(1, VisibleDataHeight() / ScrollLinePixels() - 1);
      if (InTallSelectedRow(FRow, FTopRow, ExtraSteps(FTopRow)) && ScrollThroughTopRow(PageLines)) break;
      const int Page = VisibleRowCount();
      SetTopRow(FTopRow + Page);
      MoveSelection(std::min(LastRow, FRow + Page));
      break;
    }
    case Qt::Key_PageUp: {
      const int PageLines = std::max(1, VisibleDataHeight() / ScrollLinePixels() - 1);
      if (InTallSelectedRow(FRow, FTopRow, ExtraSteps(FTopRow)) && ScrollThroughTopRow(-PageLines)) break;
      const int Page = VisibleRowCount();
      SetTopRow(FTopRow - Page);
      MoveSelection(std::max(1, FRow - Page));
      break;
    }
    case Qt::Key_Left:
    case Qt::Key_Right:
      if (Event->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)) {
        QAbstractScrollArea::keyPressEvent(Event);
        return;
      }
      MoveCurrentCell(Event->key() == Qt::Key_Left ? -1 : 1);
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      emit RowActivated(FRow);
      break;
    case Qt::Key_Home:
      if (!Ctrl) {
        QAbstractScrollArea::keyPressEvent(Event);
        return;
      }
      MoveSelection(1);
      break;
    case Qt::Key_End:
      if (!Ctrl) {
        QAbstractScrollArea::keyPressEvent(Event);
        return;
      }
      MoveSelection(LastRow);
      break;
    default:
      QAbstractScrollArea::keyPressEvent(Event);
      return;
  }
  Event->accept();
}

void TDiffGrid::wheelEvent(QWheelEvent* Event) {
  // Each notch moves the selected row by one, as the platform's grid does.
  // Small steps (touchpads, high-resolution wheels) add up to notches; an
  // event with only a pixel distance moves a row per base row height.
  const int Angle = Event->angleDelta().y();
  int Steps = 0;
  if (Angle != 0) {
    if ((Angle > 0) != (FWheelRemainder > 0)) FWheelRemainder = 0;  // turned round
    FWheelRemainder += Angle;
    Steps = FWheelRemainder / QWheelEvent::DefaultDeltasPerStep;
    FWheelRemainder -= Steps * QWheelEvent::DefaultDeltasPerStep;
    FWheelPixelRemainder = 0;
  } else if (const int Pixels = Event->pixelDelta().y(); Pixels != 0) {
    if ((Pixels > 0) != (FWheelPixelRemainder > 0)) FWheelPixelRemainder = 0;
    FWheelPixelRemainder += Pixels;
    const int PerRow = std::max(1, FBaseRowHeight);
    Steps = FWheelPixelRemainder / PerRow;
    FWheelPixelRemainder -= Steps * PerRow;
  }
  if (Steps != 0 && InTallSelectedRow(FRow, FTopRow, ExtraSteps(FTopRow)) &&
      ScrollThroughTopRow(-Steps * std::max(1, QApplication::wheelScrollLines()))) {
    Event->accept();
    return;
  }
  if (Steps != 0) MoveSelection(FRow - Steps);
  Event->accept();
}
