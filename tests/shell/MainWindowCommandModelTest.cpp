// One command at a time in the real window: while documents wait for a slow
// server or a folder walk runs, a drop, a second Compare and the Settings are
// refused, the status line says what is awaited, Esc ends the command leaving
// the window as it was, and Exit cancels it and closes.
#include "DiffGrid.h"
#include "DocumentComparisonTestServer.h"
#include "MainForm.h"
#include "TestOs.h"
#include "WindowTestSupport.h"
#include "WorkspaceTestAccess.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class MainWindowCommandModel : public MainWindow {
 protected:
  void SetUp() override {
    MainWindow::SetUp();
    ASSERT_TRUE(Dir.isValid());
    ASSERT_TRUE(Server.Listen());
    Form->Workspace().SetTikaServer({Server.Url(), 10000});
    // The documents' text comes a moment after each request.
    Server.AnswerFor = [](const QByteArray& Request) {
      return TStandInTika::After(300, TStandInTika::Text(Request.endsWith("one") ? "Report\nRevenue 10\n"
                                                                                 : "Report\nRevenue 12\n"));
    };
    LeftPdf = Put("q1.pdf", "%PDF-1.4 one");
    RightPdf = Put("q2.pdf", "%PDF-1.4 two");
  }
  QString Put(const QString& Relative, const QByteArray& Bytes) {
    const QString Path = Dir.filePath(Relative);
    EXPECT_TRUE(QDir().mkpath(QFileInfo(Path).absolutePath()));
    QFile File(Path);
    EXPECT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Bytes);
    return QDir::toNativeSeparators(Path);
  }
  static QStringList Entries(const QComboBox* Box) {
    QStringList Items;
    for (int I = 0; I < Box->count(); ++I) Items << Box->itemText(I);
    return Items;
  }
  // Two files dropped on the window as the file manager would; true when the window took them.
  bool DropOnWindow(const QStringList& Paths) {
    QMimeData Data;
    QList<QUrl> Urls;
    for (const QString& Path : Paths) Urls << QUrl::fromLocalFile(Path);
    Data.setUrls(Urls);
    const QPoint At = Form->rect().center();
    QDragEnterEvent Enter(At, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Form.get(), &Enter);
    QDropEvent Drop(At, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Form.get(), &Drop);
    return Drop.isAccepted();
  }
  void StartDocuments() {
    Form->cmbLeft->setEditText(LeftPdf);
    Form->cmbRight->setEditText(RightPdf);
    Form->btnCompare->click();
    ASSERT_TRUE(Form->Workspace().IsCommandWaiting());
  }
  // What the window shows, to tell that a cancelled command changed nothing.
  QStringList Snapshot() const {
    return {Form->lblStatus->text(),
            Form->lblEncodings->text(),
            Form->Workspace().GridCellText(1, 1),
            Form->Workspace().GridCellText(2, 1),
            QString::number(Form->grdDiff->RowCount()),
            Entries(Form->cmbLeft).join('|'),
            Entries(Form->cmbRight).join('|'),
            QString::number(Form->btnSaveLeft->isEnabled()),
            QString::number(Form->Workspace().UnsavedChanges())};
  }

  QTemporaryDir Dir;
  TStandInTika Server;
  QString LeftPdf, RightPdf;
};

