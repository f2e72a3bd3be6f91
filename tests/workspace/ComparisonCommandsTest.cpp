// The comparison commands on real files and folders: the automatic
// decision table row by row, the explicit commands' checks, the
// confirmation, the busy cursor on every path, the working paths and the
// path histories.
#include "CommandError.h"
#include "ComparisonCommands.h"
#include "DocumentComparisonTestServer.h"
#include "PathText.h"
#include "WorkspaceTestAccess.h"
#include "WorkspaceTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

class ComparisonCommandsTest : public WorkspaceFixture {
 protected:
  void SetUp() override {
    WorkspaceFixture::SetUp();
    ASSERT_TRUE(Server.Listen());
    W.SetTikaServer({Server.Url(), 300});
    ASSERT_TRUE(QDir().mkpath(Dir.filePath("folderL")));
    ASSERT_TRUE(QDir().mkpath(Dir.filePath("folderR")));
    WriteFile("folderL/a.txt", "a");
    WriteFile("folderR/a.txt", "a");
    Text1 = WriteFile("one.txt", "same\nleft\n");
    Text2 = WriteFile("two.txt", "same\nright\n");
    Binary = WriteFile("data.dat", QByteArray("bin\0ary", 7));
    Pdf1 = WriteFile("a.pdf", "plain text with a listed extension");
    Pdf2 = WriteFile("b.PDF", "more plain text");
    Missing = Dir.filePath("missing.txt");
  }

  // What a command did: the comparison it ran (told by the server's requests
  // and the workspace's mode), its messages, and whether the histories follow.
  struct TOutcome {
    bool RecordPaths;
    qsizetype DocumentRequests;
    bool FolderMode;
    QStringList Messages;
  };
  TOutcome Run(TComparisonCommand Command, const QString& Left, const QString& Right) {
    View.Calls.clear();
    Mutable(W).FFolderMode = false;  // a failed check leaves it as it was
    Server.Requests.clear();
    Server.Answers = {TStandInTika::Text("x"), TStandInTika::Text("x")};
    const bool Record = RunAndWait(Command, Left, Right);
    return {Record, Server.Requests.size(), W.FolderMode(), View.CallsStartingWith("Message ")};
  }

  // Runs the command to its end, waiting ones included; true when it
  // completed (the paths would then go into the histories).
  bool RunAndWait(TComparisonCommand Command, const QString& Left, const QString& Right) {
    bool Completed = false;
    W.RunComparisonCommand(Command, Left, Right, [&Completed] { Completed = true; });
    EXPECT_TRUE(WaitForCommand());
    return Completed;
  }

  TStandInTika Server;
  QString Text1, Text2, Binary, Pdf1, Pdf2, Missing;
};

TEST_F(ComparisonCommandsTest, AutomaticDecisionTableRowByRow) {
  const QString L = Dir.filePath("folderL"), R = Dir.filePath("folderR");
  const QString Both = "Message Warning: Please select both left and right files or folders.";
  const QString NotBothFolders = "Message Error: Both paths must be folders for folder comparison.";
  const QString TextPrefix = "Message Information: Compared:\n2 lines (left file) vs 2 lines (right file).";
  struct TRow {
    const char* Row;
    QString Left, Right;
    bool Record;
    qsizetype Requests;  // documents sent to the server
    bool Folders;
    QString FirstMessage;
  };
  const TRow Rows[] = {
      {"1 empty left", "", Text2, false, 0, false, Both},
      {"2 empty right", Text1, "", false, 0, false, Both},
      {"3 two folders", L, R, true, 0, true, "Message Information: The folders are identical (no different files)."},
      {"4 folder and file", L, Text2, false, 0, false, NotBothFolders},
      {"5 file and folder", Text1, R, false, 0, false, NotBothFolders},
      {"5 missing and folder", Missing, R, false, 0, false, NotBothFolders},
      {"6 two listed extensions (text inside)", Pdf1, Pdf2, true, 2, false, "Message Information: The files are identical."},
      {"7 left binary", Binary, Text2, true, 2, false, "Message Information: The files are identical."},
      {"7 left missing", Missing, Text2, true, 0, false, "Message Error: Left file does not exist."},
      {"8 right binary", Text1, Binary, true, 2, false, "Message Information: The files are identical."},
      {"8 right missing", Text1, Missing, true, 0, false, "Message Error: Right file does not exist."},
      {"9 two text files", Text1, Text2, true, 0, false, TextPrefix},
      // Text to the classification, and read as it says: UTF-8 in shape only is ANSI.
      {"9 overlong sequence", WriteFile("overlong.txt", "a\xC0\x80" "b\nleft\n"), Text2, true, 0, false, TextPrefix},
      {"9 CESU-8 surrogates", Text1, WriteFile("cesu.txt", "\xED\xA0\xBD\xED\xB8\x80\nright\n"), true, 0, false,
       TextPrefix},
      {"9 listed extension on one side only", Pdf1, Text2, true, 0, false,
       "Message Information: Compared:\n1 line (left file) vs 2 lines (right file)."},
  };
  for (const TRow& Row : Rows) {
    const TOutcome O = Run(TComparisonCommand::Automatic, Row.Left, Row.Right);
    EXPECT_EQ(O.RecordPaths, Row.Record) << Row.Row;
    EXPECT_EQ(O.DocumentRequests, Row.Requests) << Row.Row;
    EXPECT_EQ(O.FolderMode, Row.Folders) << Row.Row;
    ASSERT_FALSE(O.Messages.isEmpty()) << Row.Row;
    EXPECT_TRUE(O.Messages.first().startsWith(Row.FirstMessage)) << Row.Row << ": " << O.Messages.first().toStdString();
  }
}

