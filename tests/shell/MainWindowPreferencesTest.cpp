// The main window's preferences as a user meets them: settings that survive
// a restart, the first start, stored bounds on a monitor that is gone, the
// settings dialog's OK and Cancel, and switching the interface language
// (message boxes and right-to-left included).
#include "ColorSwatch.h"
#include "ColumnLayout.h"
#include "DiffGrid.h"
#include "MainForm.h"
#include "MenuMnemonics.h"
#include "SettingsDialog.h"
#include "SettingsFile.h"
#include "TestOs.h"
#include "Translate.h"
#include "UserStringValue.h"
#include "WindowTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

std::unique_ptr<TfrmMain> ShownWindow() {
  auto Form = std::make_unique<TfrmMain>();
  Form->show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
  QApplication::processEvents();
  return Form;
}

// Writes as the settings file the longest (Longest) or shortest beginning of
// Whole that holds exactly Fields fields; false when none does or the write fails.
bool WriteSettingsBeginning(const QByteArray& Whole, int Fields, bool Longest) {
  QByteArray Cut;
  for (qsizetype I = 1; I <= Whole.size() && (Longest || Cut.isEmpty()); ++I) {
    TSettingsValues Read;
    if (DecodeSettings(Whole.left(I), Read) == Fields) Cut = Whole.left(I);
  }
  QFile File(GetSettingsFileName());
  return !Cut.isEmpty() && File.open(QIODevice::WriteOnly | QIODevice::Truncate) && File.write(Cut) == Cut.size();
}

QPoint FrameCentre(const TfrmMain& Form) { return Form.frameGeometry().center(); }

QPoint ScreenCentre() { return QGuiApplication::primaryScreen()->availableGeometry().center(); }

}  // namespace

TEST(MainWindowPreferences, FirstStartOpensCentredAndWritesTheFileAtExit) {
  ASSERT_FALSE(QFile::exists(GetSettingsFileName()));
  auto Form = ShownWindow();
  EXPECT_LE((FrameCentre(*Form) - ScreenCentre()).manhattanLength(), 2);
  EXPECT_EQ(Form->cmbLeft->count(), 0);
  EXPECT_EQ(Form->Workspace().DiffOptions(), TDiffOptions());
  Form.reset();
  TSettingsValues Read;
  EXPECT_EQ(ReadSettingsFile(GetSettingsFileName(), Read).FieldsRead, SettingsFieldCount);
}

TEST(MainWindowPreferences, OptionsColoursFontHistoriesBoundsAndColumnsSurviveARestart) {
  auto Form = ShownWindow();
  Form->cmbLeft->addItems({QStringLiteral("/tmp/a.txt"), QStringLiteral("/tmp/b.txt")});
  Form->cmbRight->addItem(QStringLiteral("/tmp/c.txt"));
  // A file chosen in the left open dialog: its folder is where that dialog opens next time.
  QTemporaryDir PickedFolder;
  Form->dlgOpen1->setDirectory(PickedFolder.path());
  emit Form->dlgOpen1->accepted();
  UseSettingsDialog(*Form,
                    [](TfrmSettings& D) {
                      D.chkIgnoreCase->setChecked(true);
                      D.chkIgnoreTrailingWS->setChecked(true);
                      D.chkShowGridLines->setChecked(false);
                      D.ChooseColor = [](const QColor&, QWidget*) { return std::optional<QColor>(QColor(1, 2, 3)); };
                      QTest::mouseClick(D.btnColorRemovedLines, Qt::LeftButton);
                      QTest::mouseClick(D.btnColorGridFont, Qt::LeftButton);
                      D.ChooseFont = [](const QFont&, QWidget*) {
                        return std::optional<QFont>(QFont(QStringLiteral("Liberation Mono"), 13));
                      };
                      QTest::mouseClick(D.btnChangeFont, Qt::LeftButton);
                    },
                    true);
  Form->move(40, 50);
  Form->resize(1000, 640);
  QApplication::processEvents();
  SettleColumns(*Form);
  const QRect Bounds = Form->frameGeometry();
  const int Col1 = Form->grdDiff->ColWidth(1), Col2 = Form->grdDiff->ColWidth(2);
  Form.reset();

  Form = ShownWindow();
  SettleColumns(*Form);
  const TDiffOptions Options = Form->Workspace().DiffOptions();
  EXPECT_TRUE(Options.IgnoreCase);
  EXPECT_TRUE(Options.IgnoreTrailingWhiteSpace);
  EXPECT_FALSE(Options.IgnoreLeadingWhiteSpace);
  EXPECT_FALSE(Form->grdDiff->ShowHorzLines());
  EXPECT_EQ(Form->Workspace().ColorRemovedLines(), 0x00030201u);
  EXPECT_EQ(Form->grdDiff->FontColor(), 0x00030201u);
  EXPECT_EQ(Form->grdDiff->font().family(), QStringLiteral("Liberation Mono"));
  EXPECT_EQ(Form->grdDiff->font().pointSize(), 13);
  ASSERT_EQ(Form->cmbLeft->count(), 2);
  EXPECT_EQ(Form->cmbLeft->itemText(1), QStringLiteral("/tmp/b.txt"));
  EXPECT_EQ(Form->cmbRight->itemText(0), QStringLiteral("/tmp/c.txt"));
  EXPECT_EQ(Form->dlgOpen1->directory().absolutePath(), QDir(PickedFolder.path()).absolutePath());
  EXPECT_EQ(Form->frameGeometry(), Bounds);
  EXPECT_EQ(Form->grdDiff->ColWidth(0), 120);
  EXPECT_EQ(Form->grdDiff->ColWidth(1), Col1);
  EXPECT_EQ(Form->grdDiff->ColWidth(2), Col2);
}

