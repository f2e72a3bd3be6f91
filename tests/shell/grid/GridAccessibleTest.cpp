// The grid through Qt's accessibility, as UI Automation and AT-SPI read it:
// the table's shape, header row, cell texts and row kinds, the selected row,
// and the events sent when the selection moves or the rows change.
#include "DiffGridModel.h"
#include "GridAccessible.h"
#include "GridTestSupport.h"

#include <QAccessible>
#include <QTest>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <gtest/gtest.h>

namespace {

struct TRecordedEvent {
  QAccessible::Event Type;
  int Child;
  QAccessibleTableModelChangeEvent::ModelChangeType Change;
};

std::vector<TRecordedEvent>& Recorded() {
  static std::vector<TRecordedEvent> Events;
  return Events;
}

void RecordEvent(QAccessibleEvent* Event) {
  auto Change = QAccessibleTableModelChangeEvent::ModelChangeType(-1);
  if (Event->type() == QAccessible::TableModelChanged)
    Change = static_cast<QAccessibleTableModelChangeEvent*>(Event)->modelChangeType();
  Recorded().push_back({Event->type(), Event->child(), Change});
}

// Qt sends accessibility events only while an assistive technology listens;
// on the offscreen platform nothing does, so the tests say one is.
void SetAccessibilityActive(bool Active) {
  if (QPlatformAccessibility* Accessibility = QGuiApplicationPrivate::platformIntegration()->accessibility())
    Accessibility->setActive(Active);
}

// A grid with rows of each kind, read through its accessible interface, with
// the accessibility events recorded.
struct TAccessibleGridFixture : TGridFixture {
  QAccessible::UpdateHandler PreviousHandler;
  QAccessibleInterface* Table = nullptr;

  TAccessibleGridFixture() {
    SetRows({{"same", "same", dkEqual},
             {"only left", "", dkLeftOnly},
             {"", "only right", dkRightOnly},
             {"alpha beta", "alpha gamma", dkDifferent}});
    Recorded().clear();
    PreviousHandler = QAccessible::installUpdateHandler(RecordEvent);
    SetAccessibilityActive(true);
    Table = QAccessible::queryAccessibleInterface(Grid.get());
  }
  ~TAccessibleGridFixture() {
    QAccessible::installUpdateHandler(PreviousHandler);
    SetAccessibilityActive(false);
  }

  bool SawModelChange(QAccessibleTableModelChangeEvent::ModelChangeType Change) const {
    for (const TRecordedEvent& E : Recorded())
      if (E.Type == QAccessible::TableModelChanged && E.Change == Change) return true;
    return false;
  }