// Text to the classification, but behind a UTF-8 mark the bytes are not
// UTF-8: the error says so in the user's words, in either mode.
TEST_F(ComparisonCommandsTest, AMarkBeforeIllFormedUtf8IsSaidInTheUsersWords) {
  const QString Stray = WriteFile("stray.txt", "\xEF\xBB\xBF" "caf\xE9\nright\n");
  for (const TComparisonCommand Command : {TComparisonCommand::Automatic, TComparisonCommand::TextFiles}) {
    View.Calls.clear();
    W.RunComparisonCommand(Command, Text1, Stray);
    ASSERT_TRUE(WaitForCommand());
    EXPECT_EQ(View.CallsStartingWith("Message "),
              QStringList{"Message Error: The right file is not valid UTF-8: byte E9 at offset 6."});
  }
}

TEST_F(ComparisonCommandsTest, TwoMissingPathsReachTheDocumentChecks) {
  const TOutcome O = Run(TComparisonCommand::Automatic, Missing, Dir.filePath("gone.txt"));
  EXPECT_TRUE(O.RecordPaths);
  EXPECT_EQ(O.Messages, QStringList({"Message Error: Left file does not exist."}));
}

TEST_F(ComparisonCommandsTest, BusyCursorOnEveryPathOfTheAutomaticCommand) {
  // Every file pair shows the busy cursor and ends on the arrow, also when
  // the comparison only reports a missing file, and when reading fails.
  for (const auto& [Left, Right] : {std::pair{Text1, Text2}, {Pdf1, Pdf2}, {Binary, Text2}, {Missing, Text2}}) {
    Run(TComparisonCommand::Automatic, Left, Right);
    const QStringList Cursors = View.CallsStartingWith("Cursor ");
    ASSERT_FALSE(Cursors.isEmpty());
    EXPECT_EQ(Cursors.first(), "Cursor Busy");
    EXPECT_EQ(Cursors.last(), "Cursor Default");
  }
  View.Calls.clear();
  EXPECT_THROW(W.RunComparisonCommand(TComparisonCommand::Automatic, "/proc/self/mem", Text2), ECommandError);
  EXPECT_EQ(View.CallsStartingWith("Cursor "), QStringList({"Cursor Busy", "Cursor Default"}));
  // Folders show it while their walk waits on its worker; failed checks show none.
  Run(TComparisonCommand::Automatic, Dir.filePath("folderL"), Dir.filePath("folderR"));
  EXPECT_EQ(View.CallsStartingWith("Cursor "), QStringList({"Cursor Busy", "Cursor Default"}));
  Run(TComparisonCommand::Automatic, QString(), Text2);
  EXPECT_TRUE(View.CallsStartingWith("Cursor ").isEmpty());
}

