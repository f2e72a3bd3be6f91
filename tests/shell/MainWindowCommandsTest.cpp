// The main window's commands and messages: what a comparison enables, how
// the workspace switches commands and cursors, errors and questions in
// message boxes, Exit, and errors escaping a handler.
#include "CommandError.h"
#include "CommandModes.h"
#include "DiffGrid.h"
#include "MainForm.h"
#include "MenuMnemonics.h"
#include "MainFormControls.h"
#include "OverviewMap.h"
#include "TestOs.h"
#include "WorkspaceTestAccess.h"
#include "WindowTestSupport.h"

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <optional>

#include <gtest/gtest.h>

namespace {

int LineCount(const QString& Path) {
  QFile File(Path);
  if (!File.open(QIODevice::ReadOnly)) return -1;
  return int(File.readAll().count('\n'));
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
    {"mmSavePatch", false},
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
  // The grid and, at its right edge, the overview strip share the client area.
  ASSERT_TRUE(Form->OverviewMap->isVisible());
  EXPECT_EQ(Grid().geometry().united(Form->OverviewMap->geometry()), Form->ClientArea->rect());
  EXPECT_EQ(Form->OverviewMap->geometry().left(), Grid().geometry().right() + 1);
  EXPECT_EQ(Form->OverviewMap->width(), TOverviewMap::MapWidth);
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
      {TWorkspaceCommand::SavePatch, nullptr, Form->mmSavePatch},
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

TEST_F(MainWindow, EveryControlOfTheTableIsBuiltNamedAndLabelled) {
  for (const TMainFormControl& Control : MainFormControls()) {
    const QString Name = QLatin1String(Control.Name);
    QWidget* Widget = ControlWidget(*Form, Control);
    QAction* Action = ControlAction(*Form, Control);
    ASSERT_TRUE((Widget != nullptr) != (Action != nullptr)) << Control.Name;
    QObject* Object = Widget ? static_cast<QObject*>(Widget) : Action;
    EXPECT_EQ(Object->objectName(), Name);
    EXPECT_EQ(Form->findChildren<QObject*>(Name).size(), 1) << Control.Name;

    if (auto* Button = qobject_cast<QToolButton*>(Widget)) {
      QAccessibleInterface* Readable = QAccessible::queryAccessibleInterface(Button);
      ASSERT_NE(Readable, nullptr) << Control.Name;
      EXPECT_FALSE(Readable->text(QAccessible::Name).isEmpty()) << Control.Name << " reads as an unnamed button";
      if (Control.Hint) {
        EXPECT_EQ(Button->toolTip(), QLatin1String(Control.Hint));
        EXPECT_EQ(Readable->text(QAccessible::Name), QLatin1String(Control.Hint));
      }
    }
    if (Action && Control.Caption) {
      EXPECT_EQ(WithoutMnemonic(Action->text()), QLatin1String(Control.Caption));
    }
    if (Action && Control.Shortcut) {
      EXPECT_EQ(Action->shortcut(), QKeySequence(*Control.Shortcut)) << Control.Name;
    }
    // What a comparison makes usable starts disabled; everything else starts enabled.
    EXPECT_EQ(Widget ? Widget->isEnabled() : Action->isEnabled(), !SwitchOf(Control)) << Control.Name;
  }
}

// A button is its menu entry's action on the toolbar: one command, one
// enabled state, and the button keeps its own texts through every change.
TEST_F(MainWindow, EachButtonShowsItsEntrysAction) {
  CompareFixtures();
  int Buttons = 0;
  for (const TMainFormControl& Control : MainFormControls()) {
    if (!Control.Shows) continue;
    ++Buttons;
    auto* Button = qobject_cast<QToolButton*>(ControlWidget(*Form, Control));
    ASSERT_NE(Button, nullptr) << Control.Name;
    QAction* Entry = (*Form).*Control.Shows;
    EXPECT_EQ(Button->defaultAction(), Entry) << Control.Name;
    EXPECT_FALSE(Entry->isIconVisibleInMenu()) << Control.Name << ": menus show no images";
    const QString Text = Button->text(), Tip = Button->toolTip();
    const bool Was = Entry->isEnabled();
    Entry->setEnabled(!Was);
    EXPECT_EQ(Button->isEnabled(), !Was) << Control.Name;
    Entry->setEnabled(Was);
    EXPECT_EQ(Button->isEnabled(), Was) << Control.Name;
    EXPECT_EQ(Button->text(), Text) << Control.Name;
    EXPECT_EQ(Button->toolTip(), Tip) << Control.Name;
    EXPECT_EQ(Button->accessibleName(), QLatin1String(Control.Hint)) << Control.Name;
    if (Control.Icon) {
      EXPECT_FALSE(Button->icon().isNull()) << Control.Name;
    }
  }
  EXPECT_GT(Buttons, 0);
  // A click is the action's trigger.
  int Triggered = 0;
  QObject::connect(Form->mmNextDiff, &QAction::triggered, Form.get(), [&] { ++Triggered; });
  Form->btnNextDiff->click();
  EXPECT_EQ(Triggered, 1);
}

// Every command a comparison switches is enabled in some mode, or follows a state of its own.
TEST_F(MainWindow, EverySwitchedRowHasItsModes) {
  for (const TMainFormControl& Control : MainFormControls()) {
    if (!Control.Switch || *Control.Switch == TWorkspaceCommand::CancelCommand ||
        *Control.Switch == TWorkspaceCommand::BackToFolder || *Control.Switch == TWorkspaceCommand::NextFilePair ||
        *Control.Switch == TWorkspaceCommand::PrevFilePair)
      continue;
    EXPECT_TRUE(std::any_of(std::begin(CommandModes), std::end(CommandModes),
                            [&](const TCommandModes& Row) { return Row.Command == *Control.Switch && Row.InText; }))
        << Control.Name;
  }
}

// Rows that run the same handler pass it the same gate and prelude.
TEST_F(MainWindow, RowsOfOneHandlerShareItsGateAndPrelude) {
  for (const TMainFormControl& A : MainFormControls())
    for (const TMainFormControl& B : MainFormControls())
      if (A.Command && A.Command == B.Command) {
        EXPECT_EQ(int(A.Gate), int(B.Gate)) << A.Name << " / " << B.Name;
        EXPECT_EQ(int(A.Prelude), int(B.Prelude)) << A.Name << " / " << B.Name;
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
      {QString(), QStringLiteral("   "), QStringLiteral("Please select both left and right files or folders."),
       QMessageBox::Warning},
      {FixturePath(QStringLiteral("missing.c")), FixturePath(QStringLiteral("right.c")),
       QStringLiteral("Left file does not exist."), QMessageBox::Critical},
      {FixturePath(QString()), FixturePath(QStringLiteral("right.c")),
       QStringLiteral("Both paths must be folders for folder comparison."), QMessageBox::Critical},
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

  // Before any comparison: the window stays as it opened, nothing to save.
  const std::vector<TSeenMessage> Seen = ClickCompare(*Form, FixturePath(QStringLiteral("left.c")), Broken.fileName());
  ASSERT_EQ(Seen.size(), 1u);
  EXPECT_EQ(Seen[0].Icon, QMessageBox::Critical);
  EXPECT_EQ(Seen[0].Title, QStringLiteral("Velmarch"));
  EXPECT_EQ(Seen[0].Text, QStringLiteral("The right file is not valid UTF-8: byte E9 at offset 6."));
  EXPECT_EQ(Form->lblStatus->text(), QStringLiteral("Ready."));
  EXPECT_FALSE(Form->btnSaveLeft->isEnabled());
  EXPECT_FALSE(Form->mmSaveRight->isEnabled());
  EXPECT_FALSE(Form->mmEditSelected->isEnabled());
  EXPECT_TRUE(Form->lblEncodings->text().isEmpty());
  EXPECT_TRUE(Form->Panel2->isVisible());
  EXPECT_TRUE(Form->isVisible());

  // After a comparison: it stays on screen as it was, its status line and encodings too.
  CompareFixtures();
  const QString Status = Form->lblStatus->text();
  const QString Encodings = Form->lblEncodings->text();
  const QString FirstLeftCell = Form->Workspace().GridCellText(1, 1);
  ASSERT_FALSE(Encodings.isEmpty());
  ASSERT_EQ(ClickCompare(*Form, Broken.fileName(), FixturePath(QStringLiteral("right.c"))).size(), 1u);
  EXPECT_EQ(Form->lblStatus->text(), Status);
  EXPECT_EQ(Form->lblEncodings->text(), Encodings);
  EXPECT_EQ(Form->Workspace().GridCellText(1, 1), FirstLeftCell);
  EXPECT_EQ(Form->Workspace().LeftFileName(), FixturePath(QStringLiteral("left.c")));
  EXPECT_TRUE(Form->btnSaveLeft->isEnabled());
}

// Answers the next file dialog: records the folder it opened in, then picks
// File (or cancels when File is empty). Polls a bounded number of times.
TEST_F(MainWindow, UnsavedChangesAreConfirmedAndCancelLeavesEverything) {
  CompareFixtures();
  const QString Status = Form->lblStatus->text();
  SetUnsaved(Form->Workspace(), true);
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
    ASSERT_TRUE(WaitForCommandEnd(*Form));
    ASSERT_EQ(Answerer.Seen().size(), 3u);  // the question, "The files are identical.", the summary
    EXPECT_EQ(Answerer.Seen()[1].Text, QStringLiteral("The files are identical."));
  }
  EXPECT_FALSE(Form->Workspace().UnsavedChanges());
}

TEST_F(MainWindow, ExitAsksOnlyWhileChangesAreUnsaved) {
  CompareFixtures();
  SetUnsaved(Form->Workspace(), true);
  {
    // Cancel keeps the window and its edits.
    TMessageBoxAnswerer Answerer(QMessageBox::Cancel);
    Form->mmExit->trigger();
    QApplication::processEvents();
    ASSERT_EQ(Answerer.Seen().size(), 1u);
    EXPECT_EQ(Answerer.Seen()[0].Text, QStringLiteral("Exit the program?\nCurrent changes will be lost."));
    EXPECT_EQ(Answerer.Seen()[0].Buttons.size(), 2);
    EXPECT_TRUE(Answerer.Seen()[0].Buttons.contains(QMessageBox::Yes));
    EXPECT_TRUE(Answerer.Seen()[0].Buttons.contains(QMessageBox::Cancel));
    EXPECT_TRUE(Form->isVisible());
    EXPECT_TRUE(Form->Workspace().UnsavedChanges());
  }
  {
    TMessageBoxAnswerer Answerer(QMessageBox::Yes);
    Form->mmExit->trigger();
    QApplication::processEvents();
    EXPECT_EQ(Answerer.Seen().size(), 1u);
    EXPECT_FALSE(Form->isVisible());
  }
  // Nothing unsaved: no question.
  Form->show();
  SetUnsaved(Form->Workspace(), false);
  TMessageBoxAnswerer Answerer;
  Form->close();
  QApplication::processEvents();
  EXPECT_TRUE(Answerer.Seen().empty());
  EXPECT_FALSE(Form->isVisible());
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
  if (testos::UnderWine()) GTEST_SKIP() << "under Wine the program started without a display does not end within 30 s (not yet examined)";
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

// A save past the file-size limit (ulimit -f) must fail like one on a full
// disk, reported, with the unsaved changes kept: the program started with
// SIGXFSZ at its default action comes to ignore it.
TEST(ProgramEntry, TheProgramOutlivesAWritePastTheFileSizeLimit) {
  QTemporaryDir Home;
  ASSERT_TRUE(Home.isValid());
  QProcess Program;
  if (!testos::LimitFileSizeOfChild(Program, 1 << 20)) GTEST_SKIP() << testos::NoFileSizeLimitReason();
  QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
  Environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  Environment.insert(QStringLiteral("HOME"), Home.path());
  Environment.insert(QStringLiteral("XDG_CONFIG_HOME"), Home.path());
  Program.setProcessEnvironment(Environment);
  Program.start(QStringLiteral(VELMARCH_PROGRAM));
  ASSERT_TRUE(Program.waitForStarted(30000));
  std::optional<bool> Ignores;
  for (int Poll = 0; Poll < 3000 && Program.state() == QProcess::Running; ++Poll) {
    Ignores = testos::IgnoresFileSizeSignal(Program.processId());
    if (!Ignores || *Ignores) break;
    QTest::qWait(10);
  }
  Program.kill();
  Program.waitForFinished(30000);
  if (!Ignores) GTEST_SKIP() << "the signals a process ignores cannot be seen here";
  EXPECT_TRUE(*Ignores);
}

}  // namespace
