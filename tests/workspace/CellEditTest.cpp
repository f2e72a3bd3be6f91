// In-cell editing: which cells stand for a line, opening on the clicked
// side, the commit (pasted line breaks make new lines, one snapshot, the row
// measured again, the re-comparison) and the cases where nothing may be written.
#include "CommandError.h"
#include "WorkspaceTestAccess.h"
#include "WorkspaceTestSupport.h"

#include <QThreadPool>

#include <string>
#include <vector>

namespace {

class CellEditTest : public WorkspaceFixture {
 protected:
  void SetUp() override {
    WorkspaceFixture::SetUp();
    CompareLines(QStringLiteral("a,b,c"), QStringLiteral("a,x,y,c"));  // a|a, b|x, -|y, c|c
  }
  void TearDown() override {
    W.FinishPendingRecompute();
    QThreadPool::globalInstance()->waitForDone();
  }
};

TEST_F(CellEditTest, CanEditCellMapsCellsToLines) {
  struct TCase {
    int Col, Row;
    bool Editable;
    int LineIndex;
  };
  for (const TCase& Case : std::vector<TCase>{{1, 1, true, 0},
                                              {2, 2, true, 1},
                                              {2, 3, true, 2},
                                              {1, 3, false, -1},  // the empty side of a right-only row
                                              {0, 2, false, -1},
                                              {3, 2, false, -1},
                                              {1, 0, false, -1},
                                              {1, 5, false, -1}}) {
    int LineIndex = 99;
    EXPECT_EQ(W.CanEditCell(Case.Col, Case.Row, LineIndex), Case.Editable) << Case.Col << "," << Case.Row;
    EXPECT_EQ(LineIndex, Case.LineIndex) << Case.Col << "," << Case.Row;
  }
  Mutable(W).FFolderMode = true;
  int LineIndex = 99;
  EXPECT_FALSE(W.CanEditCell(1, 1, LineIndex));
  EXPECT_EQ(LineIndex, -1);
}

TEST_F(CellEditTest, ALineTooLongForTheEditorIsExplainedAndNotOpened) {
  const QString Long(MaxCellEditLength + 1, QLatin1Char('x'));
  SideLines(W, TPane::Right)[1] = Long;
  W.RecomputeDiff();
  View.Calls.clear();
  W.BeginCellEdit(2, 2);
  ASSERT_EQ(View.Calls.size(), 1);
  EXPECT_TRUE(View.Calls[0].startsWith(QStringLiteral("Message Information: This line is too long to edit in place (100001 characters).")))
      << View.Calls[0].toStdString();
  EXPECT_FALSE(W.IsEditingCell());

  // A line of exactly the limit still opens.
  SideLines(W, TPane::Right)[1] = Long.left(MaxCellEditLength);
  W.RecomputeDiff();
  View.Calls.clear();
  W.BeginCellEdit(2, 2);
  EXPECT_TRUE(W.IsEditingCell());
  W.CommitCellEdit(false);
}

TEST_F(CellEditTest, OpeningShowsTheLineOrSounds) {
  W.BeginCellEdit(2, 2);
  EXPECT_EQ(View.Calls, QStringList{QStringLiteral("ShowCellEditor 2 2: x")});
  EXPECT_EQ(W.EditingRow(), 2);
  EXPECT_EQ(W.EditingCol(), 2);
  W.CommitCellEdit(false);

  View.Calls.clear();
  W.BeginCellEdit(1, 3);  // no left line in a right-only row
  EXPECT_EQ(View.Calls, QStringList{QStringLiteral("Beep")});
  EXPECT_FALSE(W.IsEditingCell());
}

TEST_F(CellEditTest, CommitWritesTheLineAndPastedLinesAfterIt) {
  struct TCase {
    std::string Name;
    QString Typed;
    const char* Right;  // the right side after the commit, lines joined by commas
  };
  for (const TCase& Case : std::vector<TCase>{
           {"plain", QStringLiteral("new"), "a,new,y,c"},
           {"two pasted lines", QStringLiteral("one\r\ntwo"), "a,one,two,y,c"},
           {"every kind of break", QStringLiteral("a\rb\nc\r\n\r\nd\n\re"), "a,a,b,c,,d,,e,y,c"},
           {"a break at the end makes an empty line", QStringLiteral("x\n"), "a,x,,y,c"},
           {"a tab stays", QStringLiteral("a\tb"), "a,a\tb,y,c"},
           {"empty", QString(), "a,,y,c"},
       }) {
    SCOPED_TRACE(Case.Name);
    SetUnsaved(W, false);
    W.ClearUndoStack();
    View.SelectedRow = 4;
    W.BeginCellEdit(2, 2);
    View.Calls.clear();
    View.EditorText = Case.Typed;
    const int JobBefore = W.DiffRecomputeJobId();
    W.CommitCellEdit(true);
    EXPECT_EQ(W.RightLines(), Lines(Case.Right));
    EXPECT_EQ(W.LeftLines(), Lines("a,b,c"));
    EXPECT_TRUE(W.RightUnsavedChanges());
    EXPECT_FALSE(W.LeftUnsavedChanges());
    ASSERT_EQ(W.UndoStack().size(), 1u);
    EXPECT_EQ(W.UndoStack()[0].Lines[TPane::Right], Lines("a,x,y,c"));
    EXPECT_EQ(W.DiffRecomputeJobId(), JobBefore + 1);
    EXPECT_FALSE(W.IsEditingCell());
    EXPECT_TRUE(View.Calls.contains(QStringLiteral("GridRowEdited 2")));
    EXPECT_TRUE(View.Calls.contains(QStringLiteral("Cursor AppStarting")));
    EXPECT_TRUE(View.Calls.contains(QStringLiteral("Enable Undo 1")));
    EXPECT_TRUE(View.Calls.contains(QStringLiteral("SetGridSelection 2 1")));
    EXPECT_EQ(View.Calls.last(), QStringLiteral("HideCellEditor"));
    ASSERT_EQ(View.CallsStartingWith(QStringLiteral("Status")).size(), 1);
    EXPECT_TRUE(View.CallsStartingWith(QStringLiteral("Status"))[0].startsWith(
        QStringLiteral("Status: 3 lines (left file) vs %1 lines (right file).").arg(W.RightLines().size())));
    // One undo brings the side back as it was.
    W.UndoLastChange();
    EXPECT_EQ(W.RightLines(), Lines("a,x,y,c"));
    W.FinishPendingRecompute();
  }
}

TEST_F(CellEditTest, LongestLineLengthCountsBetweenLineBreaks) {
  struct TCase {
    QString Text;
    qsizetype Longest;
  };
  for (const TCase& Case : std::vector<TCase>{{QString(), 0},
                                              {QStringLiteral("abc"), 3},
                                              {QStringLiteral("ab\r\nabcd\rx"), 4},
                                              {QStringLiteral("\n\n"), 0},
                                              {QStringLiteral("a\u2029b\nc"), 3}})  // a separator is no break
    EXPECT_EQ(LongestLineLength(Case.Text), Case.Longest) << Case.Text.toStdString();
}

TEST_F(CellEditTest, CommittingTheLineAsItWasIsNoEdit) {
  // A real merge, then three commits that change nothing: the merge's
  // snapshot stays, nothing is marked unsaved and nothing is recomputed.
  View.SelectedRow = 2;
  W.CopyToRight();
  W.FinishPendingRecompute();
  SetUnsaved(W, false);
  const std::vector<TUndoState> Snapshots = W.UndoStack();
  ASSERT_EQ(Snapshots.size(), 1u);
  const QStringList RightBefore = W.RightLines();
  for (int Round = 0; Round < 3; ++Round) {
    for (const int Row : {1, 2, 3}) {
      W.BeginCellEdit(2, Row);
      View.Calls.clear();
      const int JobBefore = W.DiffRecomputeJobId();
      W.CommitCellEdit(true);
      EXPECT_EQ(View.Calls, QStringList{QStringLiteral("HideCellEditor")}) << Row;
      EXPECT_EQ(W.DiffRecomputeJobId(), JobBefore);
      EXPECT_FALSE(W.IsEditingCell());
    }
  }
  EXPECT_FALSE(W.UnsavedChanges());
  ASSERT_EQ(W.UndoStack().size(), 1u);
  EXPECT_EQ(W.UndoStack()[0].Lines[TPane::Right], Snapshots[0].Lines[TPane::Right]);
  EXPECT_EQ(W.RightLines(), RightBefore);
}

TEST_F(CellEditTest, EscapeDiscards) {
  W.BeginCellEdit(1, 2);
  View.EditorText = QStringLiteral("typed");
  View.Calls.clear();
  W.CommitCellEdit(false);
  EXPECT_EQ(View.Calls, QStringList{QStringLiteral("HideCellEditor")});
  EXPECT_EQ(W.LeftLines(), Lines("a,b,c"));
  EXPECT_FALSE(W.UnsavedChanges());
  EXPECT_TRUE(W.UndoStack().empty());
  EXPECT_FALSE(W.IsEditingCell());
}

TEST_F(CellEditTest, OpeningAnotherCellCommitsTheOpenOne) {
  W.BeginCellEdit(1, 1);
  View.EditorText = QStringLiteral("first");
  W.BeginCellEdit(2, 4);
  EXPECT_EQ(W.LeftLines()[0], QStringLiteral("first"));
  EXPECT_EQ(W.EditingRow(), 4);
  EXPECT_EQ(View.CallsStartingWith(QStringLiteral("ShowCellEditor")).last(), QStringLiteral("ShowCellEditor 2 4: c"));
}

TEST_F(CellEditTest, ACommandThatChangesTheTextsCommitsTheOpenEditFirst) {
  W.BeginCellEdit(1, 2);
  View.EditorText = QStringLiteral("B");
  View.SelectedRow = 2;
  W.CopyToRight();
  EXPECT_FALSE(W.IsEditingCell());
  EXPECT_EQ(W.LeftLines(), Lines("a,B,c"));
  EXPECT_EQ(W.RightLines(), Lines("a,B,c")) << "the copy carried the edited line";
  EXPECT_EQ(W.UndoStack().size(), 2u);
}

TEST_F(CellEditTest, NothingIsWrittenIntoALineTheEditWasNotOpenedOn) {
  // The texts change under the open editor (here a comparison of other
  // files, which closes it): a later commit writes nothing.
  W.BeginCellEdit(2, 2);
  View.EditorText = QStringLiteral("typed");
  const QString LeftFile = WriteFile(QStringLiteral("l.txt"), "p\r\nq\r\n");
  const QString RightFile = WriteFile(QStringLiteral("r.txt"), "p\r\nr\r\n");
  W.CompareTextFiles(LeftFile, RightFile);
  EXPECT_TRUE(WaitForCommand());
  EXPECT_FALSE(W.IsEditingCell());
  EXPECT_FALSE(View.EditorVisible);
  W.CommitCellEdit(true);
  EXPECT_EQ(W.RightLines(), Lines("p,r"));
  EXPECT_FALSE(W.UnsavedChanges());

  // A re-comparison started under the open editor: the commit is refused
  // rather than guessing which line the row names now.
  W.BeginCellEdit(2, 2);
  View.EditorText = QStringLiteral("typed");
  SideLines(W, TPane::Right).prepend(QStringLiteral("new first line"));
  W.RecomputeDiffAsync();
  W.CommitCellEdit(true);
  EXPECT_EQ(W.RightLines(), Lines("new first line,p,r"));
  EXPECT_FALSE(View.EditorVisible);
}

TEST_F(CellEditTest, FolderModeAtCommitWritesNothing) {
  W.BeginCellEdit(1, 1);
  Mutable(W).FFolderMode = true;
  View.EditorText = QStringLiteral("typed");
  W.CommitCellEdit(true);
  EXPECT_EQ(W.LeftLines()[0], QStringLiteral("a"));
  EXPECT_FALSE(W.IsEditingCell());
}

}  // namespace
