// The main window's menus and links: menu entries and shortcuts, the pop-up
// compare menu, and the links to the maker's pages opened through the
// system's shell.
#include "MainForm.h"
#include "MenuMnemonics.h"
#include "TestOs.h"
#include "WindowTestSupport.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QThread>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// While alive, a stand-in xdg-open first on PATH records each target the
// program hands to the system's shell, one per line.
class TShellOpenRecorder {
 public:
  TShellOpenRecorder() : FOldPath(qgetenv("PATH")) {
    const QString Script = FFolder.filePath(QStringLiteral("xdg-open"));
    QFile File(Script);
    if (File.open(QIODevice::WriteOnly))
      File.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + QFile::encodeName(LogPath()) + "'\n");
    File.close();
    File.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("PATH", QFile::encodeName(FFolder.path()) + ':' + FOldPath);
  }
  ~TShellOpenRecorder() { qputenv("PATH", FOldPath); }

  // The targets opened so far, sorted (the openers run on their own), once
  // Count have arrived or a bounded wait is over.
  QStringList Opened(int Count) const {
    QStringList Lines;
    for (int Poll = 0; Poll < 500; ++Poll) {
      QFile Log(LogPath());
      Lines = Log.open(QIODevice::ReadOnly) ? QString::fromUtf8(Log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                            : QStringList();
      if (Lines.size() >= Count) break;
      QThread::msleep(10);
    }
    Lines.sort();
    return Lines;
  }

 private:
  QString LogPath() const { return FFolder.filePath(QStringLiteral("opened.log")); }
  QTemporaryDir FFolder;
  QByteArray FOldPath;
};

QStringList EntryTexts(const QMenu* Menu) {
  QStringList Texts;
  for (const QAction* Action : Menu->actions())
    Texts << (Action->isSeparator() ? QStringLiteral("-") : WithoutMnemonic(Action->text()));
  return Texts;
}

TEST_F(MainWindow, MenusHoldTheirEntriesAndShortcuts) {
  QStringList Titles;
  for (QAction* Action : Form->menuBar()->actions()) Titles << WithoutMnemonic(Action->text());
  EXPECT_EQ(Titles, (QStringList{"File", "Compare", "Browse", "Edit", "Tools", "Help"}));
  EXPECT_EQ(EntryTexts(Form->mmFile), (QStringList{"Set Left Text...", "Set Right Text...", "-", "Save", "Save Left Text As...",
                                                   "Save Right Text As...", "Save Comparison as Patch...", "-", "Exit"}));
  EXPECT_EQ(EntryTexts(Form->mmCompare), (QStringList{"Automatically", "-", "As Text-based Files",
                                                      "As Complex Documents with TIKA", "As Folders", "-", "Cancel",
                                                      "Refresh", "Back to Folder Comparison", "Next File Pair",
                                                      "Previous File Pair", "-",
                                                      "Show Equal Rows", "Show Left-only Rows",
                                                      "Show Right-only Rows", "Filters..."}));
  EXPECT_EQ(EntryTexts(Form->mmBrowse),
            (QStringList{"Previous Difference", "Next Difference", "First Difference", "Last Difference"}));
  EXPECT_EQ(EntryTexts(Form->mmEdit), (QStringList{"Edit Selected...", "-", "Undo Last Change", "-", "Copy to Right",
                                                   "Copy to Left", "Copy All to Right", "Copy All to Left", "-",
                                                   "Find...", "Find Next", "Find Previous", "Go to Line..."}));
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
      {Form->mmFind, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F)},
      {Form->mmFindNext, QKeySequence(Qt::Key_F3)},
      {Form->mmFindPrevious, QKeySequence(Qt::SHIFT | Qt::Key_F3)},
      {Form->mmGoToLine, QKeySequence(Qt::CTRL | Qt::Key_G)},
      {Form->mmShowEqualRows, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E)},
      {Form->mmShowLeftOnlyRows, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L)},
      {Form->mmShowRightOnlyRows, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R)},
      {Form->ActionUndo, QKeySequence(Qt::CTRL | Qt::Key_Z)},
      // Shown beside the entry; the window's ActionUndo takes the key outside the menu.
      {Form->mmUndo, QKeySequence(Qt::CTRL | Qt::Key_Z)},
      {Form->mmAutomatically1, QKeySequence()},
      {Form->mmExit, QKeySequence(Qt::CTRL | Qt::Key_Q)},
      {Form->mmSave, QKeySequence(Qt::CTRL | Qt::Key_S)},
      {Form->mmLeftToRight, QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_Right)},
      {Form->mmRightToLeft, QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_Left)},
      {Form->mmCancelCommand, QKeySequence(Qt::Key_Escape)},
      {Form->mmRefresh, QKeySequence(Qt::Key_F5)},
      {Form->mmBackToFolder, QKeySequence(Qt::ALT | Qt::Key_Left)},
      {Form->mmNextFilePair, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N)},
      {Form->mmPrevFilePair, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P)},
  };
  for (const auto& Entry : Shortcuts)
    EXPECT_EQ(Entry.Action->shortcut(), Entry.Shortcut) << Entry.Action->objectName().toStdString();
  EXPECT_TRUE(Form->actions().contains(Form->ActionUndo));
  EXPECT_EQ(Form->mmUndo->shortcutContext(), Qt::WidgetShortcut);
}