TEST_F(MainWindowCommandModel, ADropAndASecondCompareWhileDocumentsWaitLeaveOneComparison) {
  if (testos::UnderWine()) GTEST_SKIP() << "under Wine the dropped path arrives in its native form (not yet examined)";
  const QString X = Put("x.txt", "x\n"), Y = Put("y.txt", "y\n");
  TMessageBoxAnswerer Answerer;
  StartDocuments();
  // While the server is asked: the window says so, shows the busy cursor and offers Cancel.
  EXPECT_EQ(Form->lblStatus->text(), "Extracting text: both documents...");
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  EXPECT_TRUE(Form->btnCancelCommand->isEnabled());
  EXPECT_TRUE(Form->mmCancelCommand->isEnabled());
  EXPECT_EQ(Form->btnCancelCommand->accessibleName(), "Cancel");

  // Everything that would start another comparison is refused.
  DropOnWindow({X, Y});
  QApplication::processEvents();
  Form->btnCompare->click();
  Form->mmAsTextFiles1->trigger();
  Form->ComparePathsSoon(X, Y);
  EXPECT_EQ(Form->cmbLeft->currentText(), LeftPdf);
  EXPECT_EQ(Form->cmbRight->currentText(), RightPdf);

  ASSERT_TRUE(WaitForCommandEnd(*Form));
  QTest::qWait(100);  // anything left queued would run now
  EXPECT_FALSE(Form->Workspace().IsCommandRunning());
  // One consistent comparison: the documents' text, their paths, one summary.
  EXPECT_EQ(Form->cmbLeft->currentText(), LeftPdf);
  EXPECT_EQ(Form->Workspace().LeftFileName(), QDir::fromNativeSeparators(LeftPdf));
  EXPECT_EQ(Form->Workspace().GridCellText(1, 2), "Revenue 10");
  EXPECT_EQ(Form->Workspace().GridCellText(2, 2), "Revenue 12");
  EXPECT_EQ(Form->lblEncodings->text(), testos::IsWindows() ? "Left: UTF-8 with BOM, CR LF | Right: UTF-8 with BOM, CR LF"
                                                             : "Left: UTF-8 with BOM, LF | Right: UTF-8 with BOM, LF");
  ASSERT_EQ(Answerer.Seen().size(), 1u);
  EXPECT_TRUE(Answerer.Seen()[0].Text.startsWith("Compared:\n2 lines (left file) vs 2 lines (right file)."));
  EXPECT_EQ(Entries(Form->cmbLeft), QStringList({LeftPdf}));
  EXPECT_EQ(Entries(Form->cmbRight), QStringList({RightPdf}));
  EXPECT_TRUE(Form->lblStatus->text().startsWith("2 lines (left file) vs 2 lines (right file)."));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_FALSE(Form->btnCancelCommand->isEnabled());
  EXPECT_EQ(Server.Requests.size(), 2);
}

TEST_F(MainWindowCommandModel, EscEndsTheCommandAndLeavesTheWindowAsItWas) {
  CompareFixtures();
  ASSERT_TRUE(Form->isActiveWindow() || (Form->activateWindow(), QTest::qWaitForWindowActive(Form.get())));
  for (const bool Folders : {false, true}) {
    const QStringList Before = Snapshot();
    if (Folders) {
      Put("L/a.txt", "1");
      Put("R/a.txt", "22");
      Form->cmbLeft->setEditText(Dir.filePath("L"));
      Form->cmbRight->setEditText(Dir.filePath("R"));
      Form->btnCompare->click();
    } else {
      StartDocuments();
    }
    // The key goes to the window before the result can come back.
    ASSERT_TRUE(Form->Workspace().IsCommandWaiting());
    QTest::keyClick(Form->grdDiff, Qt::Key_Escape);
    EXPECT_FALSE(Form->Workspace().IsCommandRunning()) << Folders;
    QTest::qWait(500);  // the server's late answer, the walk's result: both dropped
    EXPECT_EQ(Snapshot(), Before) << Folders;
    EXPECT_FALSE(Form->Workspace().FolderMode());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(Form->btnCancelCommand->isEnabled());
  }
}

TEST_F(MainWindowCommandModel, AFolderWalkRefusesADropAndItsResultIsTheWalksOwn) {
  Put("L/a.txt", "1");
  Put("R/a.txt", "22");
  const QString X = Put("x.txt", "x\n"), Y = Put("y.txt", "y\n");
  Form->cmbLeft->setEditText(Dir.filePath("L"));
  Form->cmbRight->setEditText(Dir.filePath("R"));
  TMessageBoxAnswerer Answerer;
  Form->btnCompare->click();
  ASSERT_TRUE(Form->Workspace().IsCommandWaiting());
  EXPECT_TRUE(Form->lblStatus->text().startsWith("Listing files: ")) << Form->lblStatus->text().toStdString();
  DropOnWindow({X, Y});
  ASSERT_TRUE(WaitForCommandEnd(*Form));
  QTest::qWait(100);
  EXPECT_TRUE(Form->Workspace().FolderMode());
  EXPECT_EQ(Form->grdDiff->RowCount(), 2);
  EXPECT_EQ(Entries(Form->cmbLeft), QStringList({Dir.filePath("L")}));
  EXPECT_TRUE(Answerer.Seen().empty());
}

