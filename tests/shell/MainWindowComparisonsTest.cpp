// Every way to start a comparison in the window: folders and documents
// through the toolbar and the menus, the path histories, dropped files and
// folders, the paths of the command line, and each side's encoding.
#include "DiffGrid.h"
#include "DocumentComparisonTestServer.h"
#include "ExplorerLeftSide.h"
#include "MainForm.h"
#include "TestOs.h"
#include "TikaServerSetting.h"
#include "UserStringValue.h"
#include "WindowTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Adds a temporary folder to the window fixture. Tests write their input with Put, name paths with
// Native, and read the path histories with Entries. Every test gets a folder of its own, which
// QTemporaryDir removes with the fixture.
class MainWindowComparisons : public MainWindow {
 protected:
  // The base class goes first because it sets up the window the tests work on. A failed ASSERT in
  // SetUp keeps the test body from running without a usable folder.
  void SetUp() override {
    MainWindow::SetUp();
    ASSERT_TRUE(Dir.isValid());
  }
  // Creates missing parent folders, so "L/sub/left.txt" needs no preparation, and returns the path
  // with native separators, as the window shows it. The checks are EXPECT because ASSERT cannot be
  // used in a function that returns a value. The file is closed when File goes out of scope, so
  // the bytes are on disk by the time the caller has the path.
  QString Put(const QString& Relative, const QByteArray& Bytes) {
    const QString Path = Dir.filePath(Relative);
    EXPECT_TRUE(QDir().mkpath(QFileInfo(Path).absolutePath()));
    QFile File(Path);
    EXPECT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Bytes);
    return QDir::toNativeSeparators(Path);
  }
  // Builds the path without touching the disk, so it also serves for folders and for files that
  // are meant to be missing.
  QString Native(const QString& Relative) const { return QDir::toNativeSeparators(Dir.filePath(Relative)); }
  // Lists the history from top to bottom. The text in the edit field is not part of it and can
  // differ from every entry.
  static QStringList Entries(const QComboBox* Box) {
    QStringList Items;
    for (int I = 0; I < Box->count(); ++I) Items << Box->itemText(I);
    return Items;
  }
  // Sends a drop of Paths onto Target as the file manager would.
  static void Drop(QWidget* Target, const QStringList& Paths) {
    // The events hold just a pointer to Data, so it must outlive both. A local is enough because
    // sendEvent returns after the event has been handled.
    QMimeData Data;
    QList<QUrl> Urls;
    for (const QString& Path : Paths) Urls << QUrl::fromLocalFile(Path);
    Data.setUrls(Urls);
    const QPoint At = Target->rect().center();
    QDragEnterEvent Enter(At, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Target, &Enter);
    // Qt delivers a drop only where the enter event was accepted, so going on after a refusal
    // would test something that cannot happen.
    ASSERT_TRUE(Enter.isAccepted());
    QDropEvent DropEvent(At, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Target, &DropEvent);
  }
  QTemporaryDir Dir;
};

