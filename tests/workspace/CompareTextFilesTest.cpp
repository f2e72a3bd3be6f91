// CompareTextFiles over real files: the order of what the user sees, the
// validation messages, read failures, and the comparison itself.
#include "CommandError.h"
#include "WorkspaceTestAccess.h"
#include "WorkspaceTestSupport.h"

#include <QDir>

#include <vector>

namespace {

const QString Identical = QStringLiteral("Message Information: The files are identical.");

class CompareTextFilesTest : public WorkspaceFixture {
 protected:
  // The calls that tell the user something: boxes and the status line (the
  // load's own status while it waits is left out; the first test below has it).
  QStringList UserFacingCalls() const {
    QStringList Result;
    for (const QString& Call : View.Calls)
      if ((Call.startsWith(QStringLiteral("Message ")) || Call.startsWith(QStringLiteral("Status: "))) &&
          Call != QStringLiteral("Status: Reading the files...") && Call != QStringLiteral("Status: Comparing the files..."))
        Result << Call;
    return Result;
  }
};

// Equal lines in files whose line ends or byte-order marks differ are not
// identical files; under an option that made the lines equal, they are.
TEST_F(CompareTextFilesTest, EqualLinesWithOtherLineEndsOrMarksAreNotIdenticalFiles) {
  const QString LineEnds = QStringLiteral("Message Information: The lines are identical; only the line ends differ.");
  const QString Marks = QStringLiteral("Message Information: The lines are identical; only the byte-order marks differ.");
  struct TCase {
    const char* Name;
    QByteArray Left, Right;
    QString Expected;
  };
  const std::vector<TCase> Cases = {
      {"the same bytes", "a\nb\n", "a\nb\n", Identical},
      {"LF against CR LF", "a\nb\n", "a\r\nb\r\n", LineEnds},
      {"CR against LF", "a\rb\r", "a\nb\n", LineEnds},
      {"final line end or none", "a\nb\n", "a\nb", LineEnds},
      {"mixed, the same kind most often", "a\nb\r\nc\n", "a\r\nb\nc\n", LineEnds},
      {"a mark or none", "\xEF\xBB\xBF" "caf\xC3\xA9\n", "caf\xC3\xA9\n", Marks},
      {"empty against a mark alone", "", "\xEF\xBB\xBF", Marks},
      {"one encoding against another", "caf\xE9\n", "caf\xC3\xA9\n", Identical},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    View.Calls.clear();
    W.CompareTextFiles(WriteFile("left.txt", Case.Left), WriteFile("right.txt", Case.Right));
    EXPECT_TRUE(WaitForCommand());
    const QStringList Messages = View.CallsStartingWith(QStringLiteral("Message "));
    ASSERT_FALSE(Messages.isEmpty());
    EXPECT_EQ(Messages.first(), Case.Expected);
  }
  // Lines an option made equal: the files are identical under it.
  TDiffOptions Options;
  Options.IgnoreCase = true;
  W.SetDiffOptions(Options);
  View.Calls.clear();
  W.CompareTextFiles(WriteFile("left.txt", "A\n"), WriteFile("right.txt", "a\r\n"));
  EXPECT_TRUE(WaitForCommand());
  EXPECT_EQ(View.CallsStartingWith(QStringLiteral("Message ")).value(0), Identical);
}

TEST_F(CompareTextFilesTest, IdenticalFilesShowIdenticalBoxThenStatusThenSummary) {
  const QString Left = WriteFile("left.txt", "one\ntwo\nthree\n");
  const QString Right = WriteFile("right.txt", "one\ntwo\nthree\n");
  W.CompareTextFiles(Left, Right);
  EXPECT_TRUE(WaitForCommand());

  // Both sides read and aligned on a worker while the window waits, then
  // the new result replaces the old rows in one step.
  QStringList Expected = {QStringLiteral("Cursor Busy"),      QStringLiteral("Status: Reading the files..."),
                          QStringLiteral("Enable CancelCommand 1"), QStringLiteral("Enable CancelCommand 0"),
                          QStringLiteral("Cursor Default"),   QStringLiteral("GridRowsChanged"),
                          QStringLiteral("HideGettingStarted")};
  for (const char* Name : {"PrevDiff", "NextDiff", "LeftToRight", "RightToLeft", "SaveLeft", "SaveRight", "Undo",
                           "AllLeftDiffsToRight", "AllRightDiffsToLeft", "FirstDiff", "LastDiff", "EditSelected",
                           "SavePatch", "Refresh"})
    Expected << QStringLiteral("Enable %1 1").arg(QLatin1String(Name));
  // No folder result stands behind this comparison to go back to.
  Expected << QStringLiteral("Enable BackToFolder 0") << QStringLiteral("Enable NextFilePair 0")
           << QStringLiteral("Enable PrevFilePair 0") << QStringLiteral("Cursor Default") << Identical
           << QStringLiteral("Status: 3 lines (left file) vs 3 lines (right file). Equal lines: 3 of 3 (100.0%). "
                             "Different lines: 0.")
           << QStringLiteral("Message Information: Compared:\n3 lines (left file) vs 3 lines (right file).\n"
                             "Equal lines: 3 of 3 (100.0%).\nDifferent lines: 0.");
  // The worker may already be aligning when the status is first shown.
  QStringList Calls = View.Calls;
  Calls.replaceInStrings(QStringLiteral("Status: Comparing the files..."), QStringLiteral("Status: Reading the files..."));
  EXPECT_EQ(Calls, Expected);
  EXPECT_EQ(GridTexts(), (QStringList{"||", "1|one|one", "2|two|two", "3|three|three"}));
}

TEST_F(CompareTextFilesTest, TwoEmptyFiles) {
  W.CompareTextFiles(WriteFile("left.txt", ""), WriteFile("right.txt", ""));
  EXPECT_TRUE(WaitForCommand());
  EXPECT_EQ(UserFacingCalls(),
            (QStringList{Identical,
                         QStringLiteral("Status: 0 lines (left file) vs 0 lines (right file). No comparable lines.")}));
  EXPECT_TRUE(W.DiffItems().empty());
  EXPECT_EQ(GridTexts(), (QStringList{"||", "||"}));
}

TEST_F(CompareTextFilesTest, TwoAgainstThreeLines) {
  W.CompareTextFiles(WriteFile("left.txt", "a\nb\n"), WriteFile("right.txt", "a\nb\nc\n"));
  EXPECT_TRUE(WaitForCommand());
  EXPECT_EQ(UserFacingCalls(),
            (QStringList{QStringLiteral("Status: 2 lines (left file) vs 3 lines (right file). Equal lines: 2 of 3 "
                                        "(66.7%). Different lines: 1."),
                         QStringLiteral("Message Information: Compared:\n2 lines (left file) vs 3 lines (right "
                                        "file).\nEqual lines: 2 of 3 (66.7%).\nDifferent lines: 1.")}));
  EXPECT_EQ(GridTexts(), (QStringList{"||", "1|a|a", "2|b|b", "3||c"}));
}

TEST_F(CompareTextFilesTest, RowNumbersRunAheadOfFileLineNumbers) {
  W.CompareTextFiles(WriteFile("left.txt", "x\ny\n"), WriteFile("right.txt", "n1\nn2\nn3\nx\ny\n"));
  EXPECT_TRUE(WaitForCommand());
  EXPECT_EQ(GridTexts(), (QStringList{"||", "1||n1", "2||n2", "3||n3", "4|x|x", "5|y|y"}));
}

// With blank lines ignored, a change of blank lines only is equal; a blank
// line replaced by text is still a difference.
TEST_F(CompareTextFilesTest, IgnoringBlankLinesIgnoresOnlyChangesOfBlankLines) {
  { TDiffOptions O = W.DiffOptions(); O.IgnoreBlankLines = true; W.SetDiffOptions(O); }
  struct TCase {
    const char* Name;
    QByteArray Left, Right;
    bool Identical;
    QString Status;
  };
  const TCase Cases[] = {
      {"blank line deleted", "a\n\nb\n", "a\nb\n", true,
       "Status: 3 lines (left file) vs 2 lines (right file). Equal lines: 3 of 3 (100.0%). Different lines: 0."},
      {"blank line replaced by text", "a\n\nb\n", "a\nX\nb\n", false,
       "Status: 3 lines (left file) vs 3 lines (right file). Equal lines: 2 of 3 (66.7%). Different lines: 1."},
      {"blank lines beside a deleted line", "a\n\nx\n\nb\n", "a\nb\n", false,
       "Status: 5 lines (left file) vs 2 lines (right file). Equal lines: 2 of 5 (40.0%). Different lines: 3."},
  };
  for (const TCase& C : Cases) {
    View.Calls.clear();
    W.CompareTextFiles(WriteFile("left.txt", C.Left), WriteFile("right.txt", C.Right));
    EXPECT_TRUE(WaitForCommand());
    const QStringList Calls = UserFacingCalls();
    ASSERT_GE(Calls.size(), 2) << C.Name;
    EXPECT_EQ(Calls.contains(Identical), C.Identical) << C.Name;
    EXPECT_EQ(Calls[C.Identical ? 1 : 0], C.Status) << C.Name;
  }
}

TEST_F(CompareTextFilesTest, CrLfAgainstLfGivesTheSameLines) {
  W.CompareTextFiles(WriteFile("left.txt", "a\r\nb\r\n"), WriteFile("right.txt", "a\nb"));
  EXPECT_TRUE(WaitForCommand());
  EXPECT_EQ(W.LeftLines(), (QStringList{"a", "b"}));
  EXPECT_EQ(W.RightLines(), (QStringList{"a", "b"}));
  ASSERT_FALSE(UserFacingCalls().isEmpty());
  EXPECT_EQ(UserFacingCalls().front(),
            QStringLiteral("Message Information: The lines are identical; only the line ends differ."));
}

TEST_F(CompareTextFilesTest, ASecondComparisonReplacesTheFirst) {
  QByteArray Ten;
  for (int I = 0; I < 10; ++I) Ten += "line " + QByteArray::number(I) + "\n";
  W.CompareTextFiles(WriteFile("ten-left.txt", Ten), WriteFile("ten-right.txt", Ten));
  EXPECT_TRUE(WaitForCommand());
  EXPECT_EQ(W.GridRowCount(), 11);
  SetUnsaved(W, true);
  W.PushUndoState();
  const int JobId = W.DiffRecomputeJobId();

  W.CompareTextFiles(WriteFile("three-left.txt", "p\nq\nr\n"), WriteFile("three-right.txt", "p\nQ\nr\n"));
  EXPECT_TRUE(WaitForCommand());
  EXPECT_EQ(GridTexts(), (QStringList{"||", "1|p|p", "2|q|Q", "3|r|r"}));
  EXPECT_EQ(W.GridCellText(1, 10), QString());
  EXPECT_TRUE(W.UndoStack().empty());
  EXPECT_FALSE(W.UnsavedChanges());
  EXPECT_EQ(W.DiffRecomputeJobId(), JobId + 1);
}

TEST_F(CompareTextFilesTest, TextComparisonLeavesFolderModeAndEnablesAllCommands) {
  Mutable(W).FFolderMode = true;
  View.GettingStartedVisible = false;
  W.CompareTextFiles(WriteFile("left.txt", "a\n"), WriteFile("right.txt", "b\n"));
  EXPECT_TRUE(WaitForCommand());
  EXPECT_FALSE(W.FolderMode());
  EXPECT_TRUE(View.CallsStartingWith(QStringLiteral("HideGettingStarted")).isEmpty());
  QStringList Expected;
  for (int C = int(TWorkspaceCommand::PrevDiff); C <= int(TWorkspaceCommand::SavePatch); ++C)
    Expected << QStringLiteral("Enable %1 1").arg(CommandName(TWorkspaceCommand(C)));
  Expected << QStringLiteral("Enable Refresh 1") << QStringLiteral("Enable BackToFolder 0")
           << QStringLiteral("Enable NextFilePair 0") << QStringLiteral("Enable PrevFilePair 0");
  // Cancel while the load waited.
  Expected << QStringLiteral("Enable CancelCommand 1") << QStringLiteral("Enable CancelCommand 0");
  QStringList Enabled = View.CallsStartingWith(QStringLiteral("Enable "));
  Enabled.sort();
  Expected.sort();
  EXPECT_EQ(Enabled, Expected);
  EXPECT_EQ(Enabled.size(), 19);
}

TEST_F(CompareTextFilesTest, ValidationMessagesChangeNothing) {
  const QString Left = WriteFile("left.txt", "a\nb\n");
  const QString Right = WriteFile("right.txt", "a\nc\n");
  const QString Missing = QDir(DirPath()).filePath(QStringLiteral("missing.txt"));
  const QString Folder = DirPath();
  const QString Warning = QStringLiteral("Message Warning: Please select both left and right files.");
  const QString LeftMissing = QStringLiteral("Message Error: Left file does not exist.");
  const QString RightMissing = QStringLiteral("Message Error: Right file does not exist.");
  struct TValidationCase {
    QString LeftPath, RightPath, Message;
  };
  const std::vector<TValidationCase> Cases = {
      {"", "", Warning},
      {"", Right, Warning},
      {Left, "", Warning},
      {Missing, "", Warning},  // an empty path wins; the other is not looked at
      {Missing, Right, LeftMissing},
      {Folder, Right, LeftMissing},  // a folder is not a file
      {Missing, Missing, LeftMissing},
      {Left, Missing, RightMissing},
      {Left, Folder, RightMissing},
  };

  W.CompareTextFiles(Left, Right);
  EXPECT_TRUE(WaitForCommand());
  SetUnsaved(W, true);
  W.PushUndoState();
  const QStringList LeftLines = W.LeftLines(), RightLines = W.RightLines();
  const TDiffItems Items = W.DiffItems();
  const QStringList Grid = GridTexts();
  const int JobId = W.DiffRecomputeJobId();

  for (const TValidationCase& Case : Cases) {
    SCOPED_TRACE(Case.Message.toStdString() + " for '" + Case.LeftPath.toStdString() + "', '" +
                 Case.RightPath.toStdString() + "'");
    View.Calls.clear();
    W.CompareTextFiles(Case.LeftPath, Case.RightPath);
    EXPECT_TRUE(WaitForCommand());
    EXPECT_EQ(View.Calls, QStringList{Case.Message});
    EXPECT_EQ(W.LeftLines(), LeftLines);
    EXPECT_EQ(W.RightLines(), RightLines);
    EXPECT_EQ(W.DiffItems(), Items);
    EXPECT_EQ(GridTexts(), Grid);
    EXPECT_EQ(W.DiffRecomputeJobId(), JobId);
    EXPECT_EQ(W.UndoStack().size(), 1u);
    EXPECT_TRUE(W.UnsavedChanges());
  }
}

TEST_F(CompareTextFilesTest, AFailedLoadLeavesThePreviousComparisonAsItWas) {
  // A UTF-8 byte-order mark followed by a stray E9 cannot be decoded, even by root.
  const QByteArray Broken = QByteArray("\xEF\xBB\xBF" "caf") + char(0xE9) + QByteArray("\n");
  const QString Good = WriteFile("good.txt", "x\ny\nz\n");
  const QString Other = WriteFile("other.txt", "p\nq\n");
  const QString Bad = WriteFile("bad.txt", Broken);
  // Reading the right side needs more memory than there is.
  const TTextFileReader OutOfMemory = [](const QString& Path, TLoadedSide& Side) {
    if (Path.endsWith("other.txt")) throw std::bad_alloc();
    ReadTextFile(Path, Side);
  };
  struct TFailureCase {
    const char* Name;
    QString LeftPath, RightPath;
    TTextFileReader Reader;
    QString ErrorStart;
  };
  const std::vector<TFailureCase> Cases = {
      {"left unreadable", Bad, Other, ReadTextFile, "The left file is not valid UTF-8: byte E9 at offset 6."},
      {"right unreadable", Other, Bad, ReadTextFile, "The right file is not valid UTF-8: byte E9 at offset 6."},
      {"out of memory", Other, Other, OutOfMemory, "Not enough memory to compare these files."},
  };
  for (const TFailureCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    W.SetTextFileReader(ReadTextFile);
    W.CompareTextFiles(Good, Good);  // a previous comparison on screen, with an unsaved edit
    EXPECT_TRUE(WaitForCommand());
    SetUnsaved(W, true);
    ASSERT_EQ(W.GridRowCount(), 4);
    const int Job = W.DiffRecomputeJobId();
    View.Calls.clear();

    W.SetTextFileReader(Case.Reader);
    const QString StatusBefore = View.Status;
    W.CompareTextFiles(Case.LeftPath, Case.RightPath);
    ASSERT_TRUE(WaitForCommand());

    // The error is shown; nothing else on screen changed: no rows, the
    // status line and the command state as before.
    const QStringList Messages = View.CallsStartingWith(QStringLiteral("Message "));
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].startsWith(QStringLiteral("Message Error: ") + Case.ErrorStart)) << Messages[0].toStdString();
    EXPECT_TRUE(View.CallsStartingWith(QStringLiteral("GridRowsChanged")).isEmpty());
    EXPECT_EQ(View.Status, StatusBefore);
    EXPECT_EQ(GridTexts(), (QStringList{"||", "1|x|x", "2|y|y", "3|z|z"}));
    EXPECT_EQ(W.LeftLines(), QStringList({"x", "y", "z"}));
    EXPECT_EQ(W.RightLines(), QStringList({"x", "y", "z"}));
    EXPECT_EQ(W.LeftFileName(), Good);
    EXPECT_EQ(W.RightFileName(), Good);
    EXPECT_TRUE(W.UnsavedChanges());
    EXPECT_EQ(W.DiffRecomputeJobId(), Job);
    EXPECT_FALSE(W.IsCommandRunning());
  }
}

}  // namespace
