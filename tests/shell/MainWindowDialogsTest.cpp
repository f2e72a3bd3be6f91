// The main window's dialogs: the file dialogs of the two browse buttons and
// of the patch, and the About box.
#include "Application.h"
#include "GoToLineDialog.h"
#include "MainForm.h"
#include "SettingsFile.h"
#include "TestOs.h"
#include "WindowTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QTest>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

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

// With no folder remembered and no path typed, every file dialog opens in
// the user's documents, not in the working folder (a shortcut's is the
// program's own folder).
TEST_F(MainWindow, FileDialogsFirstOpenInTheDocumentsFolder) {
  QString Documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (Documents.isEmpty() || !QFileInfo(Documents).isDir()) Documents = QDir::homePath();
  ASSERT_NE(QDir(Documents).absolutePath(), QDir::currentPath()) << "the test runs in the documents folder";
  for (TFileDialogSlot* Slot : {&Form->dlgOpen1, &Form->dlgopen2, &Form->dlgSavePatch, &Form->SaveDialog1})
    EXPECT_EQ((*Slot)->directory().absolutePath(), QDir(Documents).absolutePath()) << (*Slot)->objectName().toStdString();
  Form->cmbLeft->setCurrentText(QString());
  TFileDialogAnswerer Answerer{QString()};
  Form->btnBrowseLeft->click();
  ASSERT_EQ(Answerer.Shown, 1);
  EXPECT_EQ(Answerer.OpenedIn, QDir(Documents).absolutePath());
}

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

// A path typed into the dialog may lie in another folder than the one the
// dialog shows: the chosen file's folder is the one kept for the next start.
TEST_F(MainWindow, ThePickedFilesFolderIsRememberedAcrossARestart) {
  QTemporaryDir Shown, Typed;
  ASSERT_TRUE(Shown.isValid() && Typed.isValid());
  const QString Picked = Typed.filePath(QStringLiteral("picked.txt"));
  QFile File(Picked);
  ASSERT_TRUE(File.open(QIODevice::WriteOnly));
  File.close();
  Form->cmbRight->setCurrentText(Shown.filePath(QStringLiteral("x.txt")));
  {
    TFileDialogAnswerer Answerer(Picked);
    Form->btnBrowseRight->click();
    ASSERT_EQ(Answerer.Shown, 1);
    EXPECT_EQ(Answerer.OpenedIn, QDir(Shown.path()).absolutePath());
  }
  ASSERT_EQ(Form->cmbRight->currentText(), QDir::toNativeSeparators(Picked));
  Form.reset();
  TSettingsValues Stored;
  ASSERT_EQ(ReadSettingsFile(GetSettingsFileName(), Stored).FieldsRead, SettingsFieldCount);
  EXPECT_EQ(Stored.RightDialogFolder, QDir::toNativeSeparators(QDir(Typed.path()).absolutePath()));

  SetUp();
  TFileDialogAnswerer Answerer{QString()};
  Form->btnBrowseRight->click();
  ASSERT_EQ(Answerer.Shown, 1);
  EXPECT_EQ(Answerer.OpenedIn, QDir(Typed.path()).absolutePath());
}