TEST_F(ComparisonCommandsTest, ExplicitCommandsCheckTheirKindOfPath) {
  const QString L = Dir.filePath("folderL"), R = Dir.filePath("folderR");
  const QString NotFiles = "Message Error: Both paths must be existing files for files comparison.";
  const QString NotFolders = "Message Error: Both paths must be existing folders for folder comparison.";
  struct TCase {
    const char* Name;
    TComparisonCommand Command;
    QString Left, Right;
    bool Record;
    qsizetype Requests;
    bool Folders;
    QString FirstMessage;
  };
  const TCase Cases[] = {
      {"text: empty", TComparisonCommand::TextFiles, "", Text2, false, 0, false,
       "Message Warning: Please select both left and right files."},
      {"text: missing", TComparisonCommand::TextFiles, Missing, Text2, false, 0, false, NotFiles},
      {"text: folder", TComparisonCommand::TextFiles, Text1, R, false, 0, false, NotFiles},
      {"text: binary read as text", TComparisonCommand::TextFiles, Text1, Text2, true, 0, false,
       "Message Information: Compared:"},
      {"documents: empty", TComparisonCommand::ComplexDocuments, Text1, "", false, 0, false,
       "Message Warning: Please select both left and right files."},
      {"documents: folder", TComparisonCommand::ComplexDocuments, L, Text2, false, 0, false, NotFiles},
      {"documents: two text files", TComparisonCommand::ComplexDocuments, Text1, Text2, true, 2, false,
       "Message Information: The files are identical."},
      {"folders: empty", TComparisonCommand::Folders, L, "", false, 0, false,
       "Message Warning: Please select both left and right folders."},
      {"folders: a file", TComparisonCommand::Folders, L, Text2, false, 0, false, NotFolders},
      {"folders: missing", TComparisonCommand::Folders, Missing, R, false, 0, false, NotFolders},
      {"folders", TComparisonCommand::Folders, L, R, true, 0, true,
       "Message Information: The folders are identical (no different files)."},
  };
  for (const TCase& Case : Cases) {
    const TOutcome O = Run(Case.Command, Case.Left, Case.Right);
    EXPECT_EQ(O.RecordPaths, Case.Record) << Case.Name;
    EXPECT_EQ(O.DocumentRequests, Case.Requests) << Case.Name;
    EXPECT_EQ(O.FolderMode, Case.Folders) << Case.Name;
    ASSERT_FALSE(O.Messages.isEmpty()) << Case.Name;
    EXPECT_TRUE(O.Messages.first().startsWith(Case.FirstMessage)) << Case.Name << ": " << O.Messages.first().toStdString();
    // Only what waits (the server, a folder walk, a text load) shows the busy cursor, and ends on the arrow.
    const bool Waits = Case.Record;
    const QStringList Cursors = View.CallsStartingWith("Cursor ");
    EXPECT_EQ(Cursors.contains("Cursor Busy"), Waits) << Case.Name;
    if (!Cursors.isEmpty()) {
      EXPECT_EQ(Cursors.last(), "Cursor Default") << Case.Name;
    }
  }
}

TEST_F(ComparisonCommandsTest, UnsavedChangesAskFirstAndCancelChangesNothing) {
  const QString L = Dir.filePath("folderL"), R = Dir.filePath("folderR");
  struct TCase {
    TComparisonCommand Command;
    QString Left, Right, Question;
    bool FlagAfterYes;
  };
  const TCase Cases[] = {
      {TComparisonCommand::Automatic, Text1, Text2, "Load and compare the specified files?", false},
      {TComparisonCommand::Automatic, L, R, "Load and compare the specified files?", true},  // left as it is
      {TComparisonCommand::TextFiles, Text1, Text2, "Load and compare the specified files?", false},
      {TComparisonCommand::ComplexDocuments, Text1, Text2, "Load and compare the specified files?", false},
      {TComparisonCommand::Folders, L, R, "Compare the specified folders?", false},
  };
  for (const TCase& Case : Cases) {
    SetUnsaved(W, true);
    Mutable(W).FFolderMode = false;
    SideLines(W, TPane::Left) = {"edited"};
    View.ConfirmAnswer = false;
    View.Calls.clear();
    EXPECT_FALSE(RunAndWait(Case.Command, Case.Left, Case.Right));
    EXPECT_EQ(View.Calls, QStringList({"Message Confirmation: " + Case.Question + "\nCurrent changes will be lost."}));
    EXPECT_TRUE(W.UnsavedChanges());
    EXPECT_EQ(W.LeftLines(), QStringList({"edited"}));

    View.ConfirmAnswer = true;
    Server.Answers = {TStandInTika::Text("x"), TStandInTika::Text("x")};
    EXPECT_TRUE(RunAndWait(Case.Command, Case.Left, Case.Right));
    EXPECT_EQ(bool(W.UnsavedChanges()), Case.FlagAfterYes) << Case.Question.toStdString();
  }
  // Nothing unsaved: nothing asked.
  SetUnsaved(W, false);
  View.Calls.clear();
  RunAndWait(TComparisonCommand::TextFiles, Text1, Text2);
  EXPECT_TRUE(View.CallsStartingWith("Message Confirmation").isEmpty());
}