TEST(MainWindowPreferences, StoredBoundsThatTouchNoScreenAreDroppedAndTheWindowOpensCentred) {
  TSettingsValues V;
  V.WindowLeft = 20000;
  V.WindowTop = 20000;
  V.WindowWidth = 900;
  V.WindowHeight = 600;
  ASSERT_TRUE(WriteSettingsFile(GetSettingsFileName(), V));
  auto Form = ShownWindow();
  EXPECT_LE((FrameCentre(*Form) - ScreenCentre()).manhattanLength(), 2);
  EXPECT_TRUE(QGuiApplication::primaryScreen()->geometry().intersects(Form->frameGeometry()));
}

// A file cut short (an older version's, or damaged) gives the window its
// stored bounds only when all four of them were read: the height is field 27.
TEST(MainWindowPreferences, StoredBoundsAreUsedOnlyWhenTheFileHoldsAllFour) {
  TSettingsValues V;
  V.WindowLeft = 40;
  V.WindowTop = 50;
  V.WindowWidth = 900;
  V.WindowHeight = 600;
  const QByteArray Whole = EncodeSettings(V);
  for (const int Fields : {26, 27}) {
    SCOPED_TRACE(Fields);
    // The longest beginning of the file that holds exactly that many fields.
    ASSERT_TRUE(WriteSettingsBeginning(Whole, Fields, true));
    auto Form = ShownWindow();
    if (Fields == 27) {
      EXPECT_EQ(Form->frameGeometry(), QRect(40, 50, 900, 600));
    } else {
      EXPECT_LE((FrameCentre(*Form) - ScreenCentre()).manhattanLength(), 2);
    }
    Form.reset();
    QFile::remove(GetSettingsFileName());
  }
}