TEST_F(MainWindowComparisons, FoldersFromTheToolbarAndTheMenu) {
  Put("L/same.txt", "1");
  Put("R/same.txt", "2");
  Put("L/sub/left.txt", "x");
  Put("R/right.txt", "y");
  for (QAction* Command : {static_cast<QAction*>(nullptr), Form->mmAsFolders1, Form->miAsFolders1}) {
    Form->cmbLeft->setEditText(Native("L"));
    Form->cmbRight->setEditText(Native("R") + "  ");
    TMessageBoxAnswerer Answerer;
    if (Command)
      Command->trigger();
    else
      Form->btnCompare->click();
    ASSERT_TRUE(WaitForCommandEnd(*Form));
    EXPECT_TRUE(Answerer.Seen().empty());  // different folders: no message
    ASSERT_TRUE(Form->Workspace().FolderMode());
    EXPECT_EQ(Grid().RowCount(), 5);
    EXPECT_EQ(Form->Workspace().GridCellText(1, 1), "");
    EXPECT_EQ(Form->Workspace().GridCellText(2, 1), "right.txt");
    EXPECT_TRUE(Form->Workspace().GridCellText(1, 2).startsWith("same.txt"));
    EXPECT_EQ(Form->Workspace().GridCellText(1, 3), QDir::toNativeSeparators("sub/"));  // the folder the right lacks
    EXPECT_EQ(Form->Workspace().GridCellText(1, 4), QDir::toNativeSeparators("sub/left.txt"));
    EXPECT_EQ(Form->lblStatus->text(),
              "Compared 2 files (left folder, including subfolders) vs 2 files (right folder, including subfolders). "
              "1 different, 2 only left, 1 only right, 0 equal.");
    EXPECT_TRUE(Form->btnNextDiff->isEnabled());
    EXPECT_FALSE(Form->btnSaveLeft->isEnabled());
    EXPECT_FALSE(Form->mmEditSelected->isEnabled());
    EXPECT_TRUE(Form->lblEncodings->text().isEmpty());
    EXPECT_FALSE(Form->Panel2->isVisible());
  }
  // Recorded once each, without the blanks; the box keeps what was typed.
  EXPECT_EQ(Entries(Form->cmbLeft), QStringList({Native("L")}));
  EXPECT_EQ(Entries(Form->cmbRight), QStringList({Native("R")}));
  EXPECT_EQ(Form->cmbRight->currentText(), Native("R") + "  ");
}

TEST_F(MainWindowComparisons, AFolderAndAFileAreRefusedWithoutTouchingTheHistory) {
  Put("L/a.txt", "1");
  const QString File = Put("b.txt", "2");
  const std::vector<TSeenMessage> Seen = ClickCompare(*Form, Native("L"), File);
  ASSERT_EQ(Seen.size(), 1u);
  EXPECT_EQ(Seen[0].Text, "Both paths must be folders for folder comparison.");
  EXPECT_EQ(Seen[0].Icon, QMessageBox::Critical);
  // A refused pair must not be recorded, so the histories of the new window are still empty.
  EXPECT_EQ(Form->cmbLeft->count(), 0);
  EXPECT_EQ(Form->cmbRight->count(), 0);
}

TEST_F(MainWindowComparisons, DocumentsThroughTheServerShowTheirTextAndEncodings) {
  TStandInTika Server;
  ASSERT_TRUE(Server.Listen());
  Form->Workspace().SetTikaServer({Server.Url(), 5000});
  Server.AnswerFor = [](const QByteArray& Request) {
    return TStandInTika::Text(Request.endsWith("one") ? "Quarterly report\nRevenue 10\n" : "Quarterly report\nRevenue 12\n");
  };
  const std::vector<TSeenMessage> Seen =
      ClickCompare(*Form, Put("q1.pdf", "%PDF-1.4 one"), Put("q2.pdf", "%PDF-1.4 two"));
  ASSERT_EQ(Server.Requests.size(), 2);
  ASSERT_EQ(Seen.size(), 1u);  // the summary
  EXPECT_TRUE(Seen[0].Text.startsWith("Compared:\n2 lines (left file) vs 2 lines (right file)."));
  EXPECT_EQ(Form->Workspace().GridCellText(1, 2), "Revenue 10");
  EXPECT_EQ(Form->Workspace().GridCellText(2, 2), "Revenue 12");
  // A document's text is saved with the system's line ends.
  EXPECT_EQ(Form->lblEncodings->text(), testos::IsWindows() ? "Left: UTF-8 with BOM, CR LF | Right: UTF-8 with BOM, CR LF"
                                                             : "Left: UTF-8 with BOM, LF | Right: UTF-8 with BOM, LF");
  EXPECT_TRUE(Form->btnSaveLeft->isEnabled());
}

