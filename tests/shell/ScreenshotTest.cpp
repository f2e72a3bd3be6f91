// Pictures of the main window for a reviewer's eye: first start, a
// comparison of two versions of a C source, scrolled, a narrow window,
// folder and document comparisons, and the window, the settings dialog and
// the update dialog in every language. They land in <build dir>/screenshots,
// named by the screen's scale. The text comparison's pictures are checked for
// what they must show: the row colours, the path row inside the window, the
// getting-started text; the pictures in every language for text cut short.
#include "ClippedText.h"
#include "DiffGrid.h"
#include "DiffGridModel.h"
#include "DocumentComparisonTestServer.h"
#include "ElidingLabel.h"
#include "GridPainting.h"
#include "MainForm.h"
#include "NewVersionForm.h"
#include "RowAppearance.h"
#include "SettingsDialog.h"
#include "TestOs.h"
#include "Translate.h"
#include "WindowTestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

QImage Save(QWidget& Window, const char* Name) {
  QApplication::processEvents();
  const QPixmap Picture = Window.grab();
  EXPECT_FALSE(Picture.isNull());
  EXPECT_EQ(Picture.size(), Window.size() * Window.devicePixelRatio());
  EXPECT_TRUE(QDir().mkpath(QStringLiteral(VELMARCH_SCREENSHOT_DIR)));
  const QString Path = QStringLiteral(VELMARCH_SCREENSHOT_DIR "/%1@%2x.png")
                           .arg(QLatin1String(Name))
                           .arg(Window.devicePixelRatio());
  EXPECT_TRUE(Picture.save(Path)) << Path.toStdString();
  return Picture.toImage().convertToFormat(QImage::Format_RGB32);
}

// The picture's pixels inside Rect (logical coordinates of Widget, a child of
// the pictured window), shrunk by Inset pixels on every side.
QRect DevicePixels(const QImage& Picture, QWidget& Window, const QWidget& Widget, const QRect& Rect, int Inset) {
  const qreal Ratio = Picture.devicePixelRatio();
  const QRect Logical(Widget.mapTo(&Window, Rect.topLeft()), Rect.size());
  return QRect(int(Logical.left() * Ratio), int(Logical.top() * Ratio), int(Logical.width() * Ratio),
               int(Logical.height() * Ratio))
      .adjusted(Inset, Inset, -Inset, -Inset);
}

// The colour most pixels of Area have.
QRgb DominantColour(const QImage& Picture, const QRect& Area) {
  QHash<QRgb, int> Counts;
  for (int Y = Area.top(); Y <= Area.bottom(); ++Y)
    for (int X = Area.left(); X <= Area.right(); ++X) ++Counts[Picture.pixel(X, Y)];
  QRgb Best = 0;
  int BestCount = -1;
  for (auto It = Counts.cbegin(); It != Counts.cend(); ++It)
    if (It.value() > BestCount) {
      Best = It.key();
      BestCount = It.value();
    }
  return Best;
}

int DistinctColours(const QImage& Picture, const QRect& Area) {
  QSet<QRgb> Colours;
  for (int Y = Area.top(); Y <= Area.bottom(); ++Y)
    for (int X = Area.left(); X <= Area.right(); ++X) Colours.insert(Picture.pixel(X, Y));
  return int(Colours.size());
}

// Every text cell wholly in view shows its row's background (or, on a changed
// line, its highlight colour) as its main colour. Returns how many cells
// showed a difference colour.
int ExpectCellsShowTheirRowColours(const QImage& Picture, TfrmMain& Form, const char* Name) {
  TDiffGrid& Grid = *Form.grdDiff;
  const QPalette& Palette = Grid.palette();
  const QRgb Window = ToQColor(clWindow, Palette).rgb();
  TRowAppearance Appearance(Grid.Workspace());
  int Coloured = 0;
  for (int Row = Grid.TopRow(); Row < Grid.RowCount(); ++Row) {
    for (int Col = 1; Col <= 2; ++Col) {
      const QRect Cell = Grid.CellRect(Col, Row);
      if (Cell.isEmpty() || Cell.bottom() >= Grid.viewport()->height()) continue;
      const TCellAppearance Look = Appearance.CellAppearance(Col, Row, Grid.Model()->CellText(Col, Row));
      const QRgb Expected = ToQColor(Look.Background, Palette).rgb();
      const QRgb Shown = DominantColour(Picture, DevicePixels(Picture, Form, *Grid.viewport(), Cell, 3));
      const bool Matches = Shown == Expected || (Look.Highlighted && Shown == ToQColor(Look.HighlightBack, Palette).rgb());
      EXPECT_TRUE(Matches) << Name << ": row " << Row << " column " << Col << " shows #" << std::hex << Shown
                           << " instead of #" << Expected;
      Coloured += Expected != Window;
    }
  }
  return Coloured;
}

