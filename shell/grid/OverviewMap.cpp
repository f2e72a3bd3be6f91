// The overview strip: marks laid out per pixel row, the view frame, and the
// pointer and keys that move the grid.
#include "OverviewMap.h"

#include "FormatText.h"
#include "GridPainting.h"
#include "Translate.h"
#include "Workspace.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

TOverviewMap::TOverviewMap(const TWorkspace& Workspace, QWidget* Parent) : QWidget(Parent), FWorkspace(Workspace) {
  setObjectName(QStringLiteral("OverviewMap"));
  setFocusPolicy(Qt::TabFocus);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  connect(&Workspace.RowsSignal(), &TRowsSignal::RowsChanged, this, &TOverviewMap::ResultChanged);
  ResultChanged();
}

QSize TOverviewMap::sizeHint() const { return {MapWidth, 100}; }
QSize TOverviewMap::minimumSizeHint() const { return {MapWidth, 10}; }

void TOverviewMap::ResultChanged() {
  FMarks = TDifferenceMarks(FWorkspace.DiffItems(), FWorkspace.FolderMode());
  LayOutMarks();
  UpdateAccessibleText();
  update();
}

void TOverviewMap::SetView(int FirstRow, int LastRow) {
  if (FirstRow == FViewFirst && LastRow == FViewLast) return;
  FViewFirst = FirstRow;
  FViewLast = LastRow;
  UpdateAccessibleText();
  update();
}

int TOverviewMap::YOfRow(int Row) const {
  const int Rows = std::max(1, FMarks.RowCount());
  return int(std::int64_t(Row - 1) * height() / Rows);
}

int TOverviewMap::RowAtY(int Y) const {
  const int Rows = std::max(1, FMarks.RowCount());
  if (height() <= 0) return 1;
  const int Row = int(std::int64_t(std::clamp(Y, 0, height() - 1)) * Rows / height()) + 1;
  return std::clamp(Row, 1, Rows);
}

QColor TOverviewMap::KindColor(TDiffKind Kind) const {
  TColor Color = FWorkspace.ColorChangedLines();
  if (Kind == dkLeftOnly) Color = FWorkspace.ColorAddedLines();
  if (Kind == dkRightOnly) Color = FWorkspace.ColorRemovedLines();
  // The row colours are pale backgrounds; on the strip they must stand out.
  return ToQColor(Color, palette()).darker(150);
}

void TOverviewMap::LayOutMarks() {
  FPixelRuns.clear();
  const int Height = height();
  if (Height <= 0) return;
  // Each pixel row takes the strongest kind that reaches it: a changed row
  // wins over added and removed ones, so no change disappears when rows
  // share a pixel.
  std::vector<int> Strength(std::size_t(Height), 0);
  std::vector<TDiffKind> Kinds(std::size_t(Height), dkEqual);
  for (const TDifferenceMark& Run : FMarks.Runs()) {
    const int Top = std::clamp(YOfRow(Run.FirstRow), 0, Height - 1);
    const int Bottom = std::clamp(std::max(Top + 1, YOfRow(Run.LastRow + 1)), Top + 1, Height);
    const int S = Run.Kind == dkDifferent ? 2 : 1;
    for (int Y = Top; Y < Bottom; ++Y) {
      if (S > Strength[std::size_t(Y)]) {
        Strength[std::size_t(Y)] = S;
        Kinds[std::size_t(Y)] = Run.Kind;
      }
    }
  }
  for (int Y = 0; Y < Height;) {
    if (Strength[std::size_t(Y)] == 0) {
      ++Y;
      continue;
    }
    int End = Y + 1;
    while (End < Height && Kinds[std::size_t(End)] == Kinds[std::size_t(Y)] && Strength[std::size_t(End)] != 0) ++End;
    FPixelRuns.push_back({Y, End - Y, KindColor(Kinds[std::size_t(Y)])});
    Y = End;
  }
}

QString TOverviewMap::Summary() const {
  const int Differences = FMarks.DifferenceCount();
  return FormatText(TranslateCount(QStringLiteral("%d difference; %d in view‖%d differences; %d in view"), Differences),
                    {Differences, FMarks.DifferencesIn(FViewFirst, FViewLast)});
}

void TOverviewMap::UpdateAccessibleText() {
  setAccessibleName(Translate(QStringLiteral("Overview of the differences")));
  const QString Text = Summary();
  if (Text == accessibleDescription()) return;
  setAccessibleDescription(Text);
  setToolTip(Text);
  QAccessibleEvent Event(this, QAccessible::DescriptionChanged);
  QAccessible::updateAccessibility(&Event);
}

void TOverviewMap::paintEvent(QPaintEvent*) {
  QPainter Canvas(this);
  Canvas.fillRect(rect(), palette().color(QPalette::Base));
  for (const TPixelRun& Run : FPixelRuns) Canvas.fillRect(QRect(1, Run.Top, width() - 2, Run.Height), Run.Color);
  if (FMarks.RowCount() > 0) {
    const int Top = std::clamp(YOfRow(FViewFirst), 0, std::max(0, height() - 2));
    const int Bottom = std::clamp(YOfRow(FViewLast + 1), Top + 2, height());
    Canvas.setPen(QPen(palette().color(hasFocus() ? QPalette::Highlight : QPalette::Text), 1));
    Canvas.drawRect(QRect(0, Top, width() - 1, Bottom - Top - 1));
  }
}

void TOverviewMap::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  LayOutMarks();
}

void TOverviewMap::changeEvent(QEvent* Event) {
  QWidget::changeEvent(Event);
  if (Event->type() == QEvent::PaletteChange) LayOutMarks();
  if (Event->type() == QEvent::LanguageChange) UpdateAccessibleText();
}

void TOverviewMap::mousePressEvent(QMouseEvent* Event) {
  if (Event->button() == Qt::LeftButton) emit RowRequested(RowAtY(int(Event->position().y())));
}

void TOverviewMap::mouseMoveEvent(QMouseEvent* Event) {
  if (Event->buttons() & Qt::LeftButton) emit RowRequested(RowAtY(int(Event->position().y())));
}

void TOverviewMap::RequestNeighbourDifference(bool Forward) {
  const auto& Runs = FMarks.Runs();
  if (Forward) {
    const auto Next = std::find_if(Runs.begin(), Runs.end(), [&](const TDifferenceMark& M) { return M.FirstRow > FViewLast; });
    if (Next != Runs.end()) emit RowRequested(Next->FirstRow);
  } else {
    const auto Prev = std::find_if(Runs.rbegin(), Runs.rend(), [&](const TDifferenceMark& M) { return M.LastRow < FViewFirst; });
    if (Prev != Runs.rend()) emit RowRequested(Prev->FirstRow);
  }
}

void TOverviewMap::keyPressEvent(QKeyEvent* Event) {
  switch (Event->key()) {
    case Qt::Key_Down: RequestNeighbourDifference(true); break;
    case Qt::Key_Up: RequestNeighbourDifference(false); break;
    case Qt::Key_Home: emit RowRequested(1); break;
    case Qt::Key_End: emit RowRequested(std::max(1, FMarks.RowCount())); break;
    default: QWidget::keyPressEvent(Event); return;
  }
  Event->accept();
}
