#pragma once
// The result grid grdDiff: a custom view on QAbstractScrollArea over
// TDiffGridModel (which reads the workspace), with owner-drawn cells,
// per-row heights and whole-row selection. Column 0 and row 0 are fixed.
//
// One class, one file per concern:
//   DiffGrid.cpp         construction, shape, selection and top row
//   GridGeometry.cpp     cell rectangles, hit testing, scrolling
//   GridRowSizing.cpp    the heights of rows from their wrapped text (thread pool)
//   GridPaint.cpp        painting cells and the selection frame
//   GridInput.cpp        mouse, keyboard and wheel
//   GridCellEditor.cpp   the keys and double-click that open the cell editor
// The look of a cell (colours, highlight, badge) is decided below the
// widgets, in workspace/RowAppearance; the drawing and measuring helpers are
// GridPainting, with LongTextWrap for very long lines; GridAccessible makes
// the grid readable by assistive technology.

#include "Colors.h"
#include "RowAppearance.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QFont>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class TWorkspace;
class TDiffGridModel;
class TWrappedTextMeasure;
class TSegmentedTextWrap;
class QPainter;
class QPlainTextEdit;
class QTimer;

class TDiffGrid : public QAbstractScrollArea {
  Q_OBJECT
 public:
  TDiffGrid(const TWorkspace& Workspace, QWidget* Parent = nullptr);
  ~TDiffGrid() override;

  TDiffGridModel* Model() const;
  const TWorkspace& Workspace() const { return FWorkspace; }

  int ColCount() const;  // 3
  int RowCount() const;  // the model's row count (header row included)
  int ColWidth(int Col) const;
  void SetColWidth(int Col, int Width);
  int RowHeight(int Row) const;
  void SetRowHeight(int Row, int Height);
  int DefaultRowHeight() const;
  void SetDefaultRowHeight(int Height);
  // The minimum height of a data row, measured once from the designed font.
  int BaseRowHeight() const { return FBaseRowHeight; }

  int Row() const;  // the selected row
  int Col() const;  // the selected column
  void SetSelection(int Row, int Col);
  int TopRow() const;  // the first visible data row
  void SetTopRow(int Row);
  // A row with a long line, taller than the view, scrolls through itself line by line: the
  // top row's first TopOffset() pixels lie above the view (0 for other rows).
  int TopOffset() const;

  // Re-reads the rows from the model and sizes them (end of FillGrid).
  void RowsChanged();
  void UpdateRowHeight(int ARow);
  void UpdateAllRowHeights();
  // From this many data rows on, UpdateAllRowHeights measures on the thread pool.
  int ParallelSizingRows() const { return FParallelSizingRows; }
  void SetParallelSizingRows(int Rows) { FParallelSizingRows = Rows; }
  // From this many data rows on, UpdateAllRowHeights sizes the rows in view
  // (and the last page, which fixes the scroll range) at once and the rest
  // in short slices from the event loop, so that a window resize returns
  // quickly; RowSizingFinished follows when every row has its height.
  int DeferredSizingRows() const { return FDeferredSizingRows; }
  void SetDeferredSizingRows(int Rows) { FDeferredSizingRows = Rows; }
  bool RowSizingPending() const { return FSizingNext > 0; }
  // Sizes every row still waiting, now.
  void FinishRowSizing();

  // The horizontal lines between data rows ("Show Grid Lines"); the
  // vertical column lines and the line under the header row always stay.
  bool ShowHorzLines() const { return FShowHorzLines; }
  void SetShowHorzLines(bool Show);

  // Room kept free between the header row and the first data row (for a
  // notice the window lays over it); 0 by default.
  int DataAreaInset() const { return FDataAreaInset; }
  void SetDataAreaInset(int Pixels);

  // The grid font's colour (the settings' font colour; the system's window
  // text by default). Over a background it would not stand out from, cell
  // text is drawn dark instead (ReadableTextColor).
  TColor FontColor() const { return FFontColor; }
  void SetFontColor(TColor Color) {
    FFontColor = Color;
    viewport()->update();
  }

