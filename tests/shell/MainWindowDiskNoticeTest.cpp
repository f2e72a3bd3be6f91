// The notice about files changed on disk in the main window, by keyboard
// alone: where it stands, Reload after an editor's save, a deleted file,
// Ignore by Esc, the question about unsaved changes, our own save, folder
// mode's Refresh, and what assistive technology hears.
#include "DiffGrid.h"
#include "DiskNoticeBar.h"
#include "ElidingLabel.h"
#include "MainForm.h"
#include "WindowTestSupport.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

namespace {

// The events assistive technology is sent while alive (Qt sends them only
// while a listener is active; the recorder says one is).
class TAlertRecorder {
 public:
  TAlertRecorder() {
    Events().clear();
    FPrevious = QAccessible::installUpdateHandler(
        [](QAccessibleEvent* Event) { Events().push_back({Event->type(), Event->object()}); });
    SetActive(true);
  }
  ~TAlertRecorder() {
    QAccessible::installUpdateHandler(FPrevious);
    SetActive(false);
  }
  int Count(QAccessible::Event Type, const QObject* Object) const {
    int N = 0;
    for (const auto& [T, O] : Events()) N += T == Type && O == Object;
    return N;
  }

 private:
  static std::vector<std::pair<QAccessible::Event, QObject*>>& Events() {
    static std::vector<std::pair<QAccessible::Event, QObject*>> Recorded;
    return Recorded;
  }
  static void SetActive(bool Active) {
    if (QPlatformAccessibility* Accessibility = QGuiApplicationPrivate::platformIntegration()->accessibility())
      Accessibility->setActive(Active);
  }
  QAccessible::UpdateHandler FPrevious = nullptr;
};

class MainWindowDiskNotice : public MainWindow {
 protected:
  void SetUp() override {
    MainWindow::SetUp();
    ASSERT_TRUE(Dir.isValid());
    LeftFile = Dir.filePath(QStringLiteral("left.txt"));
    RightFile = Dir.filePath(QStringLiteral("right.txt"));
    Write(LeftFile, "one\ntwo\nthree\nfour\n");
    Write(RightFile, "one\nTWO\nthree\nfour\n");
  }
  void CompareFiles() {
    ClickCompare(*Form, LeftFile, RightFile);
    Settle();
    QApplication::setActiveWindow(Form.get());
    Grid().setFocus();
  }
  static void Write(const QString& Path, const QByteArray& Bytes) {
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(File.write(Bytes), Bytes.size());
  }
  // An editor's save: written beside the file, then renamed over it.
  static void SaveByRenaming(const QString& Path, const QByteArray& Bytes) {
    Write(Path + QStringLiteral(".new~"), Bytes);
    std::error_code Error;
    std::filesystem::rename((Path + QStringLiteral(".new~")).toStdString(), Path.toStdString(), Error);
    ASSERT_FALSE(Error) << Error.message();
  }
  static bool WaitUntil(const std::function<bool()>& Done, int TimeoutMs = 10000) {
    QDeadlineTimer Deadline(TimeoutMs);
    while (!Done()) {
      if (Deadline.hasExpired()) return false;
      QTest::qWait(10);
    }
    return true;
  }
  TDiskNoticeBar& Bar() { return *Form->DiskNoticeBar; }
  bool WaitForNotice() {
    return WaitUntil([this] { return Bar().isVisible(); });
  }
  static void Keys(Qt::Key Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
    QWidget* Target = QApplication::focusWidget();
    ASSERT_NE(Target, nullptr);
    QTest::keyClick(Target, Key, Modifiers);
  }
  QString Cell(int Col, int Row) { return Form->Workspace().GridCellText(Col, Row); }