TEST(Screenshot, MainWindowBeforeAndAfterAComparison) {
  TfrmMain Form;
  Form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
  SettleColumns(Form);
  const QImage FirstStart = Save(Form, "main-window-first-start");
  // The getting-started text is drawn, and the toolbar holds its images.
  EXPECT_GT(DistinctColours(FirstStart, DevicePixels(FirstStart, Form, *Form.lblGettingStarted,
                                                     Form.lblGettingStarted->rect(), 0)),
            2);
  const QImage Toolbar = Save(*Form.ToolBar1, "toolbar-first-start");
  EXPECT_GT(DistinctColours(Toolbar, Toolbar.rect()), 8);

  ASSERT_EQ(ClickCompare(Form, FixturePath(QStringLiteral("left.c")), FixturePath(QStringLiteral("right.c"))).size(), 1u);
  SettleColumns(Form);
  Form.grdDiff->SetSelection(6, 1);
  const QImage Compared = Save(Form, "main-window-compared");
  EXPECT_GT(ExpectCellsShowTheirRowColours(Compared, Form, "compared"), 0) << "the first page shows no difference";
  Save(*Form.ToolBar1, "toolbar-compared");

  Form.grdDiff->SetTopRow(12);
  const QImage Scrolled = Save(Form, "main-window-scrolled");
  ASSERT_EQ(Form.grdDiff->TopRow(), 12);
  ExpectCellsShowTheirRowColours(Scrolled, Form, "scrolled");
  EXPECT_NE(Scrolled, Compared);

  Form.resize(760, 480);
  QApplication::processEvents();
  SettleColumns(Form);
  const QImage Narrow = Save(Form, "main-window-narrow");
  ExpectCellsShowTheirRowColours(Narrow, Form, "narrow");
  // The path row still fits inside the narrow window.
  EXPECT_LE(Form.btnBrowseRight->geometry().right(), Form.ClientArea->width());
  EXPECT_GE(Form.cmbRight->width(), 1);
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
    ASSERT_TRUE(WaitForCommandEnd(Form));
  }
  SettleColumns(Form);
  Save(Form, "main-window-folders");

  TStandInTika Server;
  ASSERT_TRUE(Server.Listen());
  Form.Workspace().SetTikaServer({Server.Url(), 5000});
  Server.AnswerFor = [](const QByteArray& Request) {
    return TStandInTika::Text(Request.endsWith("one") ? "Quarterly report\nRevenue: 10 million\nStaff: 120\n"
                                                      : "Quarterly report\nRevenue: 12 million\nStaff: 120\nOutlook: good\n");
  };
  {
    TMessageBoxPhotographer Photographer("box-documents");
    Form.cmbLeft->setEditText(Put(Dir, "q1.pdf", "%PDF-1.4 one"));
    Form.cmbRight->setEditText(Put(Dir, "q2.pdf", "%PDF-1.4 two"));
    Form.btnCompare->click();
    ASSERT_TRUE(WaitForCommandEnd(Form));
  }
  SettleColumns(Form);
  Save(Form, "main-window-documents");

  Form.Workspace().SetTikaServer({QUrl(QStringLiteral("http://127.0.0.1:1/tika")), 2000});
  {
    TMessageBoxPhotographer Photographer("box-documents-no-server");
    Form.btnCompare->click();
    ASSERT_TRUE(WaitForCommandEnd(Form));
  }
  Save(Form, "main-window-documents-no-server");
}

// The finder of cut text finds each kind of fault it names.
TEST(Screenshot, ClippedTextsFindsCutOverlappingAndHiddenText) {
  QWidget Window;
  Window.resize(300, 200);
  auto* Cut = new QLabel(QStringLiteral("A label far too long for its room"), &Window);
  Cut->setObjectName(QStringLiteral("Cut"));
  Cut->setGeometry(0, 0, 40, 20);
  auto* Whole = new QLabel(QStringLiteral("Whole"), &Window);
  Whole->setGeometry(0, 100, 200, 30);
  auto* Over = new QPushButton(QStringLiteral("Over"), &Window);
  Over->setObjectName(QStringLiteral("Over"));
  Over->setGeometry(150, 100, Over->sizeHint().width(), Over->sizeHint().height());
  auto* Narrow = new QPushButton(QStringLiteral("A long caption"), &Window);
  Narrow->setObjectName(QStringLiteral("Narrow"));
  Narrow->setGeometry(0, 150, 30, 25);
  Window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
  const QString Faults = ClippedTexts(Window).join(QLatin1Char('\n'));
  EXPECT_TRUE(Faults.contains(QStringLiteral("Cut \""))) << Faults.toStdString();
  EXPECT_TRUE(Faults.contains(QStringLiteral("Narrow \""))) << Faults.toStdString();
  EXPECT_TRUE(Faults.contains(QStringLiteral("overlaps"))) << Faults.toStdString();
  EXPECT_EQ(ClippedTexts(Window).size(), 3) << Faults.toStdString();
}

