// The path boxes hold what the user typed or dropped: the history is offered,
// never filled in; a drop of more paths than sides is refused with a message;
// Cancel on the unsaved-changes question after a drop puts the boxes back;
// the histories tell letter case apart where the file system does.
#include "ComparisonCommands.h"
#include "DiffGrid.h"
#include "MainForm.h"
#include "WindowTestSupport.h"
#include "WorkspaceTestAccess.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class MainWindowPathBoxes : public MainWindow {
 protected:
  void SetUp() override {
    MainWindow::SetUp();
    ASSERT_TRUE(Dir.isValid());
  }
  QString Put(const QString& Name, const QByteArray& Bytes) {
    QFile File(Dir.filePath(Name));
    EXPECT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Bytes);
    return QDir::toNativeSeparators(File.fileName());
  }
  static QStringList Entries(const QComboBox* Box) {
    QStringList Items;
    for (int I = 0; I < Box->count(); ++I) Items << Box->itemText(I);
    return Items;
  }
  // Types Text into the box key by key, as the user does.
  static void Type(QComboBox* Box, const QString& Text) {
    Box->setFocus();
    Box->lineEdit()->clear();
    QTest::keyClicks(Box->lineEdit(), Text);
  }
  // A drop of Paths onto Target as the file manager sends it; true when the
  // target took the drag in.
  static bool Drop(QWidget* Target, const QStringList& Paths) {
    QMimeData Data;
    QList<QUrl> Urls;
    for (const QString& Path : Paths) Urls << QUrl::fromLocalFile(Path);
    Data.setUrls(Urls);
    const QPoint At = Target->rect().center();
    QDragEnterEvent Enter(At, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Target, &Enter);
    if (!Enter.isAccepted()) return false;
    QDropEvent DropEvent(At, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Target, &DropEvent);
    return true;
  }
  QTemporaryDir Dir;
};

TEST_F(MainWindowPathBoxes, TheTypedPathIsComparedNotALongerOneFromTheHistory) {
  const QString Report = Put("rep.txt", "report\n"), Backup = Put("rep.txt.bak", "backup\n");
  const QString Other = Put("other.txt", "report\n");
  ClickCompare(*Form, Backup, Other);
  ASSERT_EQ(Entries(Form->cmbLeft), QStringList({Backup}));
  for (QComboBox* Box : {Form->cmbLeft, Form->cmbRight})
    EXPECT_EQ(Box->completer()->completionMode(), QCompleter::PopupCompletion) << Box->objectName().toStdString();

  Type(Form->cmbLeft, Report);
  EXPECT_EQ(Form->cmbLeft->currentText(), Report);
  EXPECT_EQ(Form->cmbLeft->lineEdit()->selectedText(), QString());
  const std::vector<TSeenMessage> Seen = ClickCompare(*Form, Form->cmbLeft->currentText(), Other);
  EXPECT_EQ(Form->Workspace().LeftFileName(), Report);
  ASSERT_FALSE(Seen.empty());
  EXPECT_EQ(Seen[0].Text, QStringLiteral("The files are identical."));
}