// A file an older version wrote ends after its last field: the window
// applies what it holds and keeps its start-up values for the rest.
TEST(MainWindowPreferences, OlderShorterFilesApplyWhatTheyHold) {
  TSettingsValues V;
  V.fIgnoreCase = true;
  V.ShowLineNumbers = false;
  V.LeftHistory = {QStringLiteral("l1.txt"), QStringLiteral("l2.txt")};
  V.RightHistory = {QStringLiteral("r1.txt")};
  const QByteArray Whole = EncodeSettings(V);
  const struct {
    int Fields;
    bool Options, LineNumbersOff, LeftHistory, RightHistory;
  } Cases[] = {
      {3, false, false, false, false},  {9, true, false, false, false},  {10, true, true, false, false},
      {20, true, true, true, false},    {22, true, true, true, true},    {SettingsFieldCount, true, true, true, true},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Fields);
    ASSERT_TRUE(WriteSettingsBeginning(Whole, Case.Fields, false));
    auto Form = ShownWindow();
    EXPECT_EQ(Form->Workspace().DiffOptions().IgnoreCase, Case.Options);
    EXPECT_EQ(Form->grdDiff->ColWidth(0) == 0, Case.LineNumbersOff);
    EXPECT_EQ(Form->cmbLeft->count(), Case.LeftHistory ? 2 : 0);
    EXPECT_EQ(Form->cmbRight->count(), Case.RightHistory ? 1 : 0);
    Form.reset();
    // Written back whole at exit, with what was read.
    TSettingsValues Stored;
    ASSERT_EQ(ReadSettingsFile(GetSettingsFileName(), Stored).FieldsRead, SettingsFieldCount);
    EXPECT_EQ(Stored.fIgnoreCase, Case.Options);
    EXPECT_EQ(Stored.LeftHistory.size(), Case.LeftHistory ? 2 : 0);
    QFile::remove(GetSettingsFileName());
  }
}

// Bounds far larger than the screen (a smaller monitor now, or a damaged
// file) open the window inside the screen's work area, not 30000 pixels wide.
TEST(MainWindowPreferences, StoredBoundsLargerThanTheScreenAreFittedToIt) {
  const QRect WorkArea = QGuiApplication::primaryScreen()->availableGeometry();
  const struct {
    const char* Name;
    QRect Stored;
  } Cases[] = {
      {"30000 x 30000", QRect(0, 0, 30000, 30000)},
      {"reaching past the right and bottom edges", QRect(WorkArea.right() - 300, WorkArea.bottom() - 200, 900, 600)},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TSettingsValues V;
    V.WindowLeft = Case.Stored.left();
    V.WindowTop = Case.Stored.top();
    V.WindowWidth = Case.Stored.width();
    V.WindowHeight = Case.Stored.height();
    ASSERT_TRUE(WriteSettingsFile(GetSettingsFileName(), V));
    auto Form = ShownWindow();
    EXPECT_TRUE(WorkArea.contains(Form->frameGeometry())) << Form->frameGeometry().width() << " x "
                                                          << Form->frameGeometry().height();
    EXPECT_EQ(Form->frameGeometry().size(), Case.Stored.size().boundedTo(WorkArea.size()));
  }
}

// A column border dragged away from the middle is where it was after a
// restart: the window's first layout does not halve the columns again.
// Later size changes fit them as always.
TEST(MainWindowPreferences, DraggedColumnWidthsComeBackAsStored) {
  auto Form = ShownWindow();
  SettleColumns(*Form);
  Form->grdDiff->SetColWidth(1, 300);
  SettleColumns(*Form);
  const int Col2 = Form->grdDiff->ColWidth(2);
  ASSERT_NE(Col2, 0);
  Form.reset();
  TSettingsValues Stored;
  ASSERT_EQ(ReadSettingsFile(GetSettingsFileName(), Stored).FieldsRead, SettingsFieldCount);
  ASSERT_EQ(Stored.ColWidth1, 300);

  Form = ShownWindow();
  QTest::qWait(250);  // the column timer's ticks
  EXPECT_EQ(Form->grdDiff->ColWidth(1), 300);
  EXPECT_EQ(Form->grdDiff->ColWidth(2), Col2);
  EXPECT_EQ(Form->cmbRight->x(), Form->grdDiff->ColWidth(0) + 300 + 10);  // the path row follows them

  Form->resize(Form->width() - 100, Form->height());
  QApplication::processEvents();
  SettleColumns(*Form);
  EXPECT_EQ(Form->grdDiff->ColWidth(1), HalfRoundedToEven(Form->grdDiff->width() - Form->grdDiff->ColWidth(0)));
}

TEST(MainWindowPreferences, AMaximisedWindowOpensMaximised) {
  TSettingsValues V;
  V.WindowMaximized = true;
  V.WindowLeft = 0;
  V.WindowTop = 0;
  V.WindowWidth = 1600;
  V.WindowHeight = 1000;
  ASSERT_TRUE(WriteSettingsFile(GetSettingsFileName(), V));
  auto Form = ShownWindow();
  EXPECT_TRUE(Form->isMaximized());
}