TEST_F(MainWindowCommandModel, ExitWhileDocumentsWaitAsksAboutChangesThenCancelsAndCloses) {
  CompareFixtures();
  SetUnsaved(Form->Workspace(), true);
  const QStringList Before = Snapshot();
  {
    TMessageBoxAnswerer Answerer(QMessageBox::Yes);  // "Load and compare...? Current changes will be lost."
    StartDocuments();
  }
  {
    // Cancel keeps the window; the comparison goes on waiting.
    TMessageBoxAnswerer Answerer(QMessageBox::Cancel);
    Form->mmExit->trigger();
    ASSERT_EQ(Answerer.Seen().size(), 1u);
    EXPECT_EQ(Answerer.Seen()[0].Text, "Exit the program?\nCurrent changes will be lost.");
    EXPECT_TRUE(Form->isVisible());
  }
  // The answers may have come in meanwhile; a new Exit finds whatever runs, or nothing.
  if (Form->Workspace().IsCommandRunning()) {
    TMessageBoxAnswerer Answerer(QMessageBox::Yes);
    Form->mmExit->trigger();
    EXPECT_FALSE(Form->isVisible());
    EXPECT_FALSE(Form->Workspace().IsCommandRunning());
    QTest::qWait(500);
    // Closed without installing the late answer or touching the histories.
    EXPECT_EQ(Snapshot(), Before);
  }
}

}  // namespace

namespace {

TEST_F(MainWindowCommandModel, AFileThatDoesNotFitInMemoryShowsOneClearBoxAndChangesNothing) {
  CompareFixtures();
  const QStringList Before = Snapshot();
  // Reading the right file needs more memory than there is.
  Form->Workspace().SetTextFileReader([](const QString& Path, TLoadedSide& Side) {
    if (Path.endsWith("huge.txt")) throw std::bad_alloc();
    ReadTextFile(Path, Side);
  });
  const std::vector<TSeenMessage> Seen = ClickCompare(*Form, FixturePath("left.c"), Put("huge.txt", "big\n"));
  ASSERT_EQ(Seen.size(), 1u);
  EXPECT_EQ(Seen[0].Icon, QMessageBox::Critical);
  EXPECT_EQ(Seen[0].Text, "Not enough memory to compare these files.");
  EXPECT_TRUE(Form->isVisible());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // The comparison before is still on screen, its commands and histories as they were.
  EXPECT_EQ(Snapshot(), Before);
}

}  // namespace

namespace {

TEST_F(MainWindowCommandModel, AQueuedComparisonThatFiresInsideACommandWaitsForItsEnd) {
  const QString A = Put("a.txt", "a\n"), B = Put("b.txt", "b\n");
  const QString X = Put("x.txt", "x\n"), Y = Put("y.txt", "y\n");
  TMessageBoxAnswerer Answerer;
  // Queued first (as the command line's paths are), it fires while the
  // command's summary box is open, and runs once that command has ended.
  Form->ComparePathsSoon(X, Y);
  Form->cmbLeft->setEditText(A);
  Form->cmbRight->setEditText(B);
  Form->btnCompare->click();
  // The first comparison's summary; its paths go into the histories before the queued one's.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Answerer.Seen().empty(); }, 5000));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return QDir::fromNativeSeparators(Form->Workspace().LeftFileName()) == QDir::fromNativeSeparators(X); }, 5000));
  ASSERT_TRUE(WaitForCommandEnd(*Form));
  EXPECT_EQ(Form->Workspace().GridCellText(1, 1), "x");
  EXPECT_EQ(Form->cmbLeft->currentText(), X);
  EXPECT_EQ(Entries(Form->cmbLeft), QStringList({X, A}));
  EXPECT_EQ(Answerer.Seen().size(), 2u);  // one summary each
}

}  // namespace

