// The main window as a user meets it: its layout, controls, command states,
// messages and links, on real widgets.
#include "AboutBox.h"
#include "WorkspaceTestAccess.h"
#include "CommandError.h"
#include "DiffGrid.h"
#include "MainForm.h"
#include "WindowTestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

class TUrlCatcher : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> Opened;
 public slots:
  void Open(const QUrl& Url) { Opened.append(Url); }
};

class MainWindow : public testing::Test {
 protected:
  void SetUp() override {
    Form = std::make_unique<TfrmMain>();
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    QApplication::processEvents();
  }

  void Settle() { SettleColumns(*Form); }

  TDiffGrid& Grid() { return *Form->grdDiff; }

  void CompareFixtures() {
    // Blanks around a typed path are dropped.
    SeenAtCompare = ClickCompare(*Form, QStringLiteral("  ") + FixturePath(QStringLiteral("left.c")) + QStringLiteral(" "),
                                 FixturePath(QStringLiteral("right.c")));
    QApplication::processEvents();
    Settle();
  }

  std::unique_ptr<TfrmMain> Form;
  std::vector<TSeenMessage> SeenAtCompare;
};

int LineCount(const QString& Path) {
  QFile File(Path);
  if (!File.open(QIODevice::ReadOnly)) return -1;
  return int(File.readAll().count('\n'));
}

TEST_F(MainWindow, FirstStartShowsTheDesignedWindowCentred) {
  EXPECT_EQ(Form->windowTitle(), QStringLiteral("Velmarch 2.3"));
  EXPECT_EQ(Form->width(), 1138);
  EXPECT_EQ(Form->height() - Form->menuBar()->height(), 606);
  const QRect WorkArea = Form->screen()->availableGeometry();
  EXPECT_LE(std::abs(Form->frameGeometry().center().x() - WorkArea.center().x()), 1);
  EXPECT_LE(std::abs(Form->frameGeometry().center().y() - WorkArea.center().y()), 1);

  Settle();
  EXPECT_EQ(Grid().width(), 1138);
  EXPECT_EQ(Grid().ColWidth(0), 100);
  EXPECT_EQ(Grid().ColWidth(1), 519);
  EXPECT_EQ(Grid().ColWidth(2), 1138 - 100 - 519);
  EXPECT_EQ(Form->lblStatus->text(), QStringLiteral("Ready."));
  EXPECT_TRUE(Form->Timer1->isActive());
  EXPECT_EQ(Form->Timer1->interval(), 100);

  // The getting-started panel covers the grid; the path row stays usable over it.
  EXPECT_TRUE(Form->Panel2->isVisible());
  EXPECT_EQ(Grid().height(), 1);
  EXPECT_EQ(Form->Panel2->geometry().bottom(), Form->ClientArea->rect().bottom());
  EXPECT_EQ(Form->lblGettingStarted->text(),
            QStringLiteral("Select 2 Files or 2 Folders\nThen click on \"Compare\""));
  for (QWidget* PathWidget : {static_cast<QWidget*>(Form->cmbLeft), static_cast<QWidget*>(Form->cmbRight),
                              static_cast<QWidget*>(Form->btnBrowseLeft), static_cast<QWidget*>(Form->btnBrowseRight)}) {
    EXPECT_TRUE(PathWidget->isVisible()) << PathWidget->objectName().toStdString();
    QWidget* Hit = Form->ClientArea->childAt(PathWidget->geometry().center());
    EXPECT_TRUE(Hit == PathWidget || PathWidget->isAncestorOf(Hit)) << PathWidget->objectName().toStdString();
  }
  EXPECT_EQ(Form->cmbLeft->x(), 110);
  EXPECT_TRUE(Form->StaticText1->isVisible());
  EXPECT_EQ(Form->StaticText1->text(), QStringLiteral("Files or Folders:"));
}