TEST(MainWindowPreferences, CancelChangesNothingOkResetsColumnZeroAndRecomputes) {
  auto Form = ShownWindow();
  Form->grdDiff->SetColWidth(0, 77);
  UseSettingsDialog(*Form, [](TfrmSettings& D) { D.chkIgnoreCase->setChecked(true); }, false);
  EXPECT_FALSE(Form->Workspace().DiffOptions().IgnoreCase);
  EXPECT_EQ(Form->grdDiff->ColWidth(0), 77);

  ClickCompare(*Form, FixturePath(QStringLiteral("left.c")), FixturePath(QStringLiteral("right.c")));
  Form->lblStatus->clear();
  const int Job = Form->Workspace().DiffRecomputeJobId();
  UseSettingsDialog(*Form, [](TfrmSettings&) {}, true);
  EXPECT_EQ(Form->grdDiff->ColWidth(0), 120);
  EXPECT_TRUE(Form->lblStatus->text().contains(QStringLiteral("lines (left file) vs")));
  EXPECT_GT(Form->Workspace().DiffRecomputeJobId(), Job);  // a background recomputation started
  for (int Wait = 0; Wait < 500 && Form->Workspace().IsRecomputePending(); ++Wait) QTest::qWait(10);
  EXPECT_FALSE(Form->Workspace().IsRecomputePending());

  // In folder mode the options are kept and the columns re-laid, but nothing is recomputed.
  QTemporaryDir LeftFolder, RightFolder;
  Form->cmbLeft->setEditText(LeftFolder.path());
  Form->cmbRight->setEditText(RightFolder.path());
  {
    TMessageBoxAnswerer Answerer(QMessageBox::Yes);
    Form->miAsFolders1->trigger();
    ASSERT_TRUE(WaitForCommandEnd(*Form));
  }
  ASSERT_TRUE(Form->Workspace().FolderMode());
  const int FolderJob = Form->Workspace().DiffRecomputeJobId();
  UseSettingsDialog(*Form, [](TfrmSettings& D) { D.chkIgnoreCase->setChecked(true); }, true);
  EXPECT_TRUE(Form->Workspace().DiffOptions().IgnoreCase);
  EXPECT_EQ(Form->Workspace().DiffRecomputeJobId(), FolderJob);

  UseSettingsDialog(*Form, [](TfrmSettings& D) { D.chkShowLineNumbers->setChecked(false); }, true);
  EXPECT_EQ(Form->grdDiff->ColWidth(0), 0);
  EXPECT_TRUE(Form->StaticText1->isHidden());
}

// "Show the summary after each comparison" off: a comparison opens no box,
// the status line still gives the counts, and the choice survives a restart.
TEST(MainWindowPreferences, TheSummaryBoxCanBeSwitchedOff) {
  auto Form = ShownWindow();
  EXPECT_TRUE(Form->Workspace().ShowSummaryAfterComparison());
  UseSettingsDialog(*Form, [](TfrmSettings& D) {
    EXPECT_TRUE(D.chkShowSummary->isChecked());
    D.chkShowSummary->setChecked(false);
  }, true);
  const QString Left = FixturePath(QStringLiteral("left.c")), Right = FixturePath(QStringLiteral("right.c"));
  EXPECT_TRUE(ClickCompare(*Form, Left, Right).empty());
  EXPECT_TRUE(Form->lblStatus->text().contains(QStringLiteral("Different lines:"))) << Form->lblStatus->text().toStdString();

  Form.reset();
  Form = ShownWindow();
  EXPECT_FALSE(Form->Workspace().ShowSummaryAfterComparison());
  UseSettingsDialog(*Form, [](TfrmSettings& D) {
    EXPECT_FALSE(D.chkShowSummary->isChecked());
    D.chkShowSummary->setChecked(true);
  }, true);
  const std::vector<TSeenMessage> Seen = ClickCompare(*Form, Left, Right);
  ASSERT_EQ(Seen.size(), 1u);
  EXPECT_TRUE(Seen[0].Text.startsWith(QStringLiteral("Compared:"))) << Seen[0].Text.toStdString();
}

