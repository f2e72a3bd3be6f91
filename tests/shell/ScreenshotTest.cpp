// Pictures of the main window for a reviewer's eye: first start, a
// comparison of two versions of a C source, scrolled, and a narrow window.
// They land in <build dir>/screenshots, named by the screen's scale.
#include "DiffGrid.h"
#include "MainForm.h"
#include "WindowTestSupport.h"

#include <QDir>
#include <QTest>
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

}  // namespace