TEST_F(MainWindow, HiddenLineNumbersMoveThePathRowLeftAndHideTheLabel) {
  Grid().SetColWidth(0, 0);
  Form->FormResize();
  Settle();
  EXPECT_EQ(Form->cmbLeft->x(), 10);
  EXPECT_FALSE(Form->StaticText1->isVisible());
  EXPECT_EQ(Grid().ColWidth(1), 569);

  Grid().SetColWidth(0, 120);
  Form->FormResize();
  Settle();
  EXPECT_EQ(Form->cmbLeft->x(), 130);
  EXPECT_TRUE(Form->StaticText1->isVisible());
}

TEST_F(MainWindow, ResizingHalvesTheFreeWidthWithHalvesToEven) {
  Grid().SetColWidth(0, 120);
  Form->resize(1139, Form->height());
  QApplication::processEvents();
  ASSERT_EQ(Grid().width(), 1139);
  EXPECT_EQ(Grid().ColWidth(1), 510);  // 509.5
  Settle();
  EXPECT_EQ(Grid().ColWidth(2), 1139 - 120 - 510);
}

TEST_F(MainWindow, DraggingTheColumnBorderRefitsColumn2AndThePathRowWithinOneTick) {
  CompareFixtures();
  ASSERT_FALSE(Form->Panel2->isVisible());
  const int Col0 = Grid().ColWidth(0);
  // After the comparison column 2 leaves room for the scroll bar.
  EXPECT_EQ(Grid().ColWidth(2), Grid().width() - Col0 - Grid().ColWidth(1) - 20);

  const QRect Header1 = Grid().CellRect(1, 0);
  ASSERT_FALSE(Header1.isEmpty());
  const QPoint Border(Header1.right() - 1, Header1.center().y());
  QWidget* Viewport = Grid().viewport();
  QTest::mousePress(Viewport, Qt::LeftButton, Qt::NoModifier, Border);
  QTest::mouseMove(Viewport, Border - QPoint(150, 0));
  QTest::mouseRelease(Viewport, Qt::LeftButton, Qt::NoModifier, Border - QPoint(150, 0));
  const int Col1 = Grid().ColWidth(1);
  ASSERT_LT(Col1, Header1.width() - 140);

  Form->Timer1Timer();
  const int Col2 = Grid().ColWidth(2);
  EXPECT_EQ(Col2, Grid().width() - Col0 - Col1 - 20);
  EXPECT_EQ(Form->cmbLeft->x(), Col0 + 10);
  EXPECT_EQ(Form->cmbLeft->width(), Col1 - Form->btnBrowseLeft->width() - 20);
  EXPECT_EQ(Form->btnBrowseLeft->x(), Form->cmbLeft->geometry().right() + 1 + 2);
  EXPECT_EQ(Form->cmbRight->x(), Col0 + Col1 + 10);
  EXPECT_EQ(Form->cmbRight->width(), Col2 - Form->btnBrowseRight->width() - 50);
  EXPECT_EQ(Form->btnBrowseRight->x(), Form->cmbRight->geometry().right() + 1 + 2);

  // The path row stands inside the grid's header band.
  EXPECT_GE(Form->cmbLeft->y(), Grid().y());
  EXPECT_LE(Form->cmbLeft->geometry().bottom(), Grid().y() + Grid().RowHeight(0) + 2);
}

struct TCommandState {
  const char* Name;
  bool EnabledBefore;
};

constexpr TCommandState ToolbarStates[] = {
    {"btnCompare", true},
    {"SpeedButton1", true},
    {"btnPrevDiff", false},
    {"btnNextDiff", false},
    {"btnFirstDiff", false},
    {"btnLastDiff", false},
    {"btnLeftToRight", false},
    {"btnRightToLeft", false},
    {"btnAllLeftDiffsToRight", false},
    {"btnAllRightDiffsToLeft", false},
    {"btnUndo", false},
    {"btnSaveLeft", false},
    {"btnSaveRight", false},
    {"btnSettings", true},
    {"btnInfo", true},
};