TEST_F(MainWindowPathBoxes, HistoriesKeepLetterCaseWhereTheFileSystemTellsItApart) {
  const QString Upper = Put("CASE.TXT", "upper\n");
  const QString Lower = QDir::toNativeSeparators(Dir.filePath("case.txt"));
  const bool TwoFiles = !QFile::exists(Lower);
  if (TwoFiles) Put("case.txt", "lower\n");
  const QString Other = Put("other.txt", "x\n");
  ClickCompare(*Form, Upper, Other);

  // Enter in the box keeps the spelling typed when the file system tells the
  // two apart, and compares (Return in a path box is "Load and Compare").
  Type(Form->cmbLeft, Lower);
  {
    TMessageBoxAnswerer Answerer;
    QTest::keyClick(Form->cmbLeft->lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Answerer.Seen().empty(); }, 20000));
    EXPECT_TRUE(WaitForCommandEnd(*Form));
  }
  EXPECT_EQ(Form->cmbLeft->currentText(), TwoFiles ? Lower : Upper);
  // The keyboard goes on in the grid, where the result is.
  EXPECT_EQ(Form->focusWidget(), static_cast<QWidget*>(Form->grdDiff));
  EXPECT_EQ(Entries(Form->cmbLeft), TwoFiles ? QStringList({Lower, Upper}) : QStringList({Upper}));
  EXPECT_EQ(PathHistoryCase(), TwoFiles ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

TEST_F(MainWindowPathBoxes, ThreeOrMorePathsAreRefusedWithAMessage) {
  const QString A = Put("a.txt", "1\n"), B = Put("b.txt", "2\n"), C = Put("c.txt", "3\n");
  Form->cmbLeft->setEditText(QStringLiteral("kept"));
  struct TCase {
    const char* Name;
    QWidget* Target;
    QStringList Paths;
  };
  const TCase Cases[] = {
      {"three on the left box", Form->cmbLeft->lineEdit(), {A, B, C}},
      {"four on the right box", Form->cmbRight->lineEdit(), {A, B, C, A}},
      {"three on the combo box", Form->cmbLeft, {A, B, C}},
      {"three on the window", Form.get(), {A, B, C}},
  };
  for (const TCase& Case : Cases) {
    TMessageBoxAnswerer Answerer;
    ASSERT_TRUE(Drop(Case.Target, Case.Paths)) << Case.Name;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Answerer.Seen().empty(); }, 5000)) << Case.Name;
    ASSERT_EQ(Answerer.Seen().size(), 1u) << Case.Name;
    EXPECT_EQ(Answerer.Seen()[0].Icon, QMessageBox::Warning) << Case.Name;
    EXPECT_EQ(Answerer.Seen()[0].Text,
              QStringLiteral("Drop one file or folder on a path box, or two to compare them."))
        << Case.Name;
    EXPECT_EQ(Form->cmbLeft->currentText(), QStringLiteral("kept")) << Case.Name;
    EXPECT_EQ(Form->cmbRight->currentText(), QString()) << Case.Name;
    EXPECT_TRUE(Form->Workspace().LeftFileName().isEmpty()) << Case.Name;
  }
}

TEST_F(MainWindowPathBoxes, CancelAfterADropLeavesTheBoxesAsTheyWere) {
  const QString A = Put("a.txt", "1\n"), B = Put("b.txt", "2\n");
  const QString C = Put("c.txt", "3\n"), D = Put("d.txt", "4\n");
  ClickCompare(*Form, A, B);
  SetUnsaved(Form->Workspace(), true);
  {
    TMessageBoxAnswerer Answerer(QMessageBox::Cancel);
    ASSERT_TRUE(Drop(Form.get(), {C, D}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Answerer.Seen().empty(); }, 5000));
    QApplication::processEvents();
    EXPECT_EQ(Answerer.Seen()[0].Icon, QMessageBox::Question);
  }
  EXPECT_EQ(Form->cmbLeft->currentText(), A);
  EXPECT_EQ(Form->cmbRight->currentText(), B);
  EXPECT_EQ(Entries(Form->cmbLeft), QStringList({A}));
  EXPECT_EQ(Form->Workspace().LeftFileName(), A);
  EXPECT_TRUE(Form->Workspace().UnsavedChanges());

  // Yes: the dropped paths are compared and stay in the boxes.
  {
    TMessageBoxAnswerer Answerer(QMessageBox::Yes);
    ASSERT_TRUE(Drop(Form.get(), {C, D}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->Workspace().LeftFileName() == C; }, 5000));
  }
  EXPECT_EQ(Form->cmbLeft->currentText(), C);
  EXPECT_EQ(Form->cmbRight->currentText(), D);
  EXPECT_EQ(Entries(Form->cmbLeft), QStringList({C, A}));
}

}  // namespace