// A pair whose status line carries five-digit counts: one common line, then
// 12,000 lines only on the right.
struct TFiveDigitPair {
  QTemporaryDir Dir;
  QString Left, Right;
  TFiveDigitPair() {
    QByteArray Added = "common\r\n";
    for (int Line = 0; Line < 12000; ++Line) Added += "added line " + QByteArray::number(Line) + "\r\n";
    Left = Put(Dir, QStringLiteral("left.txt"), "common\r\n");
    Right = Put(Dir, QStringLiteral("right.txt"), Added);
  }
};

void ExpectNothingClipped(const QWidget& Window, const std::string& Name) {
  const QStringList Faults = ClippedTexts(Window);
  EXPECT_TRUE(Faults.isEmpty()) << Name << ":\n  " << Faults.join(QStringLiteral("\n  ")).toStdString();
}

// The delivered table in every language: the main window at its designed
// size before and after a comparison, the settings dialog and the update
// dialog, photographed, with every text whole and the number of different
// lines in view in the status line.
TEST(Screenshot, EveryLanguageShowsItsTextsWhole) {
  if (testos::UnderWine()) GTEST_SKIP() << "under Wine the offscreen platform's fonts clip texts otherwise (not yet examined)";
  LoadTranslation(TranslationTableFileName());
  ASSERT_EQ(LanguageCount(), 16);
  // The next tests start in the source language, whatever happens here.
  struct TBackToSource {
    ~TBackToSource() {
      SelectLanguage(0);
      ApplyLanguageLayoutDirection();
    }
  } BackToSource;
  const TFiveDigitPair Pair;
  // Without fonts for them, these scripts are drawn as boxes
  // (scripts/install-deps.sh installs fonts-nanum and fonts-wqy-microhei).
  const std::map<std::string, QFontDatabase::WritingSystem> Scripts = {
      {"cn", QFontDatabase::SimplifiedChinese}, {"jp", QFontDatabase::Japanese}, {"kr", QFontDatabase::Korean}};
  for (int Column = 0; Column < LanguageCount(); ++Column) {
    const std::string Code = LanguageCodeOf(Column).toStdString();
    if (Scripts.count(Code)) {
      EXPECT_FALSE(QFontDatabase::families(Scripts.at(Code)).isEmpty()) << Code << ": no font";
    }
    SelectLanguage(Column);
    ApplyLanguageLayoutDirection();
    TfrmMain Form;
    Form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
    ASSERT_EQ(Form.ClientArea->width(), TfrmMain::DesignedClientWidth) << Code;
    SettleColumns(Form);
    Save(Form, ("main-window-" + Code).c_str());
    ExpectNothingClipped(Form, "main window, " + Code);

    ClickCompare(Form, Pair.Left, Pair.Right);
    QApplication::processEvents();
    SettleColumns(Form);
    QApplication::processEvents();
    // The path row's label stays inside column 0, clear of its border line.
    EXPECT_LE(Form.StaticText1->geometry().right(), Form.grdDiff->ColWidth(0) - 2) << Code;
    EXPECT_LE(Form.StaticText1->fontMetrics().horizontalAdvance(Form.StaticText1->text()), Form.StaticText1->width())
        << Code;
    Save(Form, ("main-window-compared-" + Code).c_str());
    ExpectNothingClipped(Form, "main window after a comparison, " + Code);
    const QString Shown = static_cast<TElidingLabel*>(Form.lblStatus)->ShownText();
    EXPECT_TRUE(Shown.contains(QStringLiteral("12000"))) << Code << ": " << Shown.toStdString();
    EXPECT_TRUE(Form.lblStatus->text().endsWith(Shown.right(8))) << Code << ": " << Shown.toStdString();
    // Both sides' encodings stay readable: the right one (after the note's
    // last colon) is shown whole.
    const QString Encodings = static_cast<TElidingLabel*>(Form.lblEncodings)->ShownText();
    const QString RightEncoding =
        Form.lblEncodings->text().section(QRegularExpression(QStringLiteral("[:\\x{FF1A}] *")), -1);
    EXPECT_TRUE(Encodings.endsWith(RightEncoding) && Encodings.count(RightEncoding) == 2)
        << Code << ": " << Encodings.toStdString();

    Form.frmSettings->show();
    QApplication::processEvents();
    Save(*Form.frmSettings, ("settings-" + Code).c_str());
    ExpectNothingClipped(*Form.frmSettings, "settings, " + Code);
    Form.frmSettings->hide();

    for (const bool Mandatory : {false, true}) {
      TfrmNewVersion Update({QStringLiteral("The new version 2.4 is available\r\n\r\nWhat's new:\r\n- Faster\r\n"),
                             Mandatory},
                            {});
      Update.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&Update));
      QApplication::processEvents();
      const std::string Name = (Mandatory ? "update-dialog-mandatory-" : "update-dialog-") + Code;
      Save(Update, Name.c_str());
      ExpectNothingClipped(Update, Name);
      // During a download the second button reads "Abort".
      Update.btCancel->setText(Translate(QStringLiteral("Abort")));
      QApplication::processEvents();
      ExpectNothingClipped(Update, Name + " while downloading");
    }
  }
}

}  // namespace
