// The result grid as a real widget on the offscreen platform: painting,
// row sizing, selection frame, scrolling and mouse handling.
#include "DiffGrid.h"
#include "TestOs.h"
#include "WorkspaceTestAccess.h"
#include "DiffGridModel.h"
#include "GridPainting.h"
#include "GridTestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

#include <climits>

namespace {

QColor Window(const TGridFixture& F) { return ToQColor(clWindow, F.Grid->palette()); }
QColor WindowText(const TGridFixture& F) { return ToQColor(clWindowText, F.Grid->palette()); }
QColor Plain(TColor C) { return ToQColor(C, QPalette()); }

// A point inside a cell, right of any short text and off the frame.
QPoint Quiet(const QRect& Cell) { return QPoint(Cell.right() - 10, Cell.center().y()); }

TEST(DiffGridModel, ServesTheWorkspaceRowsAndCountsAtReset) {
  TGridFixture F;
  F.SetRows({{"one", "one", dkEqual}, {"left", "", dkLeftOnly}, {"", "right", dkRightOnly}});
  const TDiffGridModel& Model = *F.Grid->Model();
  EXPECT_EQ(Model.rowCount(), 4);
  EXPECT_EQ(Model.columnCount(), 3);
  struct TCase {
    int Row, Col;
    const char* Text;
  };
  const TCase Cases[] = {{0, 1, ""}, {1, 0, "1"}, {1, 1, "one"}, {2, 1, "left"}, {2, 2, ""}, {3, 0, "3"}, {3, 2, "right"}};
  for (const TCase& C : Cases)
    EXPECT_EQ(Model.data(Model.index(C.Row, C.Col)).toString(), QString::fromUtf8(C.Text)) << C.Row << "," << C.Col;
  // The count follows the workspace only at the next reset.
  Mutable(F.Workspace).FDiffItems.pop_back();
  EXPECT_EQ(Model.rowCount(), 4);
  F.Workspace.FillGrid();
  EXPECT_EQ(Model.rowCount(), 3);
  EXPECT_EQ(F.Grid->RowCount(), 3);
}

std::pair<int, int> HighlightSpan(const QImage& Image, const QRect& Cell, const QColor& Highlight);

void WriteFile(const QString& Path, const QByteArray& Bytes) {
  QFile File(Path);
  ASSERT_TRUE(File.open(QIODevice::WriteOnly));
  ASSERT_EQ(File.write(Bytes), Bytes.size());
}

TEST(DiffGrid, ShowsARealComparisonOfTwoFiles) {
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  const QString Left = Dir.filePath(QStringLiteral("left.txt"));
  const QString Right = Dir.filePath(QStringLiteral("right.txt"));
  WriteFile(Left, "same\nalpha beta\ntail\n");
  WriteFile(Right, "same\nalpha gamma\ntail\nadded\n");
  TGridFixture F;
  F.Workspace.CompareTextFiles(Left, Right);
  // The files are read and aligned on a worker.
  QElapsedTimer Waited;
  Waited.start();
  while (F.Workspace.IsCommandRunning() && Waited.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 10);
  ASSERT_EQ(F.Grid->RowCount(), 5);
  F.Grid->SetSelection(3, 1);
  const QImage Image = F.Render();
  EXPECT_EQ(Pixel(Image, Quiet(F.Grid->CellRect(1, 1))), Window(F));
  EXPECT_EQ(Pixel(Image, Quiet(F.Grid->CellRect(1, 2))), Plain(F.Workspace.ColorChangedLines()));
  EXPECT_EQ(Pixel(Image, Quiet(F.Grid->CellRect(2, 4))), Plain(F.Workspace.ColorRemovedLines()));
  const auto [From, To] = HighlightSpan(Image, F.Grid->CellRect(2, 2), Plain(F.Workspace.ColorDifferentTextInLine()));
  const QFontMetrics Metrics(F.Grid->font());
  EXPECT_EQ(From, F.Grid->CellRect(2, 2).left() + 2 + Metrics.horizontalAdvance(QStringLiteral("alpha ")));
  EXPECT_EQ(To - From, Metrics.horizontalAdvance(QStringLiteral("gamma")));
}

TEST(DiffGrid, DesignedShapeFontAndBaseRowHeight) {
  TGridFixture F;
  EXPECT_EQ(F.Grid->ColCount(), 3);
  EXPECT_EQ(F.Grid->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  const int Base = QFontMetrics(QFont(QStringLiteral("Courier New"), 11)).height() + 4;
  EXPECT_EQ(F.Grid->BaseRowHeight(), Base);
  EXPECT_EQ(F.Grid->DefaultRowHeight(), Base);
  EXPECT_EQ(F.Grid->RowHeight(0), HeaderRowHeight(Base));
  EXPECT_EQ(F.Grid->LastFramedRow(), -1);
  EXPECT_EQ(F.Grid->LastMouseCol(), -1);
  EXPECT_EQ(F.Grid->LastMouseRow(), -1);
}

TEST(DiffGrid, EmptyResultShowsOneBlankWindowColouredRowAtBaseHeight) {
  TGridFixture F;
  F.SetRows({});
  ASSERT_EQ(F.Grid->RowCount(), 2);
  EXPECT_EQ(F.Grid->RowHeight(1), F.Grid->BaseRowHeight());
  F.Grid->SetSelection(1, 1);
  const QImage Image = F.Render();
  for (int C = 0; C < 3; ++C) EXPECT_EQ(Pixel(Image, Quiet(F.Grid->CellRect(C, 1))), Window(F)) << C;
  // The header band in the button colour.
  EXPECT_EQ(Pixel(Image, Quiet(F.Grid->CellRect(1, 0))), ToQColor(clBtnFace, F.Grid->palette()));
}

TEST(DiffGrid, RowBackgroundsFollowTheKind) {
  TGridFixture F;
  F.SetRows({{"same", "same", dkEqual},
             {"added", "", dkLeftOnly},
             {"", "removed", dkRightOnly},
             {"alpha beta", "alpha gamma", dkDifferent},
             {"tail", "tail", dkEqual}});
  F.Grid->SetSelection(5, 1);  // keep the frame away from the rows looked at
  const QImage Image = F.Render();
  const std::pair<int, QColor> Cases[] = {{1, Window(F)},
                                          {2, Plain(F.Workspace.ColorAddedLines())},
                                          {3, Plain(F.Workspace.ColorRemovedLines())},
                                          {4, Plain(F.Workspace.ColorChangedLines())}};
  for (const auto& [Row, Colour] : Cases)
    for (int C = 0; C < 3; ++C) {  // the number cell takes the row's colour too (seen between number and mark)
      const QRect Cell = F.Grid->CellRect(C, Row);
      EXPECT_EQ(Pixel(Image, C == 0 ? Cell.center() : Quiet(Cell)), Colour) << "row " << Row << " col " << C;
    }
}

// The x range [From, To) of pure highlight colour on the first text line of a cell.
std::pair<int, int> HighlightSpan(const QImage& Image, const QRect& Cell, const QColor& Highlight) {
  const int Y = Cell.top() + 2;  // top row of the first visual line
  int From = -1, To = -1;
  for (int X = Cell.left(); X <= Cell.right(); ++X) {
    if (Pixel(Image, X, Y) != Highlight) continue;
    if (From < 0) From = X;
    To = X + 1;
  }
  return {From, To};
}

TEST(DiffGrid, ChangedRowHighlightsOnlyTheDifferingWords) {
  struct TCase {
    const char* Left;
    const char* Right;
    bool IgnoreCase;
    const char* LeftBefore;  // text before the left highlight; nullptr: none
    const char* LeftWord;
    const char* RightBefore;
    const char* RightWord;
  };
  const TCase Cases[] = {
      {"alpha beta", "alpha gamma", false, "alpha ", "beta", "alpha ", "gamma"},
      {"foo(bar)", "foo(baz)", false, "foo(", "bar", "foo(", "baz"},
      {"Foo x", "foo x", false, "", "Foo", "", "foo"},
      {"Foo x", "foo x", true, nullptr, nullptr, nullptr, nullptr},
  };
  for (const TCase& C : Cases) {
    TGridFixture F;
    { TDiffOptions O = F.Workspace.DiffOptions(); O.IgnoreCase = C.IgnoreCase; F.Workspace.SetDiffOptions(O); }
    F.SetRows({{C.Left, C.Right, dkDifferent}, {"x", "x", dkEqual}});
    F.Grid->SetSelection(2, 1);
    const QImage Image = F.Render();
    const QColor Highlight = Plain(F.Workspace.ColorDifferentTextInLine());
    const QFontMetrics Metrics(F.Grid->font());
    const std::pair<const char*, const char*> Sides[] = {{C.LeftBefore, C.LeftWord}, {C.RightBefore, C.RightWord}};
    for (int Side = 0; Side < 2; ++Side) {
      const QRect Cell = F.Grid->CellRect(1 + Side, 1);
      const auto [From, To] = HighlightSpan(Image, Cell, Highlight);
      const auto [Before, Word] = Sides[Side];
      if (!Before) {
        EXPECT_EQ(From, -1) << C.Left << " side " << Side;
        continue;
      }
      const int Start = Cell.left() + 2 + Metrics.horizontalAdvance(QString::fromUtf8(Before));
      EXPECT_EQ(From, Start) << C.Left << " side " << Side;
      EXPECT_EQ(To, Start + Metrics.horizontalAdvance(QString::fromUtf8(Word))) << C.Left << " side " << Side;
    }
  }
}

TEST(DiffGrid, StaleLineIndexesPaintWithoutHighlight) {
  TGridFixture F;
  F.SetRows({{"alpha beta", "alpha gamma", dkDifferent}});
  SideLines(F.Workspace, TPane::Right).clear();  // a re-comparison is pending
  const QImage Image = F.Render();
  const auto [From, To] = HighlightSpan(Image, F.Grid->CellRect(1, 1), Plain(F.Workspace.ColorDifferentTextInLine()));
  EXPECT_EQ(From, -1);
}

TEST(DiffGrid, SelectionFrameMovesFromRowFiveToRowNine) {
  TGridFixture F;
  F.SetEqualRows(12);
  QSignalSpy Spy(F.Grid.get(), &TDiffGrid::SelectionChanged);

  auto FrameAt = [&](const QImage& Image, int Row) {
    const QRect C0 = F.Grid->CellRect(0, Row);
    const QRect C1 = F.Grid->CellRect(1, Row);
    const QRect C2 = F.Grid->CellRect(2, Row);
    const QColor Ink = WindowText(F);
    return std::array<bool, 5>{Pixel(Image, C1.center().x(), C1.top() + 1) == Ink,     // top edge
                               Pixel(Image, C1.center().x(), C1.bottom() - 1) == Ink,  // bottom edge
                               Pixel(Image, C0.left() + 1, C0.center().y()) == Ink,    // left edge, column 0
                               Pixel(Image, C2.right() - 1, C2.center().y()) == Ink,   // right edge, last column
                               Pixel(Image, C1.left() + 1, C1.center().y()) == Ink};   // no edge inside the row
  };

  F.Grid->SetSelection(5, 1);
  EXPECT_EQ(F.Grid->LastFramedRow(), 5);
  QImage Image = F.Render();
  EXPECT_EQ(FrameAt(Image, 5), (std::array<bool, 5>{true, true, true, true, false}));

  F.Grid->SetSelection(9, 1);
  EXPECT_EQ(F.Grid->LastFramedRow(), 9);
  Image = F.Render();
  EXPECT_EQ(FrameAt(Image, 5), (std::array<bool, 5>{false, false, false, false, false}));
  EXPECT_EQ(FrameAt(Image, 9), (std::array<bool, 5>{true, true, true, true, false}));
  ASSERT_EQ(Spy.count(), 2);
  EXPECT_EQ(Spy.at(1).at(0).toInt(), 9);
  EXPECT_EQ(Spy.at(1).at(1).toInt(), 1);
}

// Records the region of every paint event the viewport receives.
class TPaintRecorder : public QObject {
 public:
  QRegion Painted;
  bool eventFilter(QObject*, QEvent* Event) override {
    if (Event->type() == QEvent::Paint) Painted += static_cast<QPaintEvent*>(Event)->region();
    return false;
  }
};

TEST(DiffGrid, SelectionChangeRepaintsTheOldAndTheNewRowOnly) {
  TGridFixture F;
  F.SetEqualRows(12);
  F.Grid->SetSelection(5, 1);
  QApplication::processEvents();
  TPaintRecorder Recorder;
  F.Grid->viewport()->installEventFilter(&Recorder);
  F.Grid->SetSelection(9, 1);
  QApplication::processEvents();
  F.Grid->viewport()->removeEventFilter(&Recorder);
  for (int C = 0; C < 3; ++C) {
    EXPECT_TRUE(Recorder.Painted.contains(F.Grid->CellRect(C, 5))) << C;
    EXPECT_TRUE(Recorder.Painted.contains(F.Grid->CellRect(C, 9))) << C;
    EXPECT_FALSE(Recorder.Painted.intersects(F.Grid->CellRect(C, 7))) << C;
  }
}

TEST(DiffGrid, FrameStaysClosedWithTheNumberColumnHidden) {
  TGridFixture F;
  F.SetRows({{"a", "a", dkEqual}, {"b", "b", dkEqual}, {"c", "c", dkEqual}});
  F.Grid->SetColWidth(0, 0);
  F.Grid->SetSelection(2, 1);
  const QImage Image = F.Render();
  const QRect C1 = F.Grid->CellRect(1, 2);
  EXPECT_EQ(C1.left(), 0);
  EXPECT_EQ(Pixel(Image, C1.left() + 1, C1.center().y()), WindowText(F));
  EXPECT_EQ(Pixel(Image, Quiet(C1)), Window(F));
}

TEST(DiffGrid, HeaderRowHasNoFrame) {
  TGridFixture F;
  F.SetRows({{"a", "a", dkEqual}});
  F.Grid->SetSelection(0, 1);  // clamps to the first data row
  EXPECT_EQ(F.Grid->Row(), 1);
  const QImage Image = F.Render();
  const QRect H = F.Grid->CellRect(1, 0);
  EXPECT_EQ(Pixel(Image, H.center().x(), H.top() + 1), ToQColor(clBtnFace, F.Grid->palette()));
}

TEST(DiffGrid, RowHeightsFollowTheWrappedText) {
  if (testos::UnderWine()) GTEST_SKIP() << "under Wine the offscreen platform's fonts wrap this text otherwise (not yet examined)";
  TGridFixture F;
  const QString Long = QStringLiteral("value = compute(first, second) + adjust(third); ").repeated(5);
  F.SetRows({{"", "", dkDifferent}, {"short", "short", dkEqual}, {Long, "x", dkDifferent}, {"", Long, dkRightOnly}});
  const int Base = F.Grid->BaseRowHeight();
  const QFontMetrics Metrics(F.Grid->font());
  EXPECT_EQ(F.Grid->RowHeight(0), HeaderRowHeight(Base));
  EXPECT_EQ(F.Grid->RowHeight(1), Base);
  EXPECT_EQ(F.Grid->RowHeight(2), Base);
  EXPECT_EQ(F.Grid->RowHeight(3), WrappedTextHeight(Metrics, Long, 432 - 4) + 4);
  EXPECT_GT(F.Grid->RowHeight(3), 2 * Base);
  EXPECT_EQ(F.Grid->RowHeight(4), WrappedTextHeight(Metrics, Long, 573 - 4) + 4);

  // Wider columns need fewer lines once the rows are measured again.
  F.Grid->SetColWidth(1, 3000);
  EXPECT_GT(F.Grid->RowHeight(3), 2 * Base);  // not measured until asked
  F.Grid->UpdateAllRowHeights();
  EXPECT_EQ(F.Grid->RowHeight(3), Base);

  // A larger font makes text rows taller, never the empty one.
  F.Grid->setFont(QFont(QStringLiteral("Courier New"), 24));
  F.Grid->UpdateAllRowHeights();
  EXPECT_EQ(F.Grid->RowHeight(1), Base);
  EXPECT_GT(F.Grid->RowHeight(2), Base);
  EXPECT_EQ(F.Grid->RowHeight(0), HeaderRowHeight(Base));

  F.Grid->SetRowHeight(2, 77);
  F.Grid->UpdateRowHeight(2);
  EXPECT_EQ(F.Grid->RowHeight(2), QFontMetrics(F.Grid->font()).height() + 4);
}

TEST(DiffGrid, LargeResultsAreSizedLikeSingleRows) {
  // Enough rows for the measurement to go to the thread pool (all at once).
  TGridFixture F;
  F.Grid->SetDeferredSizingRows(INT_MAX);
  std::vector<TRowSpec> Rows;
  const QString Words[] = {QStringLiteral("value"), QStringLiteral("(x, y)"), QStringLiteral("caf\u00e9"),
                           QStringLiteral("\u53d8\u66f4"), QStringLiteral("a\tb"), QStringLiteral("return;")};
  for (int K = 0; K < F.Grid->ParallelSizingRows() + 500; ++K) {
    QString Line;
    for (int P = 0; P < (K * 7) % 23; ++P) Line += Words[(K + P) % 6] + QStringLiteral(" ");
    // Equal rows repeat the line on both sides; the others differ.
    const bool Equal = K % 3 == 0;
    Rows.push_back({Line, Equal ? Line : K % 5 == 0 ? QString() : Line.left(K % 90), Equal ? dkEqual : dkDifferent});
  }
  F.SetRows(Rows);
  std::vector<int> All;
  for (int R = 1; R < F.Grid->RowCount(); ++R) All.push_back(F.Grid->RowHeight(R));
  // The same in one loop on this thread.
  F.Grid->SetParallelSizingRows(INT_MAX);
  F.Grid->UpdateAllRowHeights();
  for (int R = 1; R < F.Grid->RowCount(); ++R) ASSERT_EQ(F.Grid->RowHeight(R), All[std::size_t(R - 1)]) << "row " << R;
  int Taller = 0;
  for (int R = 1; R < F.Grid->RowCount(); ++R) {
    F.Grid->UpdateRowHeight(R);
    ASSERT_EQ(F.Grid->RowHeight(R), All[std::size_t(R - 1)]) << "row " << R;
    Taller += All[std::size_t(R - 1)] > F.Grid->BaseRowHeight();
  }
  EXPECT_GT(Taller, 100);
}

// What a fresh measurement of each row at the current widths gives.
std::vector<int> FreshHeights(const TGridFixture& F) {
  const TWrappedTextMeasure Measure(F.Grid->font());
  std::vector<int> Heights;
  for (int R = 1; R < F.Grid->RowCount(); ++R) {
    int H = F.Grid->BaseRowHeight();
    for (int C = 1; C <= 2; ++C) {
      const QString Text = F.Grid->Model()->CellText(C, R);
      if (!Text.isEmpty()) H = std::max(H, Measure.Height(Text, F.Grid->ColWidth(C) - 4) + 4);
    }
    Heights.push_back(H);
  }
  return Heights;
}

std::vector<int> GridHeights(const TGridFixture& F) {
  std::vector<int> Heights;
  for (int R = 1; R < F.Grid->RowCount(); ++R) Heights.push_back(F.Grid->RowHeight(R));
  return Heights;
}

TEST(DiffGrid, RowsSizedAgainAfterWidthChangesMatchAFreshMeasurement) {
  // Lines of every length around the wrap limits of the widths below, some
  // not ASCII, some with tabs, on both sides, equal and different.
  std::vector<TRowSpec> Rows;
  const QString Pieces[] = {QStringLiteral("value "), QStringLiteral("x"), QStringLiteral("(a, b) "),
                            QString::fromUtf16(u"caf\u00e9 "), QStringLiteral("\t"), QStringLiteral("wwww ")};
  for (int K = 0; K < 240; ++K) {
    QString Line;
    for (int P = 0; Line.size() < K % 120; ++P) Line += Pieces[(K / 7 + P * (K % 3 == 0 ? 1 : 2)) % 6];
    const TDiffKind Kind = K % 4 == 0 ? dkEqual : K % 4 == 1 ? dkDifferent : K % 4 == 2 ? dkLeftOnly : dkRightOnly;
    Rows.push_back({Line, Kind == dkEqual ? Line : Line.left(K % 70), Kind});
  }
  const std::pair<int, int> Widths[] = {{300, 573}, {300, 250}, {301, 249}, {600, 700}, {432, 573}, {40, 30}, {432, 573}};
  for (const int Parallel : {0, 1}) {
    TGridFixture F;
    F.Grid->SetParallelSizingRows(Parallel ? 16 : INT_MAX);
    F.SetRows(Rows);
    ASSERT_EQ(GridHeights(F), FreshHeights(F));
    for (const auto& [Left, Right] : Widths) {
      F.Grid->SetColWidth(1, Left);
      F.Grid->SetColWidth(2, Right);
      F.Grid->UpdateAllRowHeights();
      ASSERT_EQ(GridHeights(F), FreshHeights(F)) << Left << " / " << Right << (Parallel ? " on the pool" : "");
    }
    // A line changed in place is measured again, by one row or by all.
    SideLines(F.Workspace, TPane::Right)[3] = QStringLiteral("long ").repeated(100);
    F.Grid->UpdateAllRowHeights();
    EXPECT_EQ(GridHeights(F), FreshHeights(F));
    int Row = 1;
    while (Mutable(F.Workspace).FDiffItems[std::size_t(Row - 1)].RightIndex != 3) ++Row;
    ASSERT_GT(F.Grid->RowHeight(Row), 2 * F.Grid->BaseRowHeight());
    SideLines(F.Workspace, TPane::Right)[3] = QStringLiteral("x").repeated(500);  // as long, but one word: one line
    F.Grid->UpdateRowHeight(Row);
    EXPECT_EQ(GridHeights(F), FreshHeights(F));
    // So is every row after a change of font.
    F.Grid->setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    F.Grid->UpdateAllRowHeights();
    EXPECT_EQ(GridHeights(F), FreshHeights(F));
  }
}

// One wheel gesture: events with an angle or only a pixel distance.
struct TWheelStep {
  int Angle;
  int Pixels;
  int Count;
};

TEST(DiffGrid, WheelNotchesAndSmallStepsMoveTheSelectionAndScroll) {
  struct TCase {
    const char* Name;
    std::vector<TWheelStep> Steps;
    int Moved;  // rows the selection moves down from row 10
  };
  const int Base = TGridFixture().Grid->BaseRowHeight();
  const TCase Cases[] = {
      {"one notch down", {{-120, 0, 1}}, 1},
      {"three notches up", {{120, 0, 3}}, -3},
      {"eight touchpad steps of 15 make a notch", {{-15, 0, 8}}, 1},
      {"seven do not", {{-15, 0, 7}}, 0},
      {"half a notch each way does not add up", {{-60, 0, 1}, {60, 0, 1}, {-60, 0, 1}}, 0},
      {"a notch and a half", {{-180, 0, 1}}, 1},
      {"pixels only, a row's worth", {{0, -Base, 1}}, 1},
      {"pixels only, in small pieces", {{0, -4, 2 * Base}}, 8},
      {"pixels only, upwards", {{0, 3 * Base + 1, 1}}, -3},
  };
  for (const TCase& C : Cases) {
    TGridFixture F(1200, 300);
    F.SetEqualRows(100);
    F.Grid->SetSelection(10, 1);
    for (const TWheelStep& S : C.Steps)
      for (int K = 0; K < S.Count; ++K) {
        QWheelEvent Wheel(QPointF(50, 100), F.Grid->viewport()->mapToGlobal(QPointF(50, 100)), QPoint(0, S.Pixels),
                          QPoint(0, S.Angle), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(F.Grid->viewport(), &Wheel);
      }
    EXPECT_EQ(F.Grid->Row(), 10 + C.Moved) << C.Name;
  }
  // Notches past the last visible row scroll the grid along.
  TGridFixture F(1200, 300);
  F.SetEqualRows(100);
  const int Page = F.Grid->VisibleRowCount();
  for (int K = 0; K < Page + 5; ++K) {
    QWheelEvent Wheel(QPointF(50, 100), QPointF(50, 100), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(F.Grid->viewport(), &Wheel);
  }
  EXPECT_EQ(F.Grid->Row(), Page + 6);
  EXPECT_EQ(F.Grid->TopRow(), 7);
  EXPECT_EQ(F.Grid->verticalScrollBar()->value(), 6);
}

TEST(DiffGrid, FirstSelectionChangeRepaintsTheInitiallyFramedRow) {
  TGridFixture F;
  F.SetRows({{"a", "a", dkEqual}, {"b", "b", dkEqual}, {"c", "c", dkEqual}});
  ASSERT_EQ(F.Grid->Row(), 1);
  ASSERT_EQ(F.Grid->LastFramedRow(), -1);
  QApplication::processEvents();
  TPaintRecorder Recorder;
  F.Grid->viewport()->installEventFilter(&Recorder);
  QTest::keyClick(F.Grid.get(), Qt::Key_Down);
  QApplication::processEvents();
  F.Grid->viewport()->removeEventFilter(&Recorder);
  EXPECT_TRUE(Recorder.Painted.contains(F.Grid->CellRect(1, 1)));
  EXPECT_TRUE(Recorder.Painted.contains(F.Grid->CellRect(1, 2)));
}

TEST(DiffGrid, GeometryMapsRowsAndPointsBothWays) {
  TGridFixture F(1200, 300);
  std::vector<TRowSpec> Rows;
  const QString Long = QStringLiteral("word ").repeated(200);
  for (int K = 0; K < 60; ++K) Rows.push_back({K % 7 == 3 ? Long : QStringLiteral("line"), "line", dkEqual});
  F.SetRows(Rows);
  for (const int Top : {1, 4, 17}) {
    F.Grid->SetTopRow(Top);
    ASSERT_EQ(F.Grid->TopRow(), Top);
    EXPECT_EQ(F.Grid->CellRect(1, Top).top(), F.Grid->RowHeight(0) + TDiffGrid::GridLineWidth);
    EXPECT_TRUE(F.Grid->CellRect(1, Top - 1).isNull() || Top == 1);
    for (int R = Top; R < 61 && !F.Grid->CellRect(1, R).isNull(); ++R) {
      const QRect Cell = F.Grid->CellRect(1, R);
      for (const QPoint P : {Cell.topLeft(), Cell.bottomRight(), Cell.bottomRight() + QPoint(1, 1)}) {
        int Col = -2, Row = -2;
        F.Grid->MouseToCell(P, Col, Row);
        EXPECT_EQ(Col, 1);
        EXPECT_EQ(Row, R) << "top " << Top << " point " << P.x() << "," << P.y();
      }
    }
  }
  int Col = -2, Row = -2;
  F.Grid->MouseToCell(QPoint(100 + 1 + 432 + 1 + 573 + 5, 5), Col, Row);
  EXPECT_EQ(Col, -1);
  EXPECT_EQ(Row, 0);
}

TEST(DiffGrid, KeysAndWheelMoveTheSelectionAndKeepItInView) {
  TGridFixture F(1200, 300);
  F.SetEqualRows(100);
  F.Grid->show();
  const int Page = F.Grid->VisibleRowCount();
  ASSERT_GT(Page, 3);
  auto InView = [&](int Row) {
    const QRect Cell = F.Grid->CellRect(0, Row);
    return !Cell.isNull() && Cell.bottom() < F.Grid->viewport()->height();
  };

  QTest::keyClick(F.Grid.get(), Qt::Key_Down);
  EXPECT_EQ(F.Grid->Row(), 2);
  QTest::keyClick(F.Grid.get(), Qt::Key_Up);
  QTest::keyClick(F.Grid.get(), Qt::Key_Up);
  EXPECT_EQ(F.Grid->Row(), 1);
  QTest::keyClick(F.Grid.get(), Qt::Key_PageDown);
  EXPECT_EQ(F.Grid->Row(), 1 + Page);
  EXPECT_EQ(F.Grid->TopRow(), 1 + Page);
  QTest::keyClick(F.Grid.get(), Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(F.Grid->Row(), 100);
  EXPECT_TRUE(InView(100));
  EXPECT_EQ(F.Grid->TopRow(), 100 - Page + 1);
  QTest::keyClick(F.Grid.get(), Qt::Key_PageUp);
  EXPECT_EQ(F.Grid->Row(), 100 - Page);
  EXPECT_TRUE(InView(F.Grid->Row()));
  QTest::keyClick(F.Grid.get(), Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(F.Grid->Row(), 1);
  EXPECT_EQ(F.Grid->TopRow(), 1);

  for (int K = 0; K < 3; ++K) {
    QWheelEvent Wheel(QPointF(50, 100), QPointF(50, 100), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(F.Grid->viewport(), &Wheel);
  }
  EXPECT_EQ(F.Grid->Row(), 4);
  EXPECT_EQ(F.Grid->Col(), 1);
  EXPECT_EQ(F.Grid->verticalScrollBar()->maximum(), 100 - Page);
}

TEST(DiffGrid, ClickSelectsTheRowAndRecordsTheCell) {
  TGridFixture F;
  F.SetRows({{"a", "a", dkEqual}, {"b", "b", dkEqual}, {"c", "c", dkEqual}});
  QSignalSpy Double(F.Grid.get(), &TDiffGrid::CellDoubleClicked);
  const QPoint InRightCell = F.Grid->CellRect(2, 3).center();
  QTest::mouseClick(F.Grid->viewport(), Qt::LeftButton, {}, InRightCell);
  EXPECT_EQ(F.Grid->Row(), 3);
  EXPECT_EQ(F.Grid->Col(), 2);  // the clicked text cell becomes the row's current cell
  EXPECT_EQ(F.Grid->LastMouseCol(), 2);
  EXPECT_EQ(F.Grid->LastMouseRow(), 3);
  // Other buttons leave the record alone.
  QTest::mouseClick(F.Grid->viewport(), Qt::RightButton, {}, F.Grid->CellRect(1, 1).center());
  EXPECT_EQ(F.Grid->LastMouseCol(), 2);
  EXPECT_EQ(F.Grid->Row(), 3);
  QTest::mouseDClick(F.Grid->viewport(), Qt::LeftButton, {}, F.Grid->CellRect(1, 2).center());
  ASSERT_EQ(Double.count(), 1);
  EXPECT_EQ(Double.at(0).at(0).toInt(), 2);
  EXPECT_EQ(Double.at(0).at(1).toInt(), 1);
  EXPECT_EQ(F.Grid->Col(), 1);
  // A click on the line number keeps the current cell.
  QTest::mouseClick(F.Grid->viewport(), Qt::LeftButton, {}, F.Grid->CellRect(0, 3).center());
  EXPECT_EQ(F.Grid->Row(), 3);
  EXPECT_EQ(F.Grid->Col(), 1);
}

void SendMouse(QWidget* Target, QEvent::Type Type, QPoint P, Qt::MouseButton Button, Qt::MouseButtons Buttons) {
  QMouseEvent Event(Type, QPointF(P), Target->mapToGlobal(QPointF(P)), Button, Buttons, Qt::NoModifier);
  QApplication::sendEvent(Target, &Event);
}

TEST(DiffGrid, HeaderBorderPressWithinFourPixelsDragsAndResizesRows) {
  struct TCase {
    int Offset;  // from the right edge of column 1's header cell
    bool Grabs;
  };
  const TCase Cases[] = {{-6, false}, {-5, false}, {-4, true}, {-1, true}, {0, true}};
  for (const TCase& C : Cases) {
    TGridFixture F;
    F.SetRows({{"short", "short", dkEqual}});
    F.Grid->SetRowHeight(1, 99);  // stale until the rows are measured again
    QSignalSpy Dragged(F.Grid.get(), &TDiffGrid::ColumnBorderDragged);
    const QRect Header = F.Grid->CellRect(1, 0);
    const int Edge = Header.left() + Header.width();
    const QPoint Press(Edge + C.Offset, Header.center().y());
    QWidget* Port = F.Grid->viewport();
    SendMouse(Port, QEvent::MouseButtonPress, Press, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(F.Grid->InColResize(), C.Grabs) << C.Offset;
    EXPECT_EQ(F.Grid->LastMouseRow(), 0);
    EXPECT_EQ(F.Grid->LastMouseCol(), 1);
    SendMouse(Port, QEvent::MouseMove, Press + QPoint(-100, 0), Qt::NoButton, Qt::LeftButton);
    SendMouse(Port, QEvent::MouseButtonRelease, Press + QPoint(-100, 0), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(F.Grid->InColResize());
    EXPECT_EQ(Dragged.count(), C.Grabs ? 1 : 0) << C.Offset;
    EXPECT_EQ(F.Grid->ColWidth(1), C.Grabs ? 432 - 100 + C.Offset : 432) << C.Offset;
    EXPECT_EQ(F.Grid->RowHeight(1), C.Grabs ? F.Grid->BaseRowHeight() : 99) << C.Offset;
  }
}

TEST(DiffGrid, LastColumnBorderAndDataRowsDoNotGrab) {
  TGridFixture F;
  F.SetRows({{"a", "a", dkEqual}});
  const QRect LastHeader = F.Grid->CellRect(2, 0);
  F.Grid->grdDiffMouseDown(Qt::LeftButton, LastHeader.left() + LastHeader.width() - 1, LastHeader.center().y());
  EXPECT_FALSE(F.Grid->InColResize());
  const QRect Data = F.Grid->CellRect(1, 1);
  F.Grid->grdDiffMouseDown(Qt::LeftButton, Data.left() + Data.width() - 1, Data.center().y());
  EXPECT_FALSE(F.Grid->InColResize());
  EXPECT_EQ(F.Grid->LastMouseRow(), 1);
}

TEST(DiffGrid, ShrinkingResultKeepsSelectionAndTopRowInside) {
  TGridFixture F(1200, 300);
  F.SetEqualRows(50);
  F.Grid->SetSelection(50, 1);
  ASSERT_GT(F.Grid->TopRow(), 1);
  QSignalSpy Spy(F.Grid.get(), &TDiffGrid::SelectionChanged);
  F.SetRows({{"a", "a", dkEqual}, {"b", "b", dkEqual}});
  EXPECT_EQ(F.Grid->RowCount(), 3);
  EXPECT_EQ(F.Grid->Row(), 2);
  EXPECT_EQ(F.Grid->TopRow(), 1);
  EXPECT_EQ(Spy.count(), 1);
}

TEST(DiffGrid, HorizontalLinesBetweenDataRowsCanBeSwitchedOff) {
  TGridFixture F;
  F.SetRows({{"a", "a", dkEqual}, {"b", "b", dkEqual}, {"c", "c", dkEqual}});
  const int Step = F.Grid->CellRect(1, 2).top() - F.Grid->CellRect(1, 1).top();
  EXPECT_EQ(Step, F.Grid->RowHeight(1) + 1);
  F.Grid->SetShowHorzLines(false);
  EXPECT_EQ(F.Grid->CellRect(1, 2).top() - F.Grid->CellRect(1, 1).top(), F.Grid->RowHeight(1));
  // The line under the header and the column lines stay.
  EXPECT_EQ(F.Grid->CellRect(1, 1).top(), F.Grid->RowHeight(0) + 1);
  EXPECT_EQ(F.Grid->CellRect(2, 1).left(), 100 + 1 + 432 + 1);
}

}  // namespace

namespace {

TEST(DiffGrid, PaintingAndSizingLeaveSharedLineListsShared) {
  // A snapshot shares the lists (as undo states and background copies do);
  // reading them to paint or size a changed cell must not copy them.
  TGridFixture F;
  F.SetRows({{"alpha beta", "alpha gamma", dkDifferent}, {"same", "same", dkEqual}, {"gone", "", dkLeftOnly}});
  const QStringList LeftSnapshot = F.Workspace.LeftLines();
  const QStringList RightSnapshot = F.Workspace.RightLines();
  F.Grid->SetSelection(2, 2);
  F.Render();
  F.Grid->UpdateAllRowHeights();
  F.Grid->UpdateRowHeight(1);
  F.Render();
  EXPECT_EQ(LeftSnapshot.constData(), F.Workspace.LeftLines().constData());
  EXPECT_EQ(RightSnapshot.constData(), F.Workspace.RightLines().constData());
  EXPECT_EQ(LeftSnapshot[0].constData(), F.Workspace.LeftLines()[0].constData());
}

TEST(DiffGrid, RowBorderDragInColumnZeroSetsThatRowsHeight) {
  struct TCase {
    int Offset;  // from the bottom edge (exclusive) of row 3's number cell
    int Col;
    bool Grabs;
  };
  // The line below a row is the pixel at offset 0; the grip reaches 4 pixels either way.
  const TCase Cases[] = {{-6, 0, false}, {-5, 0, false}, {-4, 0, true}, {-1, 0, true}, {0, 0, true},
                         {3, 0, true},   {4, 0, true},   {5, 0, false}, {0, 1, false}, {-1, 2, false}};
  for (const TCase& C : Cases) {
    TGridFixture F;
    F.SetEqualRows(10);
    F.Grid->SetSelection(7, 1);
    const int Before = F.Grid->RowHeight(3);
    const QRect Cell = F.Grid->CellRect(C.Col, 3);
    const QPoint Press(Cell.left() + 10, Cell.top() + Cell.height() + C.Offset);
    QSignalSpy Dragged(F.Grid.get(), &TDiffGrid::RowBorderDragged);
    QWidget* Port = F.Grid->viewport();
    SendMouse(Port, QEvent::MouseButtonPress, Press, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(F.Grid->InRowResize(), C.Grabs) << C.Offset << " col " << C.Col;
    SendMouse(Port, QEvent::MouseMove, Press + QPoint(0, 40), Qt::NoButton, Qt::LeftButton);
    SendMouse(Port, QEvent::MouseButtonRelease, Press + QPoint(0, 40), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(F.Grid->InRowResize());
    const int Expected = C.Grabs ? Before + C.Offset + 40 : Before;
    EXPECT_EQ(F.Grid->RowHeight(3), Expected) << C.Offset << " col " << C.Col;
    EXPECT_EQ(F.Grid->RowHeight(2), Before);
    EXPECT_EQ(F.Grid->RowHeight(4), Before);
    ASSERT_EQ(Dragged.count(), C.Grabs ? 1 : 0) << C.Offset << " col " << C.Col;
    if (C.Grabs) {
      EXPECT_EQ(Dragged.at(0).at(0).toInt(), 3);
      EXPECT_EQ(F.Grid->Row(), 7);  // a border press selects nothing
      // The height holds when the rows are sized again (a window resize) ...
      F.Grid->SetColWidth(1, 300);
      F.Grid->UpdateAllRowHeights();
      EXPECT_EQ(F.Grid->RowHeight(3), Expected);
      // ... until the row is measured on its own or the rows change.
      F.Grid->UpdateRowHeight(3);
      EXPECT_EQ(F.Grid->RowHeight(3), Before);
    }
  }
  // Dragging up shrinks the row, never below one pixel; new rows forget it.
  TGridFixture F;
  F.SetEqualRows(10);
  const QRect Cell = F.Grid->CellRect(0, 2);
  const QPoint Edge(Cell.center().x(), Cell.top() + Cell.height());
  SendMouse(F.Grid->viewport(), QEvent::MouseButtonPress, Edge, Qt::LeftButton, Qt::LeftButton);
  SendMouse(F.Grid->viewport(), QEvent::MouseMove, Edge - QPoint(0, 100), Qt::NoButton, Qt::LeftButton);
  SendMouse(F.Grid->viewport(), QEvent::MouseButtonRelease, Edge - QPoint(0, 100), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(F.Grid->RowHeight(2), 1);
  F.SetEqualRows(10);
  EXPECT_EQ(F.Grid->RowHeight(2), F.Grid->BaseRowHeight());
}

}  // namespace

namespace {

// Runs the event loop until the deferred sizing is done (at most 20 s).
bool SettleRowSizing(const TGridFixture& F) {
  QElapsedTimer Clock;
  Clock.start();
  while (F.Grid->RowSizingPending() && Clock.elapsed() < 20000) QApplication::processEvents();
  return !F.Grid->RowSizingPending();
}

// The rows from the top row down to the bottom of the viewport, and those of
// the last page (which fix the scroll range), by their fresh heights.
std::vector<int> RowsInViewAndLastPage(const TGridFixture& F, const std::vector<int>& Fresh) {
  std::vector<int> Rows;
  const int View = F.Grid->viewport()->height();
  int Y = 0;
  for (int R = F.Grid->TopRow(); R < F.Grid->RowCount() && Y < View; ++R) {
    Rows.push_back(R);
    Y += Fresh[std::size_t(R - 1)] + 1;
  }
  Y = 0;
  for (int R = F.Grid->RowCount() - 1; R >= 1 && Y < View; --R) {
    Rows.push_back(R);
    Y += Fresh[std::size_t(R - 1)] + 1;
  }
  return Rows;
}

TEST(DiffGrid, LargeResultsSizeTheRowsInViewAtOnceAndTheRestFromTheEventLoop) {
  std::vector<TRowSpec> Rows;
  const QString Pieces[] = {QStringLiteral("value "), QStringLiteral("x"), QStringLiteral("(a, b) "),
                            QString::fromUtf16(u"caf\u00e9 "), QStringLiteral("\t"), QStringLiteral("wwww ")};
  for (int K = 0; K < 3000; ++K) {
    QString Line;
    for (int P = 0; Line.size() < (K * 37) % 170; ++P) Line += Pieces[(K / 7 + P * (K % 3 == 0 ? 1 : 2)) % 6];
    const TDiffKind Kind = K % 4 == 0 ? dkEqual : K % 4 == 1 ? dkDifferent : K % 4 == 2 ? dkLeftOnly : dkRightOnly;
    Rows.push_back({Line, Kind == dkEqual ? Line : Line.left(K % 70), Kind});
  }
  TGridFixture F(1200, 300);
  F.Grid->SetDeferredSizingRows(1000);
  F.Grid->SetParallelSizingRows(400);
  QSignalSpy Finished(F.Grid.get(), &TDiffGrid::RowSizingFinished);
  auto ExpectRowsInViewExact = [&](const char* When) {
    const std::vector<int> Fresh = FreshHeights(F);
    for (const int R : RowsInViewAndLastPage(F, Fresh))
      EXPECT_EQ(F.Grid->RowHeight(R), Fresh[std::size_t(R - 1)]) << When << ", row " << R;
  };

  F.SetRows(Rows);
  ASSERT_TRUE(F.Grid->RowSizingPending());
  ExpectRowsInViewExact("after the fill");
  // A jump into rows not sized yet sizes what comes into view.
  F.Grid->SetTopRow(1200);
  ExpectRowsInViewExact("after a jump");
  // So does selecting a row further down (navigation): it ends wholly in view.
  F.Grid->SetSelection(2400, 1);
  const QRect Selected = F.Grid->CellRect(0, 2400);
  ASSERT_FALSE(Selected.isNull());
  EXPECT_LE(Selected.top() + Selected.height(), F.Grid->viewport()->height());
  EXPECT_EQ(F.Grid->RowHeight(2400), FreshHeights(F)[2399]);
  ExpectRowsInViewExact("after selecting a row further down");
  F.Grid->SetTopRow(1200);
  ASSERT_TRUE(SettleRowSizing(F));
  EXPECT_EQ(Finished.count(), 1);
  EXPECT_EQ(GridHeights(F), FreshHeights(F));

  // Resize steps, the second before the first has settled: the top row stays
  // where it is, the view is right at once and the rest matches a full sizing.
  const std::pair<int, int> Widths[] = {{300, 573}, {301, 249}, {600, 700}, {40, 30}};
  for (const auto& [Left, Right] : Widths) {
    F.Grid->SetColWidth(1, Left);
    F.Grid->SetColWidth(2, Right);
    F.Grid->UpdateAllRowHeights();
    EXPECT_EQ(F.Grid->TopRow(), 1200);
    ExpectRowsInViewExact("after a resize step");
    F.Grid->SetColWidth(1, Left + 7);
    F.Grid->UpdateAllRowHeights();
    ExpectRowsInViewExact("after the next step");
    ASSERT_TRUE(SettleRowSizing(F));
    EXPECT_EQ(F.Grid->TopRow(), 1200);
    EXPECT_EQ(GridHeights(F), FreshHeights(F)) << Left << " / " << Right;
    EXPECT_EQ(F.Grid->verticalScrollBar()->value(), 1199);
  }

  // New rows while a sizing is under way: it starts again on them.
  F.Grid->SetColWidth(1, 432);
  F.Grid->UpdateAllRowHeights();
  Rows.resize(1500);
  F.SetRows(Rows);
  F.Grid->FinishRowSizing();
  EXPECT_FALSE(F.Grid->RowSizingPending());
  EXPECT_EQ(GridHeights(F), FreshHeights(F));
  // Fewer rows than the threshold: sized at once.
  Rows.resize(900);
  F.SetRows(Rows);
  EXPECT_FALSE(F.Grid->RowSizingPending());
  EXPECT_EQ(GridHeights(F), FreshHeights(F));
}

}  // namespace

namespace {

TEST(DiffGrid, RepaintsReuseTheHighlightsOfChangedRows) {
  TGridFixture F;
  F.SetRows({{"alpha beta", "alpha gamma", dkDifferent}, {"same", "same", dkEqual}, {"one two", "one", dkDifferent}});
  F.Render();
  const std::int64_t AfterFirstPaint = F.Grid->Appearance().HighlightsComputed();
  EXPECT_EQ(AfterFirstPaint, 4);  // two changed rows, two sides each
  F.Grid->SetSelection(3, 1);
  F.Render();
  F.Render();
  EXPECT_EQ(F.Grid->Appearance().HighlightsComputed(), AfterFirstPaint);
  // New rows are highlighted afresh.
  F.SetRows({{"alpha beta", "alpha gamma", dkDifferent}});
  F.Render();
  EXPECT_EQ(F.Grid->Appearance().HighlightsComputed(), AfterFirstPaint + 2);
}

}  // namespace

namespace {

TEST(DiffGrid, VeryLongChangedLinesAreComparedOnThePoolAndShownWhenReady) {
  TGridFixture F;
  const QString Filler = QStringLiteral(" word").repeated(8000);
  // The long row second, so that the selection frame stays on the first.
  F.SetRows({{"x", "x", dkEqual}, {"alpha beta" + Filler, "alpha gamma" + Filler, dkDifferent}});
  const QColor Highlight = Plain(F.Workspace.ColorDifferentTextInLine());
  // The first paint does not wait for the comparison: while both answers are
  // still out, the picture shows no highlight. (A fast machine may have one
  // back before the picture is taken; then there is nothing to tell.)
  QImage Image = F.Render();
  if (F.Grid->Appearance().PendingHighlights() == 2) {
    EXPECT_EQ(HighlightSpan(Image, F.Grid->CellRect(1, 2), Highlight).first, -1);
  }
  // Both cells' comparisons have started; on a busy machine one may already be back.
  EXPECT_EQ(F.Grid->Appearance().HighlightsComputed(), 2);
  QElapsedTimer Clock;
  Clock.start();
  while (F.Grid->Appearance().PendingHighlights() > 0 && Clock.elapsed() < 20000) QApplication::processEvents();
  ASSERT_EQ(F.Grid->Appearance().PendingHighlights(), 0);
  Image = F.Render();
  const QFontMetrics Metrics(F.Grid->font());
  const QRect Cell = F.Grid->CellRect(1, 2);
  const auto [From, To] = HighlightSpan(Image, Cell, Highlight);
  EXPECT_EQ(From, Cell.left() + 2 + Metrics.horizontalAdvance(QStringLiteral("alpha ")));
  EXPECT_EQ(To - From, Metrics.horizontalAdvance(QStringLiteral("beta")));
  EXPECT_EQ(F.Grid->Appearance().HighlightsComputed(), 2);
  // New rows while a comparison runs: its answer is dropped, the new rows compared afresh.
  F.SetRows({{"x", "x", dkEqual}, {"alpha beta" + Filler, "alpha delta" + Filler, dkDifferent}});
  F.Render();
  F.SetRows({{"x", "x", dkEqual}, {"one two", "one three", dkDifferent}});
  Clock.restart();
  while (Clock.elapsed() < 300) QApplication::processEvents();
  EXPECT_EQ(F.Grid->Appearance().PendingHighlights(), 0);
  Image = F.Render();
  const QRect Short = F.Grid->CellRect(2, 2);
  EXPECT_EQ(HighlightSpan(Image, Short, Highlight).first, Short.left() + 2 + Metrics.horizontalAdvance(QStringLiteral("one ")));
}

}  // namespace

// Row kinds are told apart without colour: the line number cell carries a
// mark for each kind but equal ("<" only left, ">" only right, "|" changed),
// different in shape, seen here in grey.
TEST(DiffGrid, TheLineNumberCellMarksEachKindOfRowWithoutColour) {
  TGridFixture F;
  F.SetRows({{"same", "same", dkEqual},
             {"only left", "", dkLeftOnly},
             {"", "only right", dkRightOnly},
             {"alpha beta", "alpha gamma", dkDifferent}});
  const QImage Grey = F.Render().convertToFormat(QImage::Format_Grayscale8);
  // The far end of each number cell, clear of the line number and the frame.
  const auto MarkStrip = [&](int Row) {
    const QRect Cell = F.Grid->CellRect(0, Row);
    return Grey.copy(QRect(Cell.right() - 16, Cell.top() + 3, 12, Cell.height() - 6));
  };
  const auto Shades = [](const QImage& Strip) {
    std::set<int> Seen;
    for (int Y = 0; Y < Strip.height(); ++Y)
      for (int X = 0; X < Strip.width(); ++X) Seen.insert(qGray(Strip.pixel(X, Y)));
    return Seen.size();
  };
  EXPECT_EQ(Shades(MarkStrip(1)), 1u) << "an equal row has no mark";
  const QImage Marks[] = {MarkStrip(2), MarkStrip(3), MarkStrip(4)};
  for (const QImage& Mark : Marks) EXPECT_GT(Shades(Mark), 1u);
  EXPECT_NE(Marks[0], Marks[1]);
  EXPECT_NE(Marks[0], Marks[2]);
  EXPECT_NE(Marks[1], Marks[2]);
}