  bool Saw(QAccessible::Event Type, int Child) const {
    for (const TRecordedEvent& E : Recorded())
      if (E.Type == Type && E.Child == Child) return true;
    return false;
  }
};

TEST(GridAccessible, IsATableOfTheDataRowsWithTheHeaderRowAsColumnHeaders) {
  TAccessibleGridFixture F;
  ASSERT_NE(F.Table, nullptr);
  EXPECT_EQ(F.Table->role(), QAccessible::Table);
  EXPECT_EQ(F.Table->text(QAccessible::Name), QStringLiteral("Comparison result"));
  QAccessibleTableInterface* Table = F.Table->tableInterface();
  ASSERT_NE(Table, nullptr);
  EXPECT_EQ(Table->rowCount(), 4);
  EXPECT_EQ(Table->columnCount(), 3);
  EXPECT_EQ(F.Table->childCount(), 5 * 3);

  const char* const Headers[] = {"Row", "Left", "Right"};
  for (int Col = 0; Col < 3; ++Col) {
    QAccessibleInterface* Header = F.Table->child(Col);
    ASSERT_NE(Header, nullptr);
    EXPECT_EQ(Header->role(), QAccessible::ColumnHeader);
    EXPECT_EQ(Header->text(QAccessible::Name), QLatin1String(Headers[Col]));
    EXPECT_EQ(Table->columnDescription(Col), QLatin1String(Headers[Col]));
  }

  struct TRowCase {
    const char* Left;
    const char* Right;
    const char* Kind;
  };
  const TRowCase Rows[] = {
      {"same", "same", "Equal"},
      {"only left", "", "Only in the left file"},
      {"", "only right", "Only in the right file"},
      {"alpha beta", "alpha gamma", "Changed"},
  };
  // A text cell says its side after the row's kind; the line number only the kind.
  const char* const Sides[] = {"", ", left side", ", right side"};
  for (int Row = 0; Row < 4; ++Row) {
    const QString Texts[] = {QString::number(Row + 1), QLatin1String(Rows[Row].Left), QLatin1String(Rows[Row].Right)};
    EXPECT_EQ(Table->rowDescription(Row), QLatin1String(Rows[Row].Kind)) << Row;
    for (int Col = 0; Col < 3; ++Col) {
      QAccessibleInterface* Cell = Table->cellAt(Row, Col);
      ASSERT_NE(Cell, nullptr) << Row << "," << Col;
      EXPECT_EQ(Cell->role(), QAccessible::Cell);
      EXPECT_EQ(Cell->text(QAccessible::Name), Texts[Col]) << Row << "," << Col;
      EXPECT_EQ(Cell->text(QAccessible::Description), QLatin1String(Rows[Row].Kind) + QLatin1String(Sides[Col]))
          << Row << "," << Col;
      EXPECT_EQ(Cell->parent(), F.Table);
      EXPECT_EQ(F.Table->indexOfChild(Cell), (Row + 1) * 3 + Col);
      EXPECT_EQ(Table->cellAt(Row, Col), Cell) << "the same interface each time";
      QAccessibleTableCellInterface* CellInfo = Cell->tableCellInterface();
      ASSERT_NE(CellInfo, nullptr);
      EXPECT_EQ(CellInfo->rowIndex(), Row);
      EXPECT_EQ(CellInfo->columnIndex(), Col);
      const QList<QAccessibleInterface*> Header = CellInfo->columnHeaderCells();
      ASSERT_EQ(Header.size(), 1);
      EXPECT_EQ(Header[0]->text(QAccessible::Name), QLatin1String(Headers[Col]));
      const QList<QAccessibleInterface*> RowHeader = CellInfo->rowHeaderCells();
      if (Col == 0) {
        EXPECT_TRUE(RowHeader.isEmpty());
      } else {
        ASSERT_EQ(RowHeader.size(), 1);
        EXPECT_EQ(RowHeader[0], Table->cellAt(Row, 0));
      }
    }
  }
  EXPECT_EQ(Table->cellAt(4, 0), nullptr);
  EXPECT_EQ(Table->cellAt(0, 3), nullptr);
}

TEST(GridAccessible, VisibleCellsHaveTheirScreenRectanglesAndHiddenOnesAreOffscreen) {
  TAccessibleGridFixture F;
  F.SetEqualRows(200);
  QAccessibleTableInterface* Table = F.Table->tableInterface();
  QAccessibleInterface* First = Table->cellAt(0, 1);
  const QRect Expected(F.Grid->viewport()->mapToGlobal(F.Grid->CellRect(1, 1).topLeft()), F.Grid->CellRect(1, 1).size());
  EXPECT_EQ(First->rect(), Expected);
  EXPECT_FALSE(First->state().offscreen);
  EXPECT_EQ(F.Table->childAt(Expected.center().x(), Expected.center().y()), First);

  QAccessibleInterface* Last = Table->cellAt(199, 1);
  EXPECT_TRUE(Last->rect().isEmpty());
  EXPECT_TRUE(Last->state().offscreen);
  F.Grid->SetTopRow(190);
  EXPECT_FALSE(Last->state().offscreen);
  EXPECT_FALSE(Last->rect().isEmpty());
}

TEST(GridAccessible, TheSelectedRowIsReportedAndItsMovesAreAnnounced) {
  TAccessibleGridFixture F;
  QAccessibleTableInterface* Table = F.Table->tableInterface();
  EXPECT_EQ(Table->selectedRows(), QList<int>{0});
  EXPECT_TRUE(Table->isRowSelected(0));
  EXPECT_EQ(Table->selectedCellCount(), 3);

  // By the program (the window's navigation).
  F.Grid->SetSelection(3, 1);
  EXPECT_EQ(Table->selectedRows(), QList<int>{2});
  EXPECT_TRUE(Table->cellAt(2, 1)->state().selected);
  EXPECT_FALSE(Table->cellAt(0, 1)->state().selected);
  EXPECT_TRUE(F.Saw(QAccessible::Selection, 3 * 3 + 1));
  const QList<QAccessibleInterface*> Selected = Table->selectedCells();
  ASSERT_EQ(Selected.size(), 3);
  EXPECT_EQ(Selected[2]->text(QAccessible::Name), QStringLiteral("only right"));

  // By the keyboard, with the grid focused: the focus follows.
  F.Grid->activateWindow();
  F.Grid->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return F.Grid->hasFocus(); }, 5000));
  Recorded().clear();
  QTest::keyClick(F.Grid.get(), Qt::Key_Down);
  EXPECT_EQ(F.Grid->Row(), 4);
  EXPECT_TRUE(F.Saw(QAccessible::Selection, 4 * 3 + 1));
  EXPECT_TRUE(F.Saw(QAccessible::Focus, 4 * 3 + 1));
  EXPECT_EQ(F.Table->focusChild(), Table->cellAt(3, 1));
  EXPECT_TRUE(Table->cellAt(3, 1)->state().focused);

  // By the assistive technology.
  EXPECT_TRUE(Table->selectRow(0));
  EXPECT_EQ(F.Grid->Row(), 1);
  EXPECT_FALSE(Table->selectRow(4));
  EXPECT_EQ(F.Grid->Row(), 1);
}