// The menus from the keyboard alone: F10 opens File, the arrow keys walk on,
// Esc closes.
TEST_F(MainWindow, F10OpensTheMainMenuForTheKeyboard) {
  EXPECT_EQ(Form->ActionMenuBar->shortcut(), QKeySequence(Qt::Key_F10));
  Form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
  QTest::keyClick(Form.get(), Qt::Key_F10);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Form->mmFile->isVisible(); }, 5000));
  EXPECT_EQ(Form->menuBar()->activeAction(), Form->mmFile->menuAction());
  QTest::keyClick(Form->mmFile, Qt::Key_Right);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Form->mmCompare->isVisible(); }, 5000));
  QTest::keyClick(Form->mmCompare, Qt::Key_Escape);
  QTest::keyClick(Form->menuBar(), Qt::Key_Escape);
}

// Alt and a menu's key open it; in the open menu an entry's key runs it.
TEST_F(MainWindow, AltAndAMenusKeyOpenItAndAnEntrysKeyRunsIt) {
  Form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
  EXPECT_EQ(Form->mmFile->title(), QStringLiteral("&File"));
  EXPECT_EQ(Form->mmEdit->title(), QStringLiteral("&Edit"));
  QTest::keyClick(Form.get(), Qt::Key_E, Qt::AltModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Form->mmEdit->isVisible(); }, 5000));
  QTest::keyClick(Form->mmEdit, Qt::Key_Escape);
  QTest::keyClick(Form->menuBar(), Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Form->mmEdit->isVisible(); }, 5000));
  Form->activateWindow();  // the closed menu had it
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));

  // Tools, then Settings... by their keys.
  QTest::keyClick(Form.get(), Qt::Key_T, Qt::AltModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Form->mmTools->isVisible(); }, 5000));
  const QChar Key = MnemonicOf(Form->mmSettings->text());
  ASSERT_FALSE(Key.isNull());
  bool Ran = false;
  QObject::connect(Form->mmSettings, &QAction::triggered, Form.get(), [&] { Ran = true; });
  // The dialog the entry opens is closed as soon as it shows.
  QTimer Closer;
  QObject::connect(&Closer, &QTimer::timeout, Form.get(), [&] {
    if (QWidget* Modal = QApplication::activeModalWidget()) static_cast<QDialog*>(Modal)->reject();
  });
  Closer.start(20);
  QTest::keyClick(Form->mmTools, Key.toLatin1());
  EXPECT_TRUE(QTest::qWaitFor([&] { return Ran; }, 5000));
}

TEST_F(MainWindow, TheArrowButtonPopsTheCompareMenuUnderItself) {
  Form->SpeedButton1->click();
  EXPECT_TRUE(Form->PopupMenu1->isVisible());
  EXPECT_EQ(Form->PopupMenu1->pos(), Form->SpeedButton1->mapToGlobal(Form->SpeedButton1->rect().bottomLeft()));
  Form->PopupMenu1->hide();
}

TEST_F(MainWindow, LinksOpenTheMakersPages) {
  if (testos::UnderWine()) GTEST_SKIP() << "under Wine the links open no page through the test's shell (not yet examined)";
  TShellOpenRecorder Shell;
  EXPECT_EQ(Form->lbHomepageURL->text(), QStringLiteral("https://www.velmarch.app"));
  EXPECT_EQ(Form->lbHomepageURL->cursor().shape(), Qt::PointingHandCursor);

  QTest::mouseClick(Form->lbHomepageURL, Qt::RightButton);
  QTest::mouseClick(Form->lbHomepageURL, Qt::LeftButton);
  Form->mmWebsite->trigger();
  Form->mmSupport->trigger();
  Form->mmTutorial->trigger();
  EXPECT_EQ(Shell.Opened(4), (QStringList{"https://www.velmarch.app", "https://www.velmarch.app",
                                           "https://www.velmarch.app/contact",
                                           "https://www.velmarch.app/redirect/tutorial-velmarch.html"}));

  QEvent Enter(QEvent::Enter);
  QApplication::sendEvent(Form->lbHomepageURL, &Enter);
  EXPECT_TRUE(Form->lbHomepageURL->font().underline());
  QEvent Leave(QEvent::Leave);
  QApplication::sendEvent(Form->lbHomepageURL, &Leave);
  EXPECT_FALSE(Form->lbHomepageURL->font().underline());
}

}  // namespace