  QTemporaryDir Dir;
  QString LeftFile, RightFile;
};

TEST_F(MainWindowDiskNotice, StandsUnderThePathRowAboveTheFirstRowAndLeavesRoomForIt) {
  CompareFiles();
  const QRect FirstRowBefore = Grid().CellRect(1, 1);
  Write(LeftFile, "one\ntwo\nthree\nfour\nfive\n");
  ASSERT_TRUE(WaitForNotice());
  const QRect Notice = Bar().geometry();
  const QRect PathBox = Form->cmbLeft->geometry();
  EXPECT_GE(Notice.top(), PathBox.bottom()) << "under the path row";
  EXPECT_GE(Notice.top(), Grid().y() + Grid().RowHeight(0)) << "under the header row";
  // The first data row moved down by the notice's height: nothing is hidden under it.
  const QRect FirstRow = Grid().CellRect(1, 1).translated(Grid().viewport()->mapTo(Form->ClientArea, QPoint()));
  EXPECT_GE(FirstRow.top(), Notice.bottom());
  EXPECT_EQ(Grid().CellRect(1, 1).top(), FirstRowBefore.top() + Notice.height());
  // Its text is whole on the designed window.
  EXPECT_EQ(static_cast<TElidingLabel*>(Bar().lblDiskNotice)->ShownText(), "The left file has changed on disk.");
  EXPECT_EQ(Bar().btnDiskNoticeAction->text(), "Reload");
  EXPECT_EQ(Bar().btnDiskNoticeIgnore->text(), "Ignore");

  // Gone again, the rows take their place back.
  Bar().btnDiskNoticeIgnore->click();
  EXPECT_FALSE(Bar().isVisible());
  EXPECT_EQ(Grid().CellRect(1, 1).top(), FirstRowBefore.top());
}

TEST_F(MainWindowDiskNotice, KeyboardAloneReloadsAfterAnEditorsSaveAndKeepsTheRow) {
  CompareFiles();
  Grid().SetSelection(3, 2);  // "three"
  SaveByRenaming(LeftFile, "zero\none\ntwo\nthree\nfour\n");
  ASSERT_TRUE(WaitForNotice());
  EXPECT_EQ(QApplication::focusWidget(), &Grid()) << "the notice takes no focus of its own";

  Keys(Qt::Key_F6);
  ASSERT_EQ(QApplication::focusWidget(), Bar().btnDiskNoticeAction);
  Keys(Qt::Key_Space);
  ASSERT_TRUE(WaitForCommandEnd(*Form));
  EXPECT_FALSE(Bar().isVisible());
  EXPECT_EQ(Cell(1, 1), "zero");
  EXPECT_EQ(Cell(1, 4), "three");
  EXPECT_EQ(Grid().Row(), 4) << "the row of \"three\"";
  EXPECT_EQ(Grid().Col(), 2);
  EXPECT_EQ(QApplication::focusWidget(), &Grid());

  // Tab reaches the notice too, between the path row and the grid.
  Write(RightFile, "changed\n");
  ASSERT_TRUE(WaitForNotice());
  Form->btnBrowseRight->setFocus();
  Keys(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), Bar().btnDiskNoticeAction);
  Keys(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), Bar().btnDiskNoticeIgnore);
}

// Enter and the keypad's Enter press the notice's buttons, as Space does.
TEST_F(MainWindowDiskNotice, EnterAndKeypadEnterPressTheButtons) {
  CompareFiles();
  struct TCase {
    const char* Name;
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    bool OnIgnore;
    const char* FirstLeftCell;  // after the key
  };
  const TCase Cases[] = {
      {"Return on Reload", Qt::Key_Return, Qt::NoModifier, false, "first"},
      {"keypad Enter on Reload", Qt::Key_Enter, Qt::KeypadModifier, false, "second"},
      {"Return on Ignore", Qt::Key_Return, Qt::NoModifier, true, "second"},
  };
  for (const TCase& Case : Cases) {
    Write(LeftFile, Case.OnIgnore ? "ignored\n" : QByteArray(Case.FirstLeftCell) + "\n");
    ASSERT_TRUE(WaitForNotice()) << Case.Name;
    Keys(Qt::Key_F6);
    if (Case.OnIgnore) Keys(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), Case.OnIgnore ? Bar().btnDiskNoticeIgnore : Bar().btnDiskNoticeAction)
        << Case.Name;
    Keys(Case.Key, Case.Modifiers);
    ASSERT_TRUE(WaitForCommandEnd(*Form)) << Case.Name;
    EXPECT_FALSE(Bar().isVisible()) << Case.Name;
    EXPECT_EQ(Cell(1, 1), QLatin1String(Case.FirstLeftCell)) << Case.Name;
    Grid().setFocus();
  }
}

TEST_F(MainWindowDiskNotice, ADeletedFileKeepsItsLinesReloadIsOffAndEscIgnores) {
  CompareFiles();
  ASSERT_TRUE(QFile::remove(RightFile));
  ASSERT_TRUE(WaitForNotice());
  EXPECT_EQ(Bar().lblDiskNotice->text(), "The right file has been deleted; its lines stay in the window.");
  EXPECT_FALSE(Bar().btnDiskNoticeAction->isEnabled());
  EXPECT_EQ(Bar().btnDiskNoticeAction->toolTip(), "A deleted file cannot be reloaded.");
  EXPECT_EQ(Cell(2, 2), "TWO");

  // F6 goes to the button that can be pressed; Esc there ignores the notice.
  Keys(Qt::Key_F6);
  ASSERT_EQ(QApplication::focusWidget(), Bar().btnDiskNoticeIgnore);
  Keys(Qt::Key_Escape);
  EXPECT_FALSE(Bar().isVisible());
  EXPECT_EQ(QApplication::focusWidget(), &Grid());
  EXPECT_EQ(Cell(2, 2), "TWO");
  // Without a notice F6 has nowhere to go.
  Keys(Qt::Key_F6);
  EXPECT_EQ(QApplication::focusWidget(), &Grid());
}