TEST_F(MainWindowComparisons, NoServerReportsBothSidesWithTheHint) {
  // Port 1 on the loopback address: nothing listens there.
  Form->Workspace().SetTikaServer({QUrl("http://127.0.0.1:1/tika"), 2000});
  Form->cmbLeft->setEditText(Put("a.docx", "PK"));
  Form->cmbRight->setEditText(Put("b.docx", "PK"));
  TMessageBoxAnswerer Answerer;
  Form->mmAsComplexDocumentsegPDFDOCXetcwithTIKA1->trigger();
  ASSERT_TRUE(WaitForCommandEnd(*Form));
  ASSERT_EQ(Answerer.Seen().size(), 1u);
  EXPECT_EQ(Answerer.Seen()[0].Icon, QMessageBox::Warning);
  EXPECT_TRUE(Answerer.Seen()[0].Text.startsWith("Comparison failed.\nLeft: Error: Connection refused\nRight: Error: "))
      << Answerer.Seen()[0].Text.toStdString();
  EXPECT_TRUE(Answerer.Seen()[0].Text.endsWith(
      "\n\nVelmarch does not start the Tika server. Start it with Java 11 or newer, for example:\n"
      "    java -jar tika-server-standard-2.9.2.jar --port 1"))
      << Answerer.Seen()[0].Text.toStdString();
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // Nothing was compared: the window stays as it was, nothing to save.
  EXPECT_EQ(Form->lblStatus->text(), "Ready.");
  EXPECT_FALSE(Form->btnSaveLeft->isEnabled());
  EXPECT_FALSE(Form->btnCancelCommand->isEnabled());
  EXPECT_TRUE(Form->lblEncodings->text().isEmpty());
}

// git difftool on two images with no server running: Load and Compare still
// says whether they differ, and how to get their text compared.
TEST_F(MainWindowComparisons, TwoImagesWithoutAServerAreComparedByTheirBytes) {
  Form->Workspace().SetTikaServer({QUrl("http://127.0.0.1:1/tika"), 2000});
  const std::vector<TSeenMessage> Seen =
      ClickCompare(*Form, Put("old.png", QByteArray("\x89PNG\r\n\x1A\n\0\0", 10)),
                   Put("new.png", QByteArray("\x89PNG\r\n\x1A\n\0\0\0", 11)));
  ASSERT_EQ(Seen.size(), 1u);
  EXPECT_EQ(Seen[0].Icon, QMessageBox::Information);
  EXPECT_EQ(Seen[0].Text,
            "The files differ (10 bytes against 11 bytes); they are not text, and no Tika server answered at "
            "http://127.0.0.1:1/tika.\n\nVelmarch does not start the Tika server. Start it with Java 11 or newer, "
            "for example:\n    java -jar tika-server-standard-2.9.2.jar --port 1");
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(Form->lblStatus->text(), "Ready.");
  EXPECT_FALSE(Form->btnSaveLeft->isEnabled());
}