namespace {

// A comparison's summary box is part of its command: a copy asked for while
// it is open (no longer waiting, still running) is refused.
TEST_F(MainWindowCommandModel, ACommandIsRefusedWhileAnotherOnesBoxIsOpen) {
  const QString A = Put("a.txt", "a\n"), B = Put("b.txt", "b\n");
  bool BoxSeen = false;
  QStringList RightWhileOpen;
  QTimer Poll;
  Poll.setInterval(5);
  QObject::connect(&Poll, &QTimer::timeout, [&] {
    auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!Box || !Box->isVisible()) return;
    Poll.stop();
    BoxSeen = true;
    EXPECT_FALSE(Form->Workspace().IsCommandWaiting());
    Form->btnLeftToRightClick();
    RightWhileOpen = Form->Workspace().RightLines();
    Box->buttons().first()->click();
  });
  Poll.start();
  Form->cmbLeft->setEditText(A);
  Form->cmbRight->setEditText(B);
  Form->btnCompare->click();
  ASSERT_TRUE(WaitForCommandEnd(*Form));
  ASSERT_TRUE(BoxSeen);
  EXPECT_EQ(RightWhileOpen, QStringList({"b"}));
  EXPECT_EQ(Form->Workspace().RightLines(), QStringList({"b"}));
  // Once the command has ended the same copy is done.
  Form->btnLeftToRightClick();
  EXPECT_EQ(Form->Workspace().RightLines(), QStringList({"a"}));
}

TEST_F(MainWindowCommandModel, ASilentServerLeavesTheWindowAnsweringAndBothSidesTimeOutTogether) {
  // Long enough that one wait and two waits in a row stay apart on a loaded machine.
  constexpr int TimeoutMs = 3000;
  Form->Workspace().SetTikaServer({Server.Url(), TimeoutMs});
  Server.AnswerFor = [](const QByteArray&) { return TStandInTika::Silence(); };
  TMessageBoxAnswerer Answerer;
  QElapsedTimer Clock;
  Clock.start();
  StartDocuments();
  // Typing goes into the path box while the server is awaited.
  Form->cmbLeft->setFocus();
  Form->cmbLeft->lineEdit()->selectAll();
  QTest::keyClicks(Form->cmbLeft, "typed");
  QTest::qWait(100);
  EXPECT_EQ(Form->cmbLeft->currentText(), "typed");
  EXPECT_EQ(Form->lblStatus->text(), "Extracting text: both documents...");
  ASSERT_TRUE(WaitForCommandEnd(*Form));
  const qint64 Elapsed = Clock.elapsed();
  EXPECT_LT(Elapsed, 2 * TimeoutMs - 1000) << "the sides waited one after the other";
  ASSERT_EQ(Answerer.Seen().size(), 1u);
  EXPECT_TRUE(Answerer.Seen()[0].Text.startsWith(
      "Comparison failed.\nLeft: Error: Read timed out.\nRight: Error: Read timed out."));
  EXPECT_EQ(Form->lblStatus->text(), "Ready.");
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // A comparison that reported its failure still records its paths.
  EXPECT_EQ(Entries(Form->cmbLeft), QStringList({LeftPdf}));
}

}  // namespace

namespace {

TEST_F(MainWindowCommandModel, TheEncodingsFollowWhatIsLoaded) {
  // Nothing loaded: nothing shown. Two empty files are loaded all the same.
  EXPECT_TRUE(Form->lblEncodings->text().isEmpty());
  ClickCompare(*Form, Put("empty1.txt", ""), Put("empty2.txt", "\xEF\xBB\xBF"));
  EXPECT_TRUE(Form->lblEncodings->text().startsWith("Left: ANSI")) << Form->lblEncodings->text().toStdString();
  EXPECT_TRUE(Form->lblEncodings->text().contains(" | Right: UTF-8 with BOM, ")) << Form->lblEncodings->text().toStdString();
  // Each side's line ends; the note is written before the summary box is shown.
  const auto Seen = ClickCompare(*Form, Put("ansi.txt", "a\xE9\nb\n"), Put("utf16.txt", QByteArray("\xFF\xFE" "a\0\r\0\n\0", 8)));
  const QString Expected = "Left: ANSI, LF | Right: UTF-16 LE with BOM, CR LF";
  EXPECT_EQ(Form->lblEncodings->text(), Expected);
  ASSERT_EQ(Seen.size(), 1u);
  EXPECT_TRUE(Seen[0].Text.startsWith("Compared:")) << Seen[0].Text.toStdString();
  EXPECT_EQ(Seen[0].Encodings, Expected);
  // A folder comparison holds no texts.
  Put("L/a.txt", "1");
  Put("R/a.txt", "22");
  ClickCompare(*Form, Dir.filePath("L"), Dir.filePath("R"));
  ASSERT_TRUE(Form->Workspace().FolderMode());
  EXPECT_TRUE(Form->lblEncodings->text().isEmpty());
}

}  // namespace