constexpr TCommandState MenuStates[] = {
    {"mmBrowseLeft", true},      {"mmBrowseRight", true},         {"mmSaveLeft", false},
    {"mmSaveRight", false},      {"mmExit", true},                {"mmAutomatically1", true},
    {"mmAsTextFiles1", true},    {"mmAsFolders1", true},          {"mmPrevDiff", false},
    {"mmNextDiff", false},       {"mmFirstDiff", false},          {"mmLastDiff", false},
    {"mmEditSelected", false},   {"mmUndo", false},               {"mmLeftToRight", false},
    {"mmRightToLeft", false},    {"mmAllLeftDiffsToRight", false}, {"mmAllRightDiffsToLeft", false},
    {"mmSettings", true},        {"mmTutorial", true},            {"mmSupport", true},
    {"mmWebsite", true},         {"mmInfo", true},
    {"mmAsComplexDocumentsegPDFDOCXetcwithTIKA1", true},
};

TEST_F(MainWindow, ComparisonEnablesTheContentCommandsAndUncoversTheGrid) {
  for (const TCommandState& State : ToolbarStates) {
    auto* Button = Form->ToolBar1->findChild<QToolButton*>(QLatin1String(State.Name));
    ASSERT_NE(Button, nullptr) << State.Name;
    EXPECT_EQ(Button->isEnabled(), State.EnabledBefore) << State.Name;
  }
  for (const TCommandState& State : MenuStates) {
    auto* Action = Form->menuBar()->findChild<QAction*>(QLatin1String(State.Name));
    ASSERT_NE(Action, nullptr) << State.Name;
    EXPECT_EQ(Action->isEnabled(), State.EnabledBefore) << State.Name;
  }

  CompareFixtures();

  for (const TCommandState& State : ToolbarStates)
    EXPECT_TRUE(Form->ToolBar1->findChild<QToolButton*>(QLatin1String(State.Name))->isEnabled()) << State.Name;
  for (const TCommandState& State : MenuStates)
    EXPECT_TRUE(Form->menuBar()->findChild<QAction*>(QLatin1String(State.Name))->isEnabled()) << State.Name;

  EXPECT_FALSE(Form->Panel2->isVisible());
  EXPECT_EQ(Grid().geometry(), Form->ClientArea->rect());
  const int LeftLines = LineCount(FixturePath(QStringLiteral("left.c")));
  const int RightLines = LineCount(FixturePath(QStringLiteral("right.c")));
  EXPECT_TRUE(Form->lblStatus->text().startsWith(
      QStringLiteral("%1 lines (left file) vs %2 lines (right file).").arg(LeftLines).arg(RightLines)))
      << Form->lblStatus->text().toStdString();
  EXPECT_GT(Grid().RowCount(), RightLines);
  ASSERT_EQ(SeenAtCompare.size(), 1u);  // the summary
  EXPECT_EQ(SeenAtCompare[0].Title, QStringLiteral("Velmarch"));
  EXPECT_EQ(SeenAtCompare[0].Icon, QMessageBox::Information);
}