TEST_F(MainWindowComparisons, MessageBoxesShowTheArrowAndTheCommandEndsOnIt) {
  // The automatic command shows the busy cursor for a file pair; its box about
  // the missing file is answered under the arrow.
  Qt::CursorShape UnderBox = Qt::BusyCursor;
  // The timer keeps firing inside the message box's own event loop, which is the one time the
  // cursor under the box can be seen. UnderBox starts as BusyCursor, so the test also fails if the
  // box is never observed. It is declared before Watch and therefore outlives the connection that
  // writes to it.
  QTimer Watch;
  QObject::connect(&Watch, &QTimer::timeout, [&] {
    if (QApplication::activeModalWidget() && QApplication::overrideCursor())
      UnderBox = QApplication::overrideCursor()->shape();
  });
  Watch.start(5);
  ClickCompare(*Form, Put("a.txt", "a"), Native("missing.txt"));
  EXPECT_EQ(UnderBox, Qt::ArrowCursor);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(MainWindowComparisons, TextComparisonShowsEachSidesEncoding) {
  ClickCompare(*Form, Put("plain.txt", "same\n"), Put("marked.txt", "\xEF\xBB\xBFsame\r\n"));
  EXPECT_EQ(Form->lblEncodings->text(), "Left: ANSI/ASCII, LF | Right: UTF-8 with BOM, CR LF");
  EXPECT_EQ(Form->lblEncodings->accessibleName(), Form->lblEncodings->text());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(MainWindowComparisons, HistoriesMoveToFrontOrAddWhenAbsent) {
  const QString A = Put("a.txt", "1\n"), B = Put("b.txt", "2\n"), C = Put("c.txt", "3\n");
  ClickCompare(*Form, A, B);
  // C is new and goes to the front of the left history. B is already in the right one and must not
  // appear twice.
  ClickCompare(*Form, C, B);
  EXPECT_EQ(Entries(Form->cmbLeft), QStringList({C, A}));
  EXPECT_EQ(Entries(Form->cmbRight), QStringList({B}));
  // An explicit command adds nothing that is there and keeps the order.
  Form->cmbLeft->setEditText(A);
  Form->cmbRight->setEditText(B);
  {
    TMessageBoxAnswerer Answerer;
    // A is in second place at this point. Moving it up would give A, C, so an unchanged C, A shows
    // that the explicit command leaves the order alone.
    Form->miAsTextFiles1->trigger();
    ASSERT_TRUE(WaitForCommandEnd(*Form));
  }
  EXPECT_EQ(Entries(Form->cmbLeft), QStringList({C, A}));
  // The automatic command moves it to the front.
  ClickCompare(*Form, A, B);
  EXPECT_EQ(Entries(Form->cmbLeft), QStringList({A, C}));
  // Moving an entry within the list must not change what the edit field shows.
  EXPECT_EQ(Form->cmbLeft->currentText(), A);
}

TEST_F(MainWindowComparisons, DroppedPathsFillTheBoxesOrCompare) {
  Put("L/a.txt", "1");
  Put("R/a.txt", "22");
  // Sent to the line edit inside the combo box, the widget that lies under the pointer in a real
  // drop there.
  Drop(Form->cmbLeft->lineEdit(), {Native("L")});
  EXPECT_EQ(Form->cmbLeft->currentText(), Native("L"));
  EXPECT_FALSE(Form->Workspace().FolderMode());  // one path only fills its box

  TMessageBoxAnswerer Answerer;
  Drop(Form.get(), {Native("L"), Native("R")});
  // The comparison need not be finished when the drop returns, so the test polls for up to 5
  // seconds. Answerer already exists by then, so a message box could not block the wait.
  ASSERT_TRUE(QTest::qWaitFor([&] { return Form->Workspace().FolderMode(); }, 5000));
  EXPECT_EQ(Form->cmbLeft->currentText(), Native("L"));
  EXPECT_EQ(Form->cmbRight->currentText(), Native("R"));
  // The header row and the one row for a.txt, which both folders contain.
  EXPECT_EQ(Grid().RowCount(), 2);
}

TEST_F(MainWindowComparisons, CommandLinePathsAreComparedOnceShown) {
  Put("L/a.txt", "1");
  Put("R/a.txt", "22");
  TMessageBoxAnswerer Answerer;
  // Passes the paths with Qt's forward slashes; the boxes and the history must show them with
  // native separators.
  Form->ComparePathsSoon(Dir.filePath("L"), Dir.filePath("R"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Form->Workspace().FolderMode(); }, 5000));
  EXPECT_EQ(Form->cmbLeft->currentText(), Native("L"));
  EXPECT_EQ(Entries(Form->cmbRight), QStringList({Native("R")}));
}

// Explorer's "Select Left Side for Velmarch" then "Compare to <name> (left
// side)": the second compares the remembered side with its own path; with
// none remembered the path waits in the right box.
TEST_F(MainWindowComparisons, TheRememberedLeftSideIsComparedWithTheChosenPath) {
  Put("L/a.txt", "1");
  Put("R/a.txt", "22");
  ASSERT_TRUE(platform::WriteUserStringValue(u"Velmarch", u"LeftSide", u""));
  const QStringList CompareTo = {QStringLiteral("--compare-to-left"), Native("R")};
  ShowCommandLinePaths(*Form, CompareTo, ParseLeftSideCommand(CompareTo));
  EXPECT_EQ(Form->cmbRight->currentText(), Native("R"));
  EXPECT_EQ(Form->cmbLeft->currentText(), QString());
  EXPECT_FALSE(Form->Workspace().FolderMode());

  // Relative to the working folder, as a path typed in a console.
  const QString Before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(Dir.path()));
  const QString Error = RememberLeftSide(QStringLiteral("L"));
  ASSERT_TRUE(QDir::setCurrent(Before));
  ASSERT_EQ(Error, QString());
  EXPECT_EQ(RememberedLeftSide(), Native("L"));
  TMessageBoxAnswerer Answerer;
  ShowCommandLinePaths(*Form, CompareTo, ParseLeftSideCommand(CompareTo));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Form->Workspace().FolderMode(); }, 5000));
  EXPECT_EQ(Form->cmbLeft->currentText(), Native("L"));
  EXPECT_EQ(Form->cmbRight->currentText(), Native("R"));
  EXPECT_EQ(Grid().RowCount(), 2);
}

