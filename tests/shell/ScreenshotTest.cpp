// Pictures of the main window for a reviewer's eye: first start, a
// comparison of two versions of a C source, scrolled, and a narrow window.
// They land in <build dir>/screenshots, named by the screen's scale.
#include "DiffGrid.h"
#include "DocumentComparisonTestServer.h"
#include "MainForm.h"
#include "WindowTestSupport.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

void Save(QWidget& Window, const char* Name) {
  QApplication::processEvents();
  const QPixmap Picture = Window.grab();
  ASSERT_FALSE(Picture.isNull());
  EXPECT_EQ(Picture.size(), Window.size() * Window.devicePixelRatio());
  ASSERT_TRUE(QDir().mkpath(QStringLiteral(VELMARCH_SCREENSHOT_DIR)));
  const QString Path = QStringLiteral(VELMARCH_SCREENSHOT_DIR "/%1@%2x.png")
                           .arg(QLatin1String(Name))
                           .arg(Window.devicePixelRatio());
  EXPECT_TRUE(Picture.save(Path)) << Path.toStdString();
}

TEST(Screenshot, MainWindowBeforeAndAfterAComparison) {
  TfrmMain Form;
  Form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
  SettleColumns(Form);
  Save(Form, "main-window-first-start");
  Save(*Form.ToolBar1, "toolbar-first-start");

  ASSERT_EQ(ClickCompare(Form, FixturePath(QStringLiteral("left.c")), FixturePath(QStringLiteral("right.c"))).size(), 1u);
  SettleColumns(Form);
  Form.grdDiff->SetSelection(6, 1);
  Save(Form, "main-window-compared");
  Save(*Form.ToolBar1, "toolbar-compared");

  Form.grdDiff->SetTopRow(12);
  Save(Form, "main-window-scrolled");

  Form.resize(760, 480);
  QApplication::processEvents();
  SettleColumns(Form);
  Save(Form, "main-window-narrow");
}

// While alive, photographs each message box that opens (Name-1, Name-2, ...)
// and presses its default button. Polls a bounded number of times.
class TMessageBoxPhotographer : public QObject {
 public:
  explicit TMessageBoxPhotographer(const char* Name) : FName(Name) {
    QObject::connect(&FTimer, &QTimer::timeout, this, [this] {
      if (--FPollsLeft <= 0) FTimer.stop();
      auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!Box || !Box->isVisible()) return;
      Save(*Box, QStringLiteral("%1-%2").arg(FName).arg(++FCount).toLatin1().constData());
      Box->done(Box->defaultButton() ? Box->standardButton(Box->defaultButton()) : QMessageBox::Ok);
    });
    FTimer.start(20);
  }

 private:
  QString FName;
  QTimer FTimer;
  int FCount = 0;
  int FPollsLeft = 1000;
};

QString Put(const QTemporaryDir& Dir, const QString& Relative, const QByteArray& Bytes) {
  const QString Path = Dir.filePath(Relative);
  QDir().mkpath(QFileInfo(Path).absolutePath());
  QFile File(Path);
  if (File.open(QIODevice::WriteOnly)) File.write(Bytes);
  return QDir::toNativeSeparators(Path);
}

// A folder comparison, and documents through a stand-in Tika server: first
// with the server answering, then with nothing listening.
TEST(Screenshot, FoldersAndDocuments) {
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  for (const char* Name : {"README.md", "src/main.c", "src/util.c", "docs/guide.txt"}) {
    Put(Dir, QStringLiteral("release-1/") + Name, "version one");
    Put(Dir, QStringLiteral("release-2/") + Name, "version one");
  }
  Put(Dir, "release-2/src/util.c", "version two, longer");
  {
    // The right one is the newer: its row shows the "new" badge.
    QFile Older(Dir.filePath("release-1/src/util.c"));
    ASSERT_TRUE(Older.open(QIODevice::ReadWrite));
    ASSERT_TRUE(Older.setFileTime(QDateTime::currentDateTimeUtc().addDays(-3), QFileDevice::FileModificationTime));
  }
  Put(Dir, "release-1/src/old.c", "gone");
  Put(Dir, "release-2/src/new.c", "added");

  TfrmMain Form;
  Form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
  {
    TMessageBoxPhotographer Photographer("box-folders");
    Form.cmbLeft->setEditText(QDir::toNativeSeparators(Dir.filePath("release-1")));
    Form.cmbRight->setEditText(QDir::toNativeSeparators(Dir.filePath("release-2")));
    Form.btnCompare->click();
  }
  SettleColumns(Form);
  Save(Form, "main-window-folders");

  TStandInTika Server;
  ASSERT_TRUE(Server.Listen());
  Form.Workspace().SetTikaServer({Server.Url(), 5000});
  Server.Answers = {TStandInTika::Text("Quarterly report\nRevenue: 10 million\nStaff: 120\n"),
                    TStandInTika::Text("Quarterly report\nRevenue: 12 million\nStaff: 120\nOutlook: good\n")};
  {
    TMessageBoxPhotographer Photographer("box-documents");
    Form.cmbLeft->setEditText(Put(Dir, "q1.pdf", "%PDF-1.4 one"));
    Form.cmbRight->setEditText(Put(Dir, "q2.pdf", "%PDF-1.4 two"));
    Form.btnCompare->click();
  }
  SettleColumns(Form);
  Save(Form, "main-window-documents");

  Form.Workspace().SetTikaServer({QUrl(QStringLiteral("http://127.0.0.1:1/tika")), 2000});
  {
    TMessageBoxPhotographer Photographer("box-documents-no-server");
    Form.btnCompare->click();
  }
  Save(Form, "main-window-documents-no-server");
}

}  // namespace