TEST_F(MainWindow, EachCommandSwitchesItsOwnButtonAndMenuEntry) {
  CompareFixtures();
  const struct {
    TWorkspaceCommand Command;
    QToolButton* Button;
    QAction* Entry;
  } Commands[] = {
      {TWorkspaceCommand::PrevDiff, Form->btnPrevDiff, Form->mmPrevDiff},
      {TWorkspaceCommand::NextDiff, Form->btnNextDiff, Form->mmNextDiff},
      {TWorkspaceCommand::FirstDiff, Form->btnFirstDiff, Form->mmFirstDiff},
      {TWorkspaceCommand::LastDiff, Form->btnLastDiff, Form->mmLastDiff},
      {TWorkspaceCommand::LeftToRight, Form->btnLeftToRight, Form->mmLeftToRight},
      {TWorkspaceCommand::RightToLeft, Form->btnRightToLeft, Form->mmRightToLeft},
      {TWorkspaceCommand::AllLeftDiffsToRight, Form->btnAllLeftDiffsToRight, Form->mmAllLeftDiffsToRight},
      {TWorkspaceCommand::AllRightDiffsToLeft, Form->btnAllRightDiffsToLeft, Form->mmAllRightDiffsToLeft},
      {TWorkspaceCommand::Undo, Form->btnUndo, Form->mmUndo},
      {TWorkspaceCommand::SaveLeft, Form->btnSaveLeft, Form->mmSaveLeft},
      {TWorkspaceCommand::SaveRight, Form->btnSaveRight, Form->mmSaveRight},
      {TWorkspaceCommand::EditSelected, nullptr, Form->mmEditSelected},
  };
  for (const auto& Switched : Commands) {
    Form->SetCommandEnabled(Switched.Command, false);
    for (const auto& Other : Commands) {
      const bool Expected = &Other != &Switched;
      if (Other.Button) {
        EXPECT_EQ(Other.Button->isEnabled(), Expected) << Other.Button->objectName().toStdString();
      }
      EXPECT_EQ(Other.Entry->isEnabled(), Expected) << Other.Entry->objectName().toStdString();
    }
    Form->SetCommandEnabled(Switched.Command, true);
  }
}