TEST(ProgramEntry, LeftSideOptionsTakeExactlyOnePath) {
  using TKind = TLeftSideCommand::TKind;
  const struct {
    QStringList Arguments;
    TKind Kind;
    const char* Path;
  } Cases[] = {
      {{}, TKind::None, ""},
      {{"a", "b"}, TKind::None, ""},
      {{"--select-left", "C:\\a b\\x.txt"}, TKind::Select, "C:\\a b\\x.txt"},
      {{"--compare-to-left", "/tmp/x"}, TKind::CompareTo, "/tmp/x"},
      {{"--select-left"}, TKind::Wrong, ""},
      {{"--select-left", ""}, TKind::Wrong, ""},
      {{"--select-left", "a", "b"}, TKind::Wrong, ""},
      {{"a", "--compare-to-left"}, TKind::Wrong, ""},
  };
  for (const auto& Case : Cases) {
    const TLeftSideCommand Command = ParseLeftSideCommand(Case.Arguments);
    EXPECT_EQ(Command.Kind, Case.Kind) << Case.Arguments.join(' ').toStdString();
    EXPECT_EQ(Command.Path, QString::fromUtf8(Case.Path)) << Case.Arguments.join(' ').toStdString();
  }
}

// The program itself: --select-left stores the side and ends without a
// window; a wrong use gets the usage.
TEST(ProgramEntry, SelectLeftRemembersThePathAndEnds) {
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  ASSERT_TRUE(platform::WriteUserStringValue(u"Velmarch", u"UpdateServer", u""));
  const QString Left = QDir::toNativeSeparators(Dir.filePath(QStringLiteral("Ελληνικά left.txt")));
  const struct {
    QStringList Arguments;
    int ExitCode;
    bool Usage;
  } Cases[] = {
      {{"--select-left", Left}, 0, false},
      {{"--select-left", Left, Left}, 2, true},
      {{"--compare-to-left"}, 2, true},
  };
  for (const auto& Case : Cases) {
    QProcess Program;
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    Environment.insert("QT_QPA_PLATFORM", "offscreen");
    Program.setProcessEnvironment(Environment);
    Program.start(QStringLiteral(VELMARCH_PROGRAM), Case.Arguments);
    ASSERT_TRUE(Program.waitForFinished(30000)) << Case.Arguments.join(' ').toStdString();
    EXPECT_EQ(Program.exitCode(), Case.ExitCode) << Case.Arguments.join(' ').toStdString();
    EXPECT_EQ(Program.readAllStandardError().count("usage:"), Case.Usage ? 1 : 0);
  }
  std::u16string Stored;
  ASSERT_EQ(platform::ReadUserStringValue(u"Velmarch", u"LeftSide", Stored), platform::UserValueRead::Found);
  EXPECT_EQ(QString::fromStdU16String(Stored), Left);
}

TEST(TikaServerSetting, AnHttpAddressOrTheDefault) {
  const struct {
    const char* Value;
    const char* Address;
  } Cases[] = {
      {"", "http://127.0.0.1:9998/tika"},
      {"http://127.0.0.1:9999/tika", "http://127.0.0.1:9999/tika"},
      {"  https://tika.example:443/tika  ", "https://tika.example:443/tika"},
      {"ftp://127.0.0.1/tika", "http://127.0.0.1:9998/tika"},
      {"127.0.0.1:9998", "http://127.0.0.1:9998/tika"},
      {"http:///tika", "http://127.0.0.1:9998/tika"},
  };
  for (const auto& Case : Cases) {
    const TTikaServer Server = TikaServerFromValue(QString::fromUtf8(Case.Value));
    EXPECT_EQ(Server.Address.toString(), Case.Address) << Case.Value;
    EXPECT_EQ(Server.ReadTimeoutMs, 30000);
  }
}