// A settings file that cannot be written (a folder stands in its place):
// the first failing write after a comparison is reported, the next ones are
// not until Exit, which always reports it.
TEST(MainWindowPreferences, ASettingsFileThatCannotBeWrittenIsReported) {
  ASSERT_TRUE(QDir().mkpath(GetSettingsFileName()));
  auto Form = ShownWindow();
  const QString Expected = QStringLiteral("The settings could not be saved to %1.")
                               .arg(QDir::toNativeSeparators(GetSettingsFileName()));
  const QString Left = FixturePath(QStringLiteral("left.c")), Right = FixturePath(QStringLiteral("right.c"));
  // Each comparison shows its summary too.
  const auto Warnings = [](const std::vector<TSeenMessage>& Seen) {
    std::vector<TSeenMessage> Found;
    for (const TSeenMessage& Message : Seen)
      if (Message.Icon == QMessageBox::Warning) Found.push_back(Message);
    return Found;
  };
  const std::vector<TSeenMessage> Seen = Warnings(ClickCompare(*Form, Left, Right));
  ASSERT_EQ(Seen.size(), 1u);
  EXPECT_TRUE(Seen[0].Text.startsWith(Expected + QLatin1Char('\n'))) << Seen[0].Text.toStdString();
  EXPECT_GT(Seen[0].Text.size(), Expected.size() + 1);  // the system's reason follows
  EXPECT_TRUE(Warnings(ClickCompare(*Form, Left, Right)).empty());
  {
    TMessageBoxAnswerer Answerer;
    Form->mmExit->trigger();
    ASSERT_EQ(Answerer.Seen().size(), 1u);
    EXPECT_TRUE(Answerer.Seen()[0].Text.startsWith(Expected));
  }
  EXPECT_FALSE(Form->isVisible());
  Form.reset();  // no second report while the window is destroyed
}

class MainWindowLanguage : public testing::Test {
 protected:
  void SetUp() override {
    const QString FileName = Folder.filePath(QStringLiteral("transl.dt"));
    QFile File(FileName);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write("3\nEnglish\nDeutsch\n\xD8\xA7\xD9\x84\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A\xD8\xA9\nen\nde\nar\n"
               "File\nDatei\n\xD9\x85\xD9\x84\xD9\x81\nReady.\nBereit.\n\n"
               "Left: %1 | Right: %2\nLinks: %1 | Rechts: %2\n\n");
    File.close();
    ASSERT_TRUE(platform::WriteUserStringValue(u"Velmarch", u"CurrentLanguage", u"de"));
    LoadTranslation(FileName);
    ApplyLanguageLayoutDirection();
    Form = ShownWindow();
  }
  void TearDown() override {
    Form.reset();
    LoadTranslation(Folder.filePath(QStringLiteral("missing.dt")));
    ApplyLanguageLayoutDirection();
  }
  QAction* Entry(const char* Code) {
    return Form->mmLanguage->findChild<QAction*>(QStringLiteral("mmLanguage_") + QLatin1String(Code));
  }
  static QString CancelCaption() {
    QMessageBox Box(QMessageBox::Question, QString(), QString(), QMessageBox::Yes | QMessageBox::Cancel);
    return Box.button(QMessageBox::Cancel)->text();
  }

  QTemporaryDir Folder;
  std::unique_ptr<TfrmMain> Form;
};

TEST_F(MainWindowLanguage, StoredLanguageIsCheckedAndShownAtStart) {
  ASSERT_EQ(Form->mmLanguage->actions().size(), 3);
  EXPECT_EQ(WithoutMnemonic(Form->mmLanguage->actions()[1]->text()), QStringLiteral("Deutsch"));
  EXPECT_TRUE(Entry("de")->isChecked());
  EXPECT_FALSE(Entry("en")->isChecked());
  EXPECT_EQ(WithoutMnemonic(Form->mmFile->title()), QStringLiteral("Datei"));
  EXPECT_EQ(Form->lblStatus->text(), QStringLiteral("Bereit."));
  EXPECT_EQ(CancelCaption(), QStringLiteral("Abbrechen"));
}