TEST_F(ComparisonCommandsTest, EveryComparisonAdvancesTheJobNumber) {
  for (const auto Command : {TComparisonCommand::Automatic, TComparisonCommand::TextFiles,
                             TComparisonCommand::ComplexDocuments}) {
    const int Before = W.DiffRecomputeJobId();
    Run(Command, Text1, Text2);
    EXPECT_GT(W.DiffRecomputeJobId(), Before);
  }
  const int Before = W.DiffRecomputeJobId();
  Run(TComparisonCommand::Folders, Dir.filePath("folderL"), Dir.filePath("folderR"));
  EXPECT_GT(W.DiffRecomputeJobId(), Before);
}

TEST(WorkingPath, TrimsEveryCharacterUpToBlank) {
  EXPECT_EQ(WorkingPath(QStringLiteral(" \t\r\n\x01 C:\\a b.txt \x1F")), "C:\\a b.txt");
  EXPECT_EQ(WorkingPath(QStringLiteral("x\x7F")), QStringLiteral("x\x7F"));  // DEL is above U+0020
  EXPECT_EQ(WorkingPath(QStringLiteral("\x01 /tmp/x \x1F")), "/tmp/x");
  EXPECT_EQ(WorkingPath(QStringLiteral("  inner  blanks stay ")), "inner  blanks stay");
  EXPECT_EQ(WorkingPath(QString::fromUtf16(u"\u00A0nbsp\u00A0")), QString::fromUtf16(u"\u00A0nbsp\u00A0"));  // above U+0020
  EXPECT_EQ(WorkingPath(QStringLiteral(" \t ")), "");
}