  // The text Find found, marked in its cell over the row's colours: code
  // units [Start, Start + Length) of cell (Col, Row). Length 0: no mark.
  struct TFindMark {
    int Row = 0;
    int Col = 0;
    int Start = 0;
    int Length = 0;
  };
  const TFindMark& FindMark() const { return FFindMark; }
  void SetFindMark(const TFindMark& Mark);
  // A marked row taller than the view (a long line) scrolls through itself
  // until the visual line holding the mark stands in the middle of the view.
  void ScrollFindMarkIntoView();

  // The cell rectangle in viewport coordinates (as wide as the column, as
  // high as the row; the grid line lies just right of and below it). Empty
  // for a data row scrolled out of view or a cell outside the grid.
  QRect CellRect(int Col, int Row) const;
  // The cell under a viewport point; -1 for a coordinate outside the cells.
  void MouseToCell(const QPoint& Pos, int& Col, int& Row) const;
  // Number of data rows wholly visible from TopRow (at least 1).
  int VisibleRowCount() const;

  // The look of the cells, with the word-level highlights kept between paints.
  const TRowAppearance& Appearance() const { return FAppearance; }

  // Interaction state, read by the window and the cell editor.
  bool InColResize() const { return FInColResize; }
  bool InRowResize() const { return FDragRow >= 1; }  // a row border in column 0 is being dragged
  int LastMouseCol() const { return FLastMouseCol; }
  int LastMouseRow() const { return FLastMouseRow; }
  int LastFramedRow() const { return FLastFramedRow; }
  // Forgets the last pressed cell and the framed row (window creation).
  void ResetMouseState();

  // Paints one cell; Rect is the cell rectangle in viewport coordinates.
  // The painter already holds the grid's font (paintEvent sets it once).
  void grdDiffDrawCell(QPainter& Canvas, int ACol, int ARow, const QRect& Rect);
  // The selection frame's share of one cell.
  void DrawRowFrame(QPainter& Canvas, int ACol, int ARow, const QRect& Rect);
  // Repaints one whole row (nothing for a row outside the grid).
  void InvalidateRowFrame(int ARow);
  // Selection change: moves the frame from FLastFramedRow to ARow.
  void grdDiffSelectCell(int ACol, int ARow);
  void grdDiffMouseDown(Qt::MouseButton Button, int X, int Y);
  void grdDiffMouseUp(Qt::MouseButton Button);

  // ---- the cell editor (GridCellEditor.cpp) ----
  // Shows the editor over cell (Col, Row) with Text, all of it selected and
  // focused: plain text, word wrap, no border, the grid's font.
  void ShowCellEditor(int Col, int Row, const QString& Text);
  QString CellEditorText() const;
  // Hides the editor and gives the focus back to the grid.
  void HideCellEditor();
  bool IsCellEditorVisible() const;
  QPlainTextEdit* CellEditor() const { return FCellEditor; }
  // A cell's text changed in place: the row is measured again, repainted
  // and the change told to assistive technology.
  void CellTextChanged(int Col, int Row);

  static constexpr int GridLineWidth = 1;
  // A header press within this many pixels of a column's right edge grabs
  // the border; so does a press in column 0 that near a data row's bottom edge.
  static constexpr int ColumnBorderGrip = 4;