// A dialog lists its folder when it is made: none is made with the window
// (from a folder of many files that froze the start for seconds). A folder
// remembered for a dialog never opened is kept across the next start too.
TEST_F(MainWindow, DialogsAreMadeOnFirstUseAndKeepTheirFoldersMeanwhile) {
  EXPECT_TRUE(Form->findChildren<QFileDialog*>().isEmpty());
  EXPECT_TRUE(Form->findChildren<TfrmGoToLine*>().isEmpty());
  QTemporaryDir Picked;
  ASSERT_TRUE(Picked.isValid());
  Form->dlgOpen1->setDirectory(Picked.path());
  emit Form->dlgOpen1->accepted();
  EXPECT_EQ(Form->findChildren<QFileDialog*>().size(), 1);
  const QString Remembered = QDir::toNativeSeparators(QDir(Picked.path()).absolutePath());
  for (int Start = 0; Start < 2; ++Start) {
    Form.reset();
    TSettingsValues Stored;
    ASSERT_EQ(ReadSettingsFile(GetSettingsFileName(), Stored).FieldsRead, SettingsFieldCount);
    EXPECT_EQ(Stored.LeftDialogFolder, Remembered) << Start;
    SetUp();
    EXPECT_TRUE(Form->findChildren<QFileDialog*>().isEmpty());
  }
  EXPECT_EQ(Form->dlgOpen1->directory().absolutePath(), QDir(Picked.path()).absolutePath());
  EXPECT_EQ(Form->dlgOpen1->objectName(), QStringLiteral("dlgOpen1"));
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

TEST_F(MainWindow, SaveComparisonAsPatchWritesThePatchWhereTheUserChose) {
  CompareFixtures();
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  const QString Chosen = Dir.filePath(QStringLiteral("changes.patch"));
  {
    TFileDialogAnswerer Answerer(Chosen);
    Form->mmSavePatch->trigger();
    ASSERT_EQ(Answerer.Shown, 1);
  }
  QByteArray Patch;
  {
    QFile Saved(Chosen);
    ASSERT_TRUE(Saved.open(QIODevice::ReadOnly));
    Patch = Saved.readAll();
  }  // closed, so that Windows lets it be deleted below
  EXPECT_EQ(Patch, Form->Workspace().ComparisonAsPatch());
  EXPECT_TRUE(Patch.contains("\n@@ -")) << Patch.toStdString();

  // Cancel writes nothing.
  ASSERT_TRUE(QFile::remove(Chosen));
  {
    TFileDialogAnswerer Answerer{QString()};
    Form->mmSavePatch->trigger();
    ASSERT_EQ(Answerer.Shown, 1);
  }
  EXPECT_FALSE(QFile::exists(Chosen));
}

}  // namespace

// Right to left, a message box's button keeps its text clear of its borders
// even where the theme gives it an icon (as GTK's does): measured from the
// picture, the text's leftmost ink stands as far from the left border as its
// rightmost from the right.
TEST(MessageBoxButtons, RightToLeftTheTextStaysCentredAndClearOfTheBorder) {
  QApplication::setLayoutDirection(Qt::RightToLeft);
  {
    QMessageBox Box(QMessageBox::Information, QStringLiteral("Velmarch"), QStringLiteral("Compared"), QMessageBox::Ok);
    QAbstractButton* Ok = Box.button(QMessageBox::Ok);
    Ok->setIcon(Box.style()->standardIcon(QStyle::SP_DialogOkButton));  // as a theme with button icons does
    if (Ok->icon().isNull()) Ok->setIcon(Box.style()->standardIcon(QStyle::SP_ArrowBack));
    TranslateMessageBoxButtons(Box);
    Ok->setText(QStringLiteral("موافق"));
    Box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Box));
    const QImage Image = Ok->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb Back = Image.pixel(Image.width() / 2, 3);
    // The columns holding dark ink (the text; an icon would count too).
    int Left = Image.width(), Right = -1;
    for (int X = 3; X < Image.width() - 3; ++X)
      for (int Y = 4; Y < Image.height() - 4; ++Y)
        if (qGray(Image.pixel(X, Y)) < 100 && qGray(Back) - qGray(Image.pixel(X, Y)) > 80) {
          Left = std::min(Left, X);
          Right = std::max(Right, X);
        }
    ASSERT_GE(Right, 0) << "no text drawn";
    EXPECT_GE(Left, 6) << "the text touches the left border";
    EXPECT_LE(std::abs(Left - (Image.width() - 1 - Right)), 6) << Left << " px left, " << Image.width() - 1 - Right
                                                                << " px right";
  }
  QApplication::setLayoutDirection(Qt::LeftToRight);
}