TEST(GridAccessible, NewRowsAreAnnouncedAndReadAfresh) {
  TAccessibleGridFixture F;
  QAccessibleTableInterface* Table = F.Table->tableInterface();
  EXPECT_EQ(Table->cellAt(0, 1)->text(QAccessible::Name), QStringLiteral("same"));
  F.SetRows({{"new", "rows", dkDifferent}, {"x", "x", dkEqual}});
  EXPECT_TRUE(F.SawModelChange(QAccessibleTableModelChangeEvent::ModelReset));
  EXPECT_EQ(Table->rowCount(), 2);
  EXPECT_EQ(Table->cellAt(0, 1)->text(QAccessible::Name), QStringLiteral("new"));
  EXPECT_EQ(Table->rowDescription(0), QStringLiteral("Changed"));
  EXPECT_EQ(Table->cellAt(2, 1), nullptr);

  // No rows: the one blank row, without a kind.
  F.SetRows({});
  EXPECT_EQ(Table->rowCount(), 1);
  EXPECT_EQ(Table->cellAt(0, 1)->text(QAccessible::Name), QString());
  EXPECT_EQ(Table->rowDescription(0), QString());
}

// The "new" badge of a folder comparison is read out with its cell: from
// the comparison's mark, on the newer side only.
TEST(GridAccessible, TheNewerFileOfAFolderRowIsReadAsSuch) {
  TAccessibleGridFixture F;
  Mutable(F.Workspace).FFolderMode = true;
  Mutable(F.Workspace).FFolderNewer = {TFolderNewer::None, TFolderNewer::None, TFolderNewer::None, TFolderNewer::Left};
  QAccessibleTableInterface* Table = F.Table->tableInterface();
  EXPECT_EQ(Table->cellAt(3, 1)->text(QAccessible::Description), QStringLiteral("Changed, left side, newer file"));
  EXPECT_EQ(Table->cellAt(3, 2)->text(QAccessible::Description), QStringLiteral("Changed, right side"));
  EXPECT_EQ(Table->cellAt(0, 1)->text(QAccessible::Description), QStringLiteral("Equal, left side"));
  // Rows of a folder comparison name folders, not files.
  EXPECT_EQ(Table->rowDescription(1), QStringLiteral("Only in the left folder"));
  EXPECT_EQ(Table->rowDescription(2), QStringLiteral("Only in the right folder"));
}

TEST(GridAccessible, AnEditedLineIsAnnouncedAndKeepsItsCells) {
  TAccessibleGridFixture F;
  QAccessibleInterface* Cell = F.Table->tableInterface()->cellAt(0, 1);
  SideLines(F.Workspace, TPane::Left)[0] = QStringLiteral("edited");
  TDiffGridModel* Model = F.Grid->Model();
  emit Model->dataChanged(Model->index(1, 0), Model->index(1, 2));
  EXPECT_TRUE(F.SawModelChange(QAccessibleTableModelChangeEvent::DataChanged));
  EXPECT_TRUE(F.Saw(QAccessible::NameChanged, 1 * 3 + 1));
  EXPECT_EQ(F.Table->tableInterface()->cellAt(0, 1), Cell);
  EXPECT_EQ(Cell->text(QAccessible::Name), QStringLiteral("edited"));
}

}  // namespace

// A screen reader stops at a NUL and skips other control characters: the
// cell's name says them by their names, and leaves every other text alone.
TEST(GridAccessible, ControlCharactersAreReadByTheirNames) {
  struct TCase {
    QString Text;
    const char* Read;
  };
  const TCase Cases[] = {
      {QStringLiteral("nul") + QChar(0) + QStringLiteral("["), "nul<NUL>["},
      {QStringLiteral("bell\x07 esc\x1b"), "bell<BEL> esc<ESC>"},
      {QStringLiteral("del\x7f"), "del<DEL>"},
      {QStringLiteral("a\tb"), "a\tb"},  // a tab reads as a blank
      {QString::fromUtf16(u"caf\u00e9 \u2014 plain"), "caf\u00e9 \u2014 plain"},
  };
  for (const TCase& Case : Cases) {
    TAccessibleGridFixture F;
    F.SetRows({{Case.Text, Case.Text, dkEqual}});
    QAccessibleInterface* Cell = F.Table->tableInterface()->cellAt(0, 1);
    ASSERT_NE(Cell, nullptr);
    EXPECT_EQ(Cell->text(QAccessible::Name), QString::fromUtf8(Case.Read)) << Case.Read;
  }
}