 signals:
  void SelectionChanged(int Row, int Col);
  void CellDoubleClicked(int Row, int Col);
  // A header column border was dragged (emitted on the mouse release).
  void ColumnBorderDragged();
  // A row's bottom border in column 0 was dragged to a new height (on the release).
  void RowBorderDragged(int Row);
  // Every row has its height after a deferred sizing.
  void RowSizingFinished();
  // The editor is closed: by Enter or by leaving it (Apply), or by Esc.
  void CellEditFinished(bool Apply);
  // A paste or drop into the editor was refused: it would make a line of
  // Length characters, more than the editor opens on.
  void CellEditRefused(qsizetype Length);
  // Enter on the grid: the selected row is to be opened (a folder result's pair).
  void RowActivated(int Row);
  // F2 on the grid: edit cell (Col, Row), the selected one.
  void EditCellRequested(int Col, int Row);

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void scrollContentsBy(int Dx, int Dy) override;
  void keyPressEvent(QKeyEvent* Event) override;
  bool focusNextPrevChild(bool Next) override;
  void wheelEvent(QWheelEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;

 private:
  // ---- geometry (GridGeometry.cpp) ----
  int RowPitch(int Row) const;   // height plus the line below it
  // The scroll bar counts one step for each row, and for a row with a long
  // line that is taller than the view one more for each text line it can
  // move through itself.
  int ScrollLinePixels() const;
  int ExtraSteps(int Row) const;
  bool HasLongText(int Row) const;  // a cell of the row holds a long line (as last taken for sizing)
  std::int64_t StepTop(int Row) const;
  int VisibleDataHeight() const;
  // Scrolls to scroll-bar step Step (the row holding it and its line offset).
  void SetScrollStep(std::int64_t Step);
  std::int64_t MaxScrollStep() const;
  // Moves the view Lines text lines through a tall top row; false when the
  // row's end (or start) is already in view.
  bool ScrollThroughTopRow(int Lines);
  int ColLeft(int Col) const;    // x of the column's first pixel
  void RebuildRowTops() const;  // prefix sums of the row pitches
  std::int64_t RowTop(int Row) const;
  int DataAreaTop() const;  // y where TopRow begins
  int MaxTopRow() const;
  void UpdateScrollBar();
  void ScrollRowIntoView(int Row);
  bool OnColumnBorder(int X, int Y, int& Col) const;
  // The data row whose bottom border in column 0 lies within the grip of (X, Y).
  bool OnRowBorder(int X, int Y, int& Row) const;

  // ---- row sizing (GridRowSizing.cpp) ----
  // What the last measurement of one text cell found: its text, the
  // width it was measured at and the height there (-1: not measured), and
  // the width from which it is sure to be one line (-1: not known yet).
  // A row is measured again only where a cell's text or width changed and
  // the one-line bound does not settle it.
  struct TCellSizing {
    QString Text;
    int Width = -1;
    int Height = -1;
    int OneLineFrom = -1;
    bool ExactOneLineFrom = false;
  };
  TCellSizing& CellSizing(int Col, int Row);
  // Makes the records fit the rows and the font (clearing them when either changed).
  void PrepareCellSizing();
  // Takes the current texts into the records (clearing those whose text changed).
  void TakeCellTexts(int FromRow, int ToRow);
  void MeasureRows(int From, int To, const TWrappedTextMeasure& Measure, bool EveryCell);
  void MeasureRowsInParallel(int From, int To);
  // Takes the texts of rows [From, To) and measures them, on the pool when many.
  void MeasureRange(int From, int To);
  // A deferred sizing: the rows from TopRow down two viewports and those of
  // the last two viewports are sized now; the rest by SizeSomePendingRows.
  void SizeRowsInView();
  // The rows that may share the view with Row at its bottom.
  void SizeRowsEndingAt(int Row);
  void SizeSomePendingRows();
  void StopRowSizing();

  // ---- painting (GridPaint.cpp) ----
  // What was laid out of a long cell's text, kept per cell while its text,
  // width, font and the view's height stay (the view shows a row from its
  // top, so nothing else changes it): the part of a plain cell that fills
  // the view, and the characters of each visual line of a changed cell.
  struct TKeptLayout {
    QString Text;
    int Width = 0;
    int StopY = 0;
    QFont Font;
    bool HasPart = false;
    QString Part;
    std::vector<int> LineCounts;
  };
  TKeptLayout& KeptLayout(int ACol, int ARow, const QString& Text, const QRect& Inner);
  QString VisiblePart(int ACol, int ARow, const QString& Text, const QRect& Inner);
  // The segmented wrap of a very long cell text at Width, kept while text,
  // width and font stay.
  TSegmentedTextWrap& SegmentedWrap(int ACol, int ARow, const QString& Text, int Width);
  // Lays out the segments of the very long cells in view, so that their
  // rows' heights (and the scroll range) count them exactly before painting.
  void SettleSegmentedCellsInView();
  // Row's height follows the lines its segmented wraps count now; true when it changed.
  bool FollowSegmentedHeights(int Row);
  struct TRunColours {
    QColor Text;
    QColor Back;
  };
  void DrawSegmentedCell(QPainter& Canvas, int ACol, int ARow, const QRect& Rect, const QString& Text,
                         const TCellAppearance& Look, const TRunColours& Normal, const TRunColours& Highlight);

  // The mark of the row's kind in the line number cell (GridPaint.cpp).
  void DrawKindMark(QPainter& Canvas, int ARow, const QRect& Rect, const QColor& Colour);

  // ---- input (GridInput.cpp) ----
  void MoveSelection(int Row);
  // Moves the current cell Step text columns along the selected row; false at the row's end.
  bool MoveCurrentCell(int Step);

  // ---- cell editing (GridCellEditor.cpp) ----
  // The cell editor's keys (F2, Esc, Ctrl+C); true when the key was taken.
  bool grdDiffKeyDown(QKeyEvent* Event);
  // Places the editor over its cell: the cell shrunk by 2 pixels left and
  // right and 1 pixel at the top and bottom.
  void PositionCellEditor();
  QPlainTextEdit* FCellEditor = nullptr;
  int FEditorCol = -1;
  int FEditorRow = -1;

  const TWorkspace& FWorkspace;
  TDiffGridModel* FModel = nullptr;
  TRowAppearance FAppearance;
  std::unordered_map<std::int64_t, TKeptLayout> FKeptLayouts;  // by row and column
  std::unordered_map<std::int64_t, std::unique_ptr<TSegmentedTextWrap>> FSegmentedWraps;  // by row and column
  std::vector<int> FColWidths;
  std::vector<int> FRowHeights;
  mutable std::vector<std::int64_t> FRowTops;  // FRowTops[r] = sum of pitches of rows before r
  mutable std::vector<std::int64_t> FStepTops;  // the scroll-bar steps before each row
  mutable bool FRowTopsValid = false;
  int FBaseRowHeight = 0;
  int FDefaultRowHeight = 0;
  int FRow = 1;
  int FCol = 1;
  int FTopRow = 1;
  int FTopSteps = 0;  // lines of FTopRow scrolled above the view
  bool FShowHorzLines = true;
  int FDataAreaInset = 0;
  TColor FFontColor = clWindowText;
  TFindMark FFindMark;
  bool FSettingScrollBar = false;

  // Interaction state.
  bool FInColResize = false;  // a left press landed on a header column border
  int FLastMouseCol = -1;     // cell under the last left press, -1 when none
  int FLastMouseRow = -1;
  int FLastFramedRow = -1;  // the row that last became the selected row
  int FDragCol = -1;  // the column whose border is being dragged
  int FDragRow = -1;  // the data row whose bottom border is being dragged
  int FWheelRemainder = 0;       // angle delta not yet turned into rows
  int FWheelPixelRemainder = 0;  // pixel delta (touchpads) not yet turned into rows

  // Row sizing.
  int FParallelSizingRows = 4096;
  int FDeferredSizingRows = 4096;
  int FSizingNext = 0;  // the next row a deferred sizing measures; 0: none pending
  int FSizingBlockRows = 512;  // rows a slice measures at a time (adapts to the speed seen)
  QTimer* FSizingTimer = nullptr;
  std::vector<TCellSizing> FCellSizing;  // per data row, one per text column
  // Heights set by dragging a row border; they hold until the rows change
  // or the row's text is measured on its own again (UpdateRowHeight).
  std::unordered_map<int, int> FManualRowHeights;
  QFont FSizingFont;                     // the font FCellSizing was measured in
  QSizeF FSizingMetricsKey;              // and a sample of its metrics then
};