// Explorer's "Copy as path" puts quotes around the path: on Windows, where
// '"' cannot be part of a name, one pair of them goes; elsewhere they may be
// the name's own and stay.
TEST(WorkingPath, OnePairOfQuotesGoesWhereNamesCannotHoldThem) {
  const bool Strip = !platform::FileNamesMayHoldQuotes();
  const struct {
    QString Typed, Windows, Elsewhere;
  } Cases[] = {
      {"\"C:\\vm\\left.txt\"", "C:\\vm\\left.txt", "\"C:\\vm\\left.txt\""},
      {" \"C:\\a b.txt\" \r\n", "C:\\a b.txt", "\"C:\\a b.txt\""},
      {"\"\"x\"\"", "\"x\"", "\"\"x\"\""},  // one pair only
      {"\"C:\\half.txt", "\"C:\\half.txt", "\"C:\\half.txt"},
      {"C:\\half.txt\"", "C:\\half.txt\"", "C:\\half.txt\""},
      {"\"", "\"", "\""},
      {"\"\"", "", "\"\""},
      {"\" /tmp/x \"", "/tmp/x", "\" /tmp/x \""},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(WorkingPath(C.Typed), Strip ? C.Windows : C.Elsewhere) << C.Typed.toStdString();
}

TEST(UpdatePathHistory, TwoModesWholeEntriesInTheFileSystemsLetterCase) {
  const QStringList Start = {"C:\\One.txt", "c:\\two.txt", "C:\\one.txt.bak"};
  struct TCase {
    const char* Name;
    QString Path;
    TPathHistoryMode Mode;
    Qt::CaseSensitivity Case;
    QStringList Expected;
  };
  constexpr Qt::CaseSensitivity AnyCase = Qt::CaseInsensitive, ExactCase = Qt::CaseSensitive;
  const TCase Cases[] = {
      {"move: other case replaces at the front", "c:\\ONE.TXT", TPathHistoryMode::MoveToFront, AnyCase,
       {"c:\\ONE.TXT", "c:\\two.txt", "C:\\one.txt.bak"}},
      {"move: new path", "d:\\new", TPathHistoryMode::MoveToFront, AnyCase,
       {"d:\\new", "C:\\One.txt", "c:\\two.txt", "C:\\one.txt.bak"}},
      {"move: last to front", "C:\\ONE.TXT.BAK", TPathHistoryMode::MoveToFront, AnyCase,
       {"C:\\ONE.TXT.BAK", "C:\\One.txt", "c:\\two.txt"}},
      {"add: other case keeps the old entry", "C:\\TWO.txt", TPathHistoryMode::AddWhenAbsent, AnyCase, Start},
      {"add: a prefix is no match", "C:\\one", TPathHistoryMode::AddWhenAbsent, AnyCase,
       {"C:\\one", "C:\\One.txt", "c:\\two.txt", "C:\\one.txt.bak"}},
      // Where letter case tells files apart, another spelling is another file.
      {"exact move: other case is a new entry", "c:\\ONE.TXT", TPathHistoryMode::MoveToFront, ExactCase,
       {"c:\\ONE.TXT", "C:\\One.txt", "c:\\two.txt", "C:\\one.txt.bak"}},
      {"exact move: same spelling to front", "c:\\two.txt", TPathHistoryMode::MoveToFront, ExactCase,
       {"c:\\two.txt", "C:\\One.txt", "C:\\one.txt.bak"}},
      {"exact add: other case is added", "C:\\TWO.txt", TPathHistoryMode::AddWhenAbsent, ExactCase,
       {"C:\\TWO.txt", "C:\\One.txt", "c:\\two.txt", "C:\\one.txt.bak"}},
      {"exact add: same spelling stays", "C:\\one.txt.bak", TPathHistoryMode::AddWhenAbsent, ExactCase, Start},
  };
  for (const TCase& Case : Cases) {
    QStringList History = Start;
    UpdatePathHistory(History, Case.Path, Case.Mode, Case.Case);
    EXPECT_EQ(History, Case.Expected) << Case.Name;
  }
}

// The histories follow the file system: A.TXT and a.txt are two files on
// Linux and two entries there; on Windows they are one.
TEST(UpdatePathHistory, LetterCaseAsTheFileSystemTellsIt) {
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  QFile Upper(Dir.filePath(QStringLiteral("A.TXT")));
  ASSERT_TRUE(Upper.open(QIODevice::WriteOnly));
  Upper.close();
  const bool OneFile = QFileInfo::exists(Dir.filePath(QStringLiteral("a.txt")));
  EXPECT_EQ(PathHistoryCase(), OneFile ? Qt::CaseInsensitive : Qt::CaseSensitive);
  QStringList History = {Dir.filePath(QStringLiteral("A.TXT"))};
  UpdatePathHistory(History, Dir.filePath(QStringLiteral("a.txt")), TPathHistoryMode::AddWhenAbsent);
  EXPECT_EQ(History.size(), OneFile ? 1 : 2);
}

TEST(UpdatePathHistory, FiftyEntriesAtMost) {
  QStringList Full;
  for (int I = 1; I <= 50; ++I) Full << QStringLiteral("path %1").arg(I);
  for (const TPathHistoryMode Mode : {TPathHistoryMode::MoveToFront, TPathHistoryMode::AddWhenAbsent}) {
    QStringList History = Full;
    UpdatePathHistory(History, "new", Mode);
    ASSERT_EQ(History.size(), 50);
    EXPECT_EQ(History.first(), "new");
    EXPECT_EQ(History.last(), "path 49");
  }
  QStringList History = Full;
  UpdatePathHistory(History, "PATH 50", TPathHistoryMode::MoveToFront);
  EXPECT_EQ(History.size(), 50);
  EXPECT_EQ(History.first(), "PATH 50");
}

}  // namespace