TEST_F(MainWindowLanguage, SwitchingAtRunTimeRetranslatesAndIsRemembered) {
  Entry("en")->trigger();
  EXPECT_EQ(WithoutMnemonic(Form->mmFile->title()), QStringLiteral("File"));
  EXPECT_TRUE(Entry("en")->isChecked());
  EXPECT_FALSE(Entry("de")->isChecked());
  EXPECT_EQ(CancelCaption(), QStringLiteral("Cancel"));
  std::u16string Stored;
  ASSERT_EQ(platform::ReadUserStringValue(u"Velmarch", u"CurrentLanguage", Stored), platform::UserValueRead::Found);
  EXPECT_EQ(Stored, u"en");
}

// The status bar's encodings follow a language switch at once, not only the
// next comparison.
TEST_F(MainWindowLanguage, TheEncodingsFollowASwitchOfLanguage) {
  const QString Left = Folder.filePath(QStringLiteral("left.txt"));
  const QString Right = Folder.filePath(QStringLiteral("right.txt"));
  for (const QString& Name : {Left, Right}) {
    QFile File(Name);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Name == Left ? "a\r\n" : "\xEF\xBB\xBF" "b\r\n");
  }
  ClickCompare(*Form, Left, Right);
  EXPECT_EQ(Form->lblEncodings->text(), QStringLiteral("Links: ANSI/ASCII, CR LF | Rechts: UTF-8 with BOM, CR LF"));
  Entry("en")->trigger();
  EXPECT_EQ(Form->lblEncodings->text(), QStringLiteral("Left: ANSI/ASCII, CR LF | Right: UTF-8 with BOM, CR LF"));
  EXPECT_EQ(Form->lblEncodings->accessibleName(), Form->lblEncodings->text());
}

TEST_F(MainWindowLanguage, ArabicTurnsTheWindowRightToLeftAndKeepsTheGridsColumnsInOrder) {
  Entry("ar")->trigger();
  QApplication::processEvents();
  SettleColumns(*Form);
  EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::RightToLeft);
  EXPECT_EQ(Form->layoutDirection(), Qt::RightToLeft);
  EXPECT_EQ(WithoutMnemonic(Form->mmFile->title()), QStringLiteral("ملف"));
  EXPECT_EQ(Form->grdDiff->layoutDirection(), Qt::LeftToRight);
  EXPECT_LT(Form->cmbLeft->x(), Form->cmbRight->x());
  // The toolbar's first button now stands at the right.
  EXPECT_GT(Form->btnCompare->mapTo(Form.get(), QPoint()).x(), Form->width() / 2);
  Entry("de")->trigger();
  EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
}

// The grid keeps left to right under Arabic inside its cells too: a plain
// cell's text starts at the cell's left edge, as a changed cell's and the
// cell editor's do.
TEST_F(MainWindowLanguage, ArabicKeepsTheTextOfPlainCellsAtTheirLeftEdge) {
  Entry("ar")->trigger();
  QApplication::processEvents();
  const QString Left = Folder.filePath(QStringLiteral("left.txt"));
  const QString Right = Folder.filePath(QStringLiteral("right.txt"));
  for (const auto& [Name, Bytes] : {std::pair{Left, "same\r\nalpha beta\r\n"}, {Right, "same\r\nalpha gamma\r\n"}}) {
    QFile File(Name);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Bytes);
  }
  ClickCompare(*Form, Left, Right);
  SettleColumns(*Form);
  TDiffGrid& Grid = *Form->grdDiff;
  Grid.SetSelection(2, 1);  // the frame away from the row looked at
  const QImage Image = Grid.viewport()->grab().toImage();
  const QRgb Background = Image.pixel(Grid.CellRect(1, 1).center().x(), Grid.CellRect(1, 1).top() + 1);
  for (int Col = 1; Col <= 2; ++Col) {
    const QRect Cell = Grid.CellRect(Col, 1);
    int FirstInk = -1;
    for (int X = Cell.left() + 1; X < Cell.right() - 1 && FirstInk < 0; ++X)
      for (int Y = Cell.top() + 2; Y < Cell.bottom() - 1; ++Y)
        if (Image.pixel(X, Y) != Background) {
          FirstInk = X;
          break;
        }
    EXPECT_GE(FirstInk, Cell.left()) << "col " << Col;
    EXPECT_LT(FirstInk, Cell.left() + 12) << "col " << Col << ": the text stands at the right";
  }
  Entry("de")->trigger();
}