TEST_F(MainWindowDiskNotice, ReloadAsksAboutUnsavedChangesOfThatSide) {
  CompareFiles();
  // An edit of the left "one", typed in the cell editor.
  Grid().SetSelection(1, 1);
  Keys(Qt::Key_F2);
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("edited"));
  Keys(Qt::Key_Return);
  ASSERT_TRUE(WaitUntil([this] { return !Form->Workspace().IsRecomputePending(); }));
  ASSERT_TRUE(Form->Workspace().LeftUnsavedChanges());
  Write(LeftFile, "from disk\n");
  ASSERT_TRUE(WaitForNotice());

  {
    TMessageBoxAnswerer Answerer(QMessageBox::Cancel);
    Bar().btnDiskNoticeAction->click();
    ASSERT_EQ(Answerer.Seen().size(), 1u);
    EXPECT_EQ(Answerer.Seen()[0].Text, "Reload the left file from disk?\nCurrent changes will be lost.");
  }
  EXPECT_EQ(Cell(1, 1), "edited");
  EXPECT_TRUE(Bar().isVisible());
  {
    TMessageBoxAnswerer Answerer(QMessageBox::Yes);
    Bar().btnDiskNoticeAction->click();
    ASSERT_TRUE(WaitForCommandEnd(*Form));
    ASSERT_EQ(Answerer.Seen().size(), 1u);
  }
  EXPECT_EQ(Cell(1, 1), "from disk");
  EXPECT_FALSE(Form->Workspace().LeftUnsavedChanges());
  EXPECT_FALSE(Bar().isVisible());
}

TEST_F(MainWindowDiskNotice, OurOwnSaveGivesNoNotice) {
  CompareFiles();
  Grid().SetSelection(2, 1);
  Keys(Qt::Key_F2);
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("saved"));
  Keys(Qt::Key_Return);
  // The save dialog proposes the file read; accepting it (and replacing the file) writes over it.
  QTimer::singleShot(0, Form->SaveDialog1, [this] { static_cast<QDialog*>(Form->SaveDialog1)->accept(); });
  {
    TMessageBoxAnswerer Answerer(QMessageBox::Yes);
    Form->btnSaveLeftClick();
  }
  ASSERT_FALSE(Form->Workspace().LeftUnsavedChanges());
  QFile Saved(LeftFile);
  ASSERT_TRUE(Saved.open(QIODevice::ReadOnly));
  ASSERT_TRUE(Saved.readAll().contains("saved"));
  QTest::qWait(Form->Workspace().DiskWatch().SettleMs() + 700);
  EXPECT_FALSE(Bar().isVisible());
}

TEST_F(MainWindowDiskNotice, FolderModeOffersRefresh) {
  ASSERT_TRUE(QDir().mkpath(Dir.filePath("L")));
  ASSERT_TRUE(QDir().mkpath(Dir.filePath("R")));
  Write(Dir.filePath("L/a.txt"), "a");
  Write(Dir.filePath("R/a.txt"), "a");
  ClickCompare(*Form, Dir.filePath("L"), Dir.filePath("R"));
  Settle();
  ASSERT_TRUE(Form->Workspace().FolderMode());
  Write(Dir.filePath("R/b.txt"), "b");
  ASSERT_TRUE(WaitForNotice());
  EXPECT_EQ(Bar().lblDiskNotice->text(), "Files in the compared folders have changed on disk.");
  EXPECT_EQ(Bar().btnDiskNoticeAction->text(), "Refresh");
  QApplication::setActiveWindow(Form.get());
  Grid().setFocus();
  Keys(Qt::Key_F6);
  ASSERT_EQ(QApplication::focusWidget(), Bar().btnDiskNoticeAction);
  Keys(Qt::Key_Space);
  ASSERT_TRUE(WaitForCommandEnd(*Form));
  EXPECT_FALSE(Bar().isVisible());
  EXPECT_EQ(Form->Workspace().GridRowCount(), 3) << "a.txt and the new b.txt";
}

TEST_F(MainWindowDiskNotice, AssistiveTechnologyHearsAnAlertWithTheText) {
  CompareFiles();
  TAlertRecorder Recorder;
  Write(LeftFile, "changed\n");
  ASSERT_TRUE(WaitForNotice());
  EXPECT_GE(Recorder.Count(QAccessible::Alert, &Bar()), 1);
  QAccessibleInterface* Readable = QAccessible::queryAccessibleInterface(&Bar());
  ASSERT_NE(Readable, nullptr);
  EXPECT_EQ(Readable->role(), QAccessible::AlertMessage);
  EXPECT_EQ(Readable->text(QAccessible::Name), "The left file has changed on disk.");
  EXPECT_EQ(Readable->text(QAccessible::Description), "F6 moves to the notice's buttons; Esc there ignores it.");
  QAccessibleInterface* Button = QAccessible::queryAccessibleInterface(Bar().btnDiskNoticeAction);
  ASSERT_NE(Button, nullptr);
  EXPECT_EQ(Button->text(QAccessible::Name), "Reload");
  EXPECT_FALSE(Button->text(QAccessible::Description).isEmpty());

  // Both sides changed: the new text is announced once more.
  const int Before = Recorder.Count(QAccessible::Alert, &Bar());
  Write(RightFile, "changed too\n");
  ASSERT_TRUE(WaitUntil([this] { return Bar().lblDiskNotice->text() == "Both files have changed on disk."; }));
  EXPECT_EQ(Recorder.Count(QAccessible::Alert, &Bar()), Before + 1);
}

}  // namespace