TEST_F(MainWindow, CursorsFollowTheWorkspace) {
  Form->SetCursor(TCursorKind::Busy);
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  Form->SetCursor(TCursorKind::AppStarting);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
  Form->SetCursor(TCursorKind::Default);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  Form->SetCursor(TCursorKind::Default);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(MainWindow, BadPathsAreReportedAndChangeNothing) {
  const struct {
    QString Left;
    QString Right;
    QString Message;
    QMessageBox::Icon Icon;
  } Cases[] = {
      {QString(), QStringLiteral("   "), QStringLiteral("Please select both left and right files."), QMessageBox::Warning},
      {FixturePath(QStringLiteral("missing.c")), FixturePath(QStringLiteral("right.c")),
       QStringLiteral("Left file does not exist."), QMessageBox::Critical},
      {FixturePath(QString()), FixturePath(QStringLiteral("right.c")), QStringLiteral("Left file does not exist."),
       QMessageBox::Critical},
      {FixturePath(QStringLiteral("left.c")), FixturePath(QStringLiteral("missing.c")),
       QStringLiteral("Right file does not exist."), QMessageBox::Critical},
  };
  for (const auto& Case : Cases) {
    const std::vector<TSeenMessage> Seen = ClickCompare(*Form, Case.Left, Case.Right);
    ASSERT_EQ(Seen.size(), 1u) << Case.Message.toStdString();
    EXPECT_EQ(Seen[0].Text, Case.Message);
    EXPECT_EQ(Seen[0].Title, QStringLiteral("Velmarch"));
    EXPECT_EQ(Seen[0].Icon, Case.Icon);
    EXPECT_EQ(Seen[0].Buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
    EXPECT_TRUE(Form->Panel2->isVisible());
    EXPECT_FALSE(Form->btnNextDiff->isEnabled());
    EXPECT_EQ(Form->lblStatus->text(), QStringLiteral("Ready."));
  }
}

TEST_F(MainWindow, AFileThatCannotBeDecodedIsReportedInAnErrorBox) {
  QTemporaryDir Folder;
  ASSERT_TRUE(Folder.isValid());
  QFile Broken(Folder.filePath(QStringLiteral("broken.txt")));
  ASSERT_TRUE(Broken.open(QIODevice::WriteOnly));
  Broken.write(QByteArray("\xEF\xBB\xBF" "caf") + char(0xE9) + QByteArray("\n"));
  Broken.close();

  const std::vector<TSeenMessage> Seen = ClickCompare(*Form, FixturePath(QStringLiteral("left.c")), Broken.fileName());
  ASSERT_EQ(Seen.size(), 1u);
  EXPECT_EQ(Seen[0].Icon, QMessageBox::Critical);
  EXPECT_EQ(Seen[0].Title, QStringLiteral("Velmarch"));
  EXPECT_TRUE(Seen[0].Text.startsWith(QStringLiteral("Cannot decode file"))) << Seen[0].Text.toStdString();
  EXPECT_TRUE(Form->lblStatus->text().isEmpty());
  EXPECT_TRUE(Form->isVisible());
}

// Answers the next file dialog: records the folder it opened in, then picks
// File (or cancels when File is empty). Polls a bounded number of times.
class TFileDialogAnswerer : public QObject {
 public:
  explicit TFileDialogAnswerer(const QString& File) : FFile(File) {
    FTimer.setInterval(5);
    connect(&FTimer, &QTimer::timeout, this, [this] {
      auto* Dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (Dialog && Dialog->isVisible()) Answer(Dialog);
      if (--FPollsLeft <= 0 || Shown > 0) FTimer.stop();
    });
    FTimer.start();
  }
  QString OpenedIn;
  int Shown = 0;

 private:
  void Answer(QFileDialog* Dialog) {
    ++Shown;
    OpenedIn = Dialog->directory().absolutePath();
    if (FFile.isEmpty()) {
      Dialog->reject();
      return;
    }
    // Typed into the name box, as a user would; the dialog checks that the file exists.
    auto* NameBox = Dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!NameBox) {
      Dialog->reject();
      return;
    }
    NameBox->setText(FFile);
    static_cast<QDialog*>(Dialog)->accept();
    if (Dialog->isVisible()) Dialog->reject();
  }
  QString FFile;
  QTimer FTimer;
  int FPollsLeft = 2000;
};

TEST_F(MainWindow, BrowsingFillsThePathBoxAndRemembersTheFolder) {
  QTemporaryDir First, Second;
  ASSERT_TRUE(First.isValid() && Second.isValid());
  const QString Picked = Second.filePath(QStringLiteral("picked.txt"));
  QFile File(Picked);
  ASSERT_TRUE(File.open(QIODevice::WriteOnly));
  File.close();

  // The typed path's folder is where the dialog opens, even when the file is missing.
  Form->cmbLeft->setCurrentText(First.filePath(QStringLiteral("missing.txt")));
  {
    TFileDialogAnswerer Answerer(Picked);
    Form->btnBrowseLeft->click();
    ASSERT_EQ(Answerer.Shown, 1);
    EXPECT_EQ(Answerer.OpenedIn, QDir(First.path()).absolutePath());
  }
  EXPECT_EQ(Form->cmbLeft->currentText(), QDir::toNativeSeparators(Picked));

  // A typed folder that does not exist leaves the dialog where the last pick was; Cancel changes nothing.
  Form->cmbLeft->setCurrentText(First.filePath(QStringLiteral("gone/missing.txt")));
  {
    TFileDialogAnswerer Answerer{QString()};
    Form->mmBrowseLeft->trigger();
    ASSERT_EQ(Answerer.Shown, 1);
    EXPECT_EQ(Answerer.OpenedIn, QDir(Second.path()).absolutePath());
  }
  EXPECT_EQ(Form->cmbLeft->currentText(), First.filePath(QStringLiteral("gone/missing.txt")));

  // The right side has a dialog of its own.
  {
    TFileDialogAnswerer Answerer{QString()};
    Form->btnBrowseRight->click();
    ASSERT_EQ(Answerer.Shown, 1);
    EXPECT_NE(Answerer.OpenedIn, QDir(Second.path()).absolutePath());
  }
  EXPECT_TRUE(Form->cmbRight->currentText().isEmpty());
}

TEST_F(MainWindow, UnsavedChangesAreConfirmedAndCancelLeavesEverything) {
  CompareFixtures();
  const QString Status = Form->lblStatus->text();
  Mutable(Form->Workspace()).FUnsavedChanges = true;
  Form->cmbRight->setCurrentText(FixturePath(QStringLiteral("left.c")));
  {
    TMessageBoxAnswerer Answerer(QMessageBox::Cancel);
    Form->btnCompare->click();
    ASSERT_EQ(Answerer.Seen().size(), 1u);
    EXPECT_EQ(Answerer.Seen()[0].Text,
              QStringLiteral("Load and compare the specified files?\nCurrent changes will be lost."));
    QList<QMessageBox::StandardButton> Buttons = Answerer.Seen()[0].Buttons;
    std::sort(Buttons.begin(), Buttons.end());
    EXPECT_EQ(Buttons, (QList<QMessageBox::StandardButton>{QMessageBox::Yes, QMessageBox::Cancel}));
  }
  EXPECT_TRUE(Form->Workspace().UnsavedChanges());
  EXPECT_EQ(Form->lblStatus->text(), Status);
  {
    TMessageBoxAnswerer Answerer(QMessageBox::Yes);
    Form->btnCompare->click();
    ASSERT_EQ(Answerer.Seen().size(), 3u);  // the question, "The files are identical.", the summary
    EXPECT_EQ(Answerer.Seen()[1].Text, QStringLiteral("The files are identical."));
  }
  EXPECT_FALSE(Form->Workspace().UnsavedChanges());
}

TEST_F(MainWindow, ToolbarHoldsItsButtonsInOrderWithImages) {
  const QStringList Expected = {
      "btnCompare",     "SpeedButton1",   "btnPrevDiff",           "btnNextDiff",
      "btnFirstDiff",   "btnLastDiff",    "btnLeftToRight",        "btnRightToLeft",
      "btnAllLeftDiffsToRight", "btnAllRightDiffsToLeft", "btnUndo", "btnSaveLeft",
      "btnSaveRight",   "btnSettings",    "btnInfo",
  };
  QStringList Names;
  QList<QToolButton*> Buttons;
  for (QAction* Action : Form->ToolBar1->actions()) {
    auto* Button = qobject_cast<QToolButton*>(Form->ToolBar1->widgetForAction(Action));
    if (!Button) continue;
    Names << Button->objectName();
    Buttons << Button;
  }
  EXPECT_EQ(Names, Expected);
  for (QToolButton* Button : Buttons) {
    EXPECT_FALSE(Button->icon().pixmap(QSize(24, 24)).isNull()) << Button->objectName().toStdString();
    EXPECT_TRUE(Button->autoRaise()) << Button->objectName().toStdString();
  }
  EXPECT_EQ(Form->btnNextDiff->toolTip(), QStringLiteral("Next Difference"));
  EXPECT_EQ(Form->btnCompare->toolTip(), QStringLiteral("Load and Compare"));
  EXPECT_EQ(Form->btnBrowseLeft->toolTip(), QStringLiteral("Set Left Text..."));
  EXPECT_EQ(Form->btnBrowseLeft->text(), QStringLiteral("..."));
  EXPECT_LT(Form->SpeedButton1->width(), Form->btnPrevDiff->width());

  // The label sits at the toolbar's right end.
  EXPECT_EQ(Form->Label1->text(), QStringLiteral("Double-click on a cell to start editing"));
  const QPoint LabelRight = Form->Label1->mapTo(Form->ToolBar1, QPoint(Form->Label1->width(), 0));
  EXPECT_GT(LabelRight.x(), Form->ToolBar1->width() - 40);
  EXPECT_GT(Form->Label1->x(), Form->btnInfo->geometry().right());
}

QStringList EntryTexts(const QMenu* Menu) {
  QStringList Texts;
  for (const QAction* Action : Menu->actions()) Texts << (Action->isSeparator() ? QStringLiteral("-") : Action->text());
  return Texts;
}

TEST_F(MainWindow, MenusHoldTheirEntriesAndShortcuts) {
  QStringList Titles;
  for (QAction* Action : Form->menuBar()->actions()) Titles << Action->text();
  EXPECT_EQ(Titles, (QStringList{"File", "Compare", "Browse", "Edit", "Tools", "Help"}));
  EXPECT_EQ(EntryTexts(Form->mmFile), (QStringList{"Set Left Text...", "Set Right Text...", "-", "Save Left Text As...",
                                                   "Save Right Text As...", "-", "Exit"}));
  EXPECT_EQ(EntryTexts(Form->mmCompare), (QStringList{"Automatically", "-", "As Text-based Files",
                                                      "As Complex Documents with TIKA", "As Folders"}));
  EXPECT_EQ(EntryTexts(Form->mmBrowse),
            (QStringList{"Previous Difference", "Next Difference", "First Difference", "Last Difference"}));
  EXPECT_EQ(EntryTexts(Form->mmEdit), (QStringList{"Edit Selected...", "-", "Undo Last Change", "-", "Copy to Right",
                                                   "Copy to Left", "Copy All to Right", "Copy All to Left"}));
  EXPECT_EQ(EntryTexts(Form->mmTools), (QStringList{"Settings...", "Language"}));
  EXPECT_TRUE(Form->mmLanguage->actions().isEmpty());
  EXPECT_EQ(EntryTexts(Form->mmHelp), (QStringList{"Tutorial", "Support", "Website", "-", "About..."}));
  EXPECT_EQ(EntryTexts(Form->PopupMenu1),
            (QStringList{"Automatically", "-", "As Text-based Files",
                         "As Complex Documents (e.g. PDF, DOCX etc.) with TIKA", "As Folders"}));
  EXPECT_EQ(Form->PopupMenu1->defaultAction(), Form->miAutomatically1);
  EXPECT_TRUE(Form->miAutomatically1->font().bold());
  EXPECT_FALSE(Form->miAsFolders1->font().bold());

  const struct {
    QAction* Action;
    QKeySequence Shortcut;
  } Shortcuts[] = {
      {Form->mmPrevDiff, QKeySequence(Qt::CTRL | Qt::Key_P)},
      {Form->mmNextDiff, QKeySequence(Qt::CTRL | Qt::Key_N)},
      {Form->mmFirstDiff, QKeySequence(Qt::CTRL | Qt::Key_F)},
      {Form->mmLastDiff, QKeySequence(Qt::CTRL | Qt::Key_L)},
      {Form->mmEditSelected, QKeySequence(Qt::Key_F2)},
      {Form->ActionUndo, QKeySequence(Qt::CTRL | Qt::Key_Z)},
      {Form->mmUndo, QKeySequence()},
      {Form->mmAutomatically1, QKeySequence()},
      {Form->mmExit, QKeySequence()},
  };
  for (const auto& Entry : Shortcuts)
    EXPECT_EQ(Entry.Action->shortcut(), Entry.Shortcut) << Entry.Action->objectName().toStdString();
  EXPECT_TRUE(Form->actions().contains(Form->ActionUndo));
}

TEST_F(MainWindow, TheArrowButtonPopsTheCompareMenuUnderItself) {
  Form->SpeedButton1->click();
  EXPECT_TRUE(Form->PopupMenu1->isVisible());
  EXPECT_EQ(Form->PopupMenu1->pos(), Form->SpeedButton1->mapToGlobal(Form->SpeedButton1->rect().bottomLeft()));
  Form->PopupMenu1->hide();
}

TEST_F(MainWindow, AboutBoxShowsTitleVersionAndWebsite) {
  TMessageBoxAnswerer Answerer;
  Form->btnInfo->click();
  Form->mmInfo->trigger();
  ASSERT_EQ(Answerer.Seen().size(), 2u);
  for (const TSeenMessage& Seen : Answerer.Seen()) {
    EXPECT_EQ(Seen.Title, QStringLiteral("Velmarch"));
    EXPECT_EQ(Seen.Text, QStringLiteral("Velmarch\r\nVersion: 2.3\r\n\r\nWebsite: www.velmarch.app\r\n"));
    EXPECT_EQ(Seen.Icon, QMessageBox::Information);
    EXPECT_EQ(Seen.Buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
  }
}

TEST_F(MainWindow, LinksOpenTheMakersPages) {
  TUrlCatcher Catcher;
  QDesktopServices::setUrlHandler(QStringLiteral("https"), &Catcher, "Open");
  EXPECT_EQ(Form->lbHomepageURL->text(), QStringLiteral("https://www.velmarch.app"));
  EXPECT_EQ(Form->lbHomepageURL->cursor().shape(), Qt::PointingHandCursor);

  QTest::mouseClick(Form->lbHomepageURL, Qt::RightButton);
  QTest::mouseClick(Form->lbHomepageURL, Qt::LeftButton);
  Form->mmWebsite->trigger();
  Form->mmSupport->trigger();
  Form->mmTutorial->trigger();
  QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
  EXPECT_EQ(Catcher.Opened, (QList<QUrl>{QUrl("https://www.velmarch.app"), QUrl("https://www.velmarch.app"),
                                         QUrl("https://www.velmarch.app/contact"),
                                         QUrl("https://www.velmarch.app/redirect/tutorial-velmarch.html")}));

  QEvent Enter(QEvent::Enter);
  QApplication::sendEvent(Form->lbHomepageURL, &Enter);
  EXPECT_TRUE(Form->lbHomepageURL->font().underline());
  QEvent Leave(QEvent::Leave);
  QApplication::sendEvent(Form->lbHomepageURL, &Leave);
  EXPECT_FALSE(Form->lbHomepageURL->font().underline());
}

TEST_F(MainWindow, ExitClosesWithoutAskingEvenWithUnsavedChanges) {
  CompareFixtures();
  Mutable(Form->Workspace()).FUnsavedChanges = true;
  TMessageBoxAnswerer Answerer;
  Form->mmExit->trigger();
  QApplication::processEvents();
  EXPECT_FALSE(Form->isVisible());
  EXPECT_TRUE(Answerer.Seen().empty());
}

TEST(ProgramEntry, AnErrorEscapingAHandlerIsShownAndTheProgramGoesOn) {
  QPushButton Button(QStringLiteral("Fail"));
  int Clicks = 0;
  QObject::connect(&Button, &QPushButton::clicked, [&Clicks] {
    ++Clicks;
    throw ECommandError(QStringLiteral("Cannot open the file."));
  });
  Button.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Button));
  TMessageBoxAnswerer Answerer;
  QTest::mouseClick(&Button, Qt::LeftButton);
  QTest::mouseClick(&Button, Qt::LeftButton);
  EXPECT_EQ(Clicks, 2);
  ASSERT_EQ(Answerer.Seen().size(), 2u);
  EXPECT_EQ(Answerer.Seen()[0].Text, QStringLiteral("Cannot open the file."));
  EXPECT_EQ(Answerer.Seen()[0].Title, QStringLiteral("Velmarch"));
  EXPECT_EQ(Answerer.Seen()[0].Icon, QMessageBox::Critical);
}

TEST(ProgramEntry, WithoutADisplayPrintsOneLineAndEndsWithStatus1) {
  QProcess Program;
  QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
  for (const char* Name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) Environment.remove(QLatin1String(Name));
  Program.setProcessEnvironment(Environment);
  Program.start(QStringLiteral(VELMARCH_PROGRAM));
  ASSERT_TRUE(Program.waitForFinished(30000));
  EXPECT_EQ(Program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(Program.exitCode(), 1);
  const QString Error = QString::fromLocal8Bit(Program.readAllStandardError());
  EXPECT_EQ(Error.count(QLatin1Char('\n')), 1) << Error.toStdString();
  EXPECT_TRUE(Error.startsWith(QStringLiteral("velmarch: no display found"))) << Error.toStdString();
  EXPECT_TRUE(Program.readAllStandardOutput().isEmpty());
}

}  // namespace

#include "MainWindowTest.moc"