// One path, as a file manager passes a single chosen file: no usage answer,
// the program runs with its window (offscreen here) until it is ended.
TEST(ProgramEntry, OnePathOpensTheWindow) {
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  // The test's fresh user (APPDATA, or the registry kept aside) turns the
  // update check off, so the program asks no server.
  ASSERT_TRUE(platform::WriteUserStringValue(u"Velmarch", u"UpdateServer", u""));
  QProcess Program;
  QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
  Environment.insert("QT_QPA_PLATFORM", "offscreen");
  Program.setProcessEnvironment(Environment);
  // left.txt is never written, so the window has to open even for a path that does not exist.
  Program.start(QStringLiteral(VELMARCH_PROGRAM), {Dir.filePath(QStringLiteral("left.txt"))});
  ASSERT_TRUE(Program.waitForStarted(10000));
  // Here the timeout is the success: the program must still be running after 3 seconds. An early
  // end would mean that it had answered and quit.
  EXPECT_FALSE(Program.waitForFinished(3000)) << Program.readAllStandardError().toStdString();
  // The program would not end by itself. Waiting after the kill lets the process finish before its
  // output is read and the QProcess is destroyed.
  Program.kill();
  Program.waitForFinished(10000);
  EXPECT_EQ(Program.readAllStandardError().count("usage:"), 0);
}

// Wrong argument counts, --help and --version are answered before the
// program needs a display: offscreen, and with no display at all. Their
// lines end as the system's do: CR LF on Windows.
TEST(ProgramEntry, CommandLineAnswersNeedNoDisplay) {
  const QString LineEnd = testos::IsWindows() ? QStringLiteral("\r\n") : QStringLiteral("\n");
  const struct {
    QStringList Arguments;
    int ExitCode;
    const char* StandardOutput;  // contained in it
    const char* StandardError;
  } Cases[] = {
      // Three paths are a merge (its own tests); four are too many.
      {{"one", "two", "three", "four"}, 2, "", "usage: velmarch [LEFT [RIGHT]]  "},
      {{"--version"}, 0, "velmarch " VELMARCH_VERSION "<LINE END>", ""},
      {{"--help"}, 0, "usage: velmarch [LEFT [RIGHT]]  ", ""},
  };
  for (const bool Offscreen : {true, false}) {
    for (const auto& Case : Cases) {
      SCOPED_TRACE(Case.Arguments.join(' ').toStdString() + (Offscreen ? " offscreen" : " without a display"));
      QProcess Program;
      QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
      Environment.remove("DISPLAY");
      Environment.remove("WAYLAND_DISPLAY");
      if (Offscreen) Environment.insert("QT_QPA_PLATFORM", "offscreen");
      else Environment.remove("QT_QPA_PLATFORM");
      Program.setProcessEnvironment(Environment);
      Program.start(QStringLiteral(VELMARCH_PROGRAM), Case.Arguments);
      ASSERT_TRUE(Program.waitForFinished(30000));
      EXPECT_EQ(Program.exitCode(), Case.ExitCode);
      const QString Output = QString::fromLocal8Bit(Program.readAllStandardOutput());
      const QString Error = QString::fromLocal8Bit(Program.readAllStandardError());
      EXPECT_TRUE(Output.contains(QString::fromUtf8(Case.StandardOutput).replace(QStringLiteral("<LINE END>"), LineEnd)))
          << Output.toStdString();
      EXPECT_TRUE(Error.contains(QString::fromUtf8(Case.StandardError))) << Error.toStdString();
      EXPECT_EQ(Error.count("usage:"), *Case.StandardError ? 1 : 0) << Error.toStdString();
    }
  }
}

}  // namespace
