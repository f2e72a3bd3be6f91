// The settings dialog on the offscreen platform: copy-in and copy-back,
// OK / Cancel through Tag, "Set Defaults", the swatches and the font
// chooser, translated captions and keyboard access.
#include "ColorSwatch.h"
#include "SettingsDialog.h"
#include "TestOs.h"
#include "Translate.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QFile>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString& Text, std::ostream* Out) { *Out << '"' << Text.toStdString() << '"'; }

namespace {

TSettingsValues EditedValues() {
  TSettingsValues V;
  V.fIgnoreCase = true;
  V.fIgnoreWSAmount = true;
  V.fIgnoreTrailingWS = true;
  V.ShowLineNumbers = false;
  V.ShowGridLines = true;
  V.GridFontColor = 0x00102030;
  V.GridFontSize = 15;
  V.GridFontName = QStringLiteral("DejaVu Sans Mono");
  V.fColorAddedLines = 0x00111111;
  V.fColorRemovedLines = 0x00222222;
  V.fColorChangedLines = 0x00333333;
  V.fColorDifferentTextInLine = 0x00444444;
  V.CompareFolderContents = false;
  V.ShowSummary = false;
  return V;
}

// Runs Step once the modal dialog that opens next is showing; bounded by a
// time-out so a dialog that never opens fails the test instead of hanging.
void WhenModalOpens(const std::function<void(QWidget*)>& Step) {
  auto* Poll = new QTimer;
  auto* Started = new QElapsedTimer;
  Started->start();
  QObject::connect(Poll, &QTimer::timeout, [Poll, Started, Step] {
    QWidget* Modal = QApplication::activeModalWidget();
    if (Modal == nullptr && Started->elapsed() < 10000) return;
    Poll->stop();
    Poll->deleteLater();
    delete Started;
    if (Modal) Step(Modal);
  });
  Poll->start(20);
}

}  // namespace

TEST(SettingsDialog, CheckBoxesStandInTheirGroupsInOrder) {
  TfrmSettings Dialog;
  const auto Boxes = [](QGroupBox* Group) {
    QStringList Names;
    for (QCheckBox* Box : Group->findChildren<QCheckBox*>()) Names.append(Box->objectName());
    return Names;
  };
  EXPECT_EQ(Boxes(Dialog.grpComparison),
            (QStringList{"chkIgnoreCase", "chkIgnoreWhitespace", "chkIgnoreWSAmount", "chkIgnoreTrailingWS",
                         "chkIgnoreLeadingWS", "chkIgnoreBlankLines", "chkCompareFolderContents",
                         "chkShowSummary"}));
  EXPECT_EQ(Boxes(Dialog.grpGrid), (QStringList{"chkShowLineNumbers", "chkShowGridLines"}));
  Dialog.show();
  for (QCheckBox* Box : Dialog.grpComparison->findChildren<QCheckBox*>())
    if (Box != Dialog.chkShowSummary) {
      EXPECT_LT(Box->geometry().top(), Dialog.chkCompareFolderContents->geometry().top() + 1)
          << Box->objectName().toStdString();
    }
  EXPECT_LT(Dialog.chkIgnoreBlankLines->y(), Dialog.chkCompareFolderContents->y());
  EXPECT_EQ(Dialog.chkCompareFolderContents->text(), QStringLiteral("Compare file contents when sizes are equal"));
  EXPECT_LT(Dialog.chkCompareFolderContents->y(), Dialog.chkShowSummary->y());
  EXPECT_EQ(Dialog.chkShowSummary->text(), QStringLiteral("Show the summary after each comparison"));
  EXPECT_LT(Dialog.chkIgnoreTrailingWS->y(), Dialog.chkIgnoreLeadingWS->y());
  EXPECT_GE(Dialog.width(), 610);
  EXPECT_GE(Dialog.height(), 270);
}

TEST(SettingsDialog, CopyInAndBackLeavesOtherValuesAlone) {
  TfrmSettings Dialog;
  const TSettingsValues In = EditedValues();
  Dialog.LoadFrom(In);
  EXPECT_TRUE(Dialog.chkIgnoreTrailingWS->isChecked());
  EXPECT_FALSE(Dialog.chkIgnoreLeadingWS->isChecked());
  EXPECT_FALSE(Dialog.chkCompareFolderContents->isChecked());
  EXPECT_FALSE(Dialog.chkShowSummary->isChecked());
  EXPECT_EQ(Dialog.btnColorRemovedLines->Fill(), 0x00222222u);
  TSettingsValues Out;
  Out.LeftHistory = {QStringLiteral("kept")};
  Out.WindowLeft = 77;
  Dialog.StoreInto(Out);
  TSettingsValues Expected = In;
  Expected.LeftHistory = {QStringLiteral("kept")};
  Expected.WindowLeft = 77;
  EXPECT_EQ(Out, Expected);
}

TEST(SettingsDialog, OkSetsTagCancelAndFrameCloseDoNot) {
  TfrmSettings Dialog;
  const struct {
    const char* Name;
    std::function<void(TfrmSettings&)> Close;
    int Tag;
  } Cases[] = {
      {"OK", [](TfrmSettings& D) { QTest::mouseClick(D.Button1, Qt::LeftButton); }, 1},
      {"Cancel", [](TfrmSettings& D) { QTest::mouseClick(D.Button2, Qt::LeftButton); }, 0},
      {"Escape", [](TfrmSettings& D) { QTest::keyClick(&D, Qt::Key_Escape); }, 0},
      {"frame", [](TfrmSettings& D) { D.close(); }, 0},
      {"Enter", [](TfrmSettings& D) { QTest::keyClick(D.chkIgnoreCase, Qt::Key_Return); }, 1},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Dialog.Tag = 5;
    WhenModalOpens([&](QWidget*) {
      EXPECT_EQ(Dialog.Tag, 0);  // every show starts at 0
      Case.Close(Dialog);
    });
    Dialog.exec();
    EXPECT_EQ(Dialog.Tag, Case.Tag);
    EXPECT_FALSE(Dialog.isVisible());
  }
}

TEST(SettingsDialog, SetDefaultsChangesOnlyTheControls) {
  TfrmSettings Dialog;
  Dialog.LoadFrom(EditedValues());
  QTest::mouseClick(Dialog.Button3, Qt::LeftButton);
  TSettingsValues Out = EditedValues();
  Dialog.StoreInto(Out);
  const TSettingsValues Defaults;  // the main window's start-up values
  EXPECT_FALSE(Out.fIgnoreCase || Out.fIgnoreWhitespace || Out.fIgnoreWSAmount || Out.fIgnoreLeadingWS ||
               Out.fIgnoreTrailingWS || Out.fIgnoreBlankLiness);
  EXPECT_TRUE(Out.ShowLineNumbers && Out.ShowGridLines);
  EXPECT_TRUE(Out.CompareFolderContents);
  EXPECT_TRUE(Out.ShowSummary);
  EXPECT_EQ(Out.GridFontColor, 0xFF000008u);
  EXPECT_EQ(Out.GridFontSize, TfrmSettings::DefaultGridFontSize);
  EXPECT_EQ(Out.GridFontName, QStringLiteral("Courier New"));
  EXPECT_EQ(Out.fColorAddedLines, Defaults.fColorAddedLines);
  EXPECT_EQ(Out.fColorRemovedLines, Defaults.fColorRemovedLines);
  EXPECT_EQ(Out.fColorChangedLines, Defaults.fColorChangedLines);
  EXPECT_EQ(Out.fColorDifferentTextInLine, Defaults.fColorDifferentTextInLine);
}

TEST(SettingsDialog, SwatchesOpenTheColourChooserByMouseAndKeyboard) {
  TfrmSettings Dialog;
  Dialog.LoadFrom(EditedValues());
  Dialog.show();
  QColor Offered;
  std::optional<QColor> Answer = QColor(0x12, 0x34, 0x56);
  int Calls = 0;
  Dialog.ChooseColor = [&](const QColor& Initial, QWidget*) {
    ++Calls;
    Offered = Initial;
    return Answer;
  };
  // Any mouse button released over the swatch.
  QTest::mouseClick(Dialog.btnColorChangedLines, Qt::RightButton);
  EXPECT_EQ(Calls, 1);
  EXPECT_EQ(Offered, QColor(0x33, 0x33, 0x33));
  EXPECT_EQ(Dialog.btnColorChangedLines->Fill(), 0x00563412u);
  // A cancelled choice keeps the colour.
  Answer.reset();
  Dialog.btnColorAddedLines->setFocus();
  QTest::keyClick(Dialog.btnColorAddedLines, Qt::Key_Space);
  EXPECT_EQ(Calls, 2);
  EXPECT_EQ(Dialog.btnColorAddedLines->Fill(), 0x00111111u);
}

// Qt's font dialog has no colour: the grid font's colour has its own swatch,
// filled from the grid and read back with OK.
TEST(SettingsDialog, TheGridFontColourHasASwatchOfItsOwn) {
  TfrmSettings Dialog;
  Dialog.LoadFrom(EditedValues());
  Dialog.show();
  EXPECT_EQ(Dialog.btnColorGridFont->Fill(), 0x00102030u);
  EXPECT_EQ(Dialog.lblColorGridFont->buddy(), Dialog.btnColorGridFont);
  QColor Offered;
  Dialog.ChooseColor = [&](const QColor& Initial, QWidget*) {
    Offered = Initial;
    return std::optional<QColor>(QColor(0xAA, 0xBB, 0xCC));
  };
  Dialog.btnColorGridFont->setFocus();
  QTest::keyClick(Dialog.btnColorGridFont, Qt::Key_Space);
  EXPECT_EQ(Offered, QColor(0x30, 0x20, 0x10));
  TSettingsValues Out;
  Dialog.StoreInto(Out);
  EXPECT_EQ(Out.GridFontColor, 0x00CCBBAAu);
  // A new font keeps the colour.
  Dialog.ChooseFont = [](const QFont&, QWidget*) { return std::optional<QFont>(QFont(QStringLiteral("Mono"), 9)); };
  Dialog.btnChangeFontClick();
  Dialog.StoreInto(Out);
  EXPECT_EQ(Out.GridFontColor, 0x00CCBBAAu);
}

TEST(SettingsDialog, TheRealColourDialogOpensOverTheDialogAndCancels) {
  TfrmSettings Dialog;
  Dialog.LoadFrom(EditedValues());
  Dialog.show();
  bool Opened = false;
  WhenModalOpens([&](QWidget* Modal) {
    Opened = qobject_cast<QColorDialog*>(Modal) != nullptr;
    Modal->close();
  });
  Dialog.btnColorAddedLinesMouseUp(Dialog.btnColorAddedLines);
  EXPECT_TRUE(Opened);
  EXPECT_EQ(Dialog.btnColorAddedLines->Fill(), 0x00111111u);
}

TEST(SettingsDialog, FontChooserReplacesSizeAndNameOrKeepsThem) {
  TfrmSettings Dialog;
  Dialog.LoadFrom(EditedValues());
  std::optional<QFont> Answer = QFont(QStringLiteral("Liberation Mono"), 13);
  Dialog.ChooseFont = [&](const QFont& Initial, QWidget*) {
    EXPECT_EQ(Initial.family(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(Initial.pointSize(), 15);
    return Answer;
  };
  QTest::mouseClick(Dialog.btnChangeFont, Qt::LeftButton);
  TSettingsValues Out;
  Dialog.StoreInto(Out);
  EXPECT_EQ(Out.GridFontName, QStringLiteral("Liberation Mono"));
  EXPECT_EQ(Out.GridFontSize, 13);
  EXPECT_EQ(Out.GridFontColor, 0x00102030u);
  Answer.reset();
  Dialog.ChooseFont = [&](const QFont&, QWidget*) { return Answer; };
  Dialog.btnChangeFontClick();
  Dialog.StoreInto(Out);
  EXPECT_EQ(Out.GridFontSize, 13);
}

// Where "Courier New" is not installed (Liberation Mono is drawn for it),
// the real font dialog accepted unchanged keeps the grid's font instead of
// handing back the first family of its list.
TEST(SettingsDialog, TheRealFontDialogAcceptedUnchangedKeepsTheFont) {
  TfrmSettings Dialog;
  TSettingsValues Values = EditedValues();
  Values.GridFontName = QStringLiteral("Courier New");
  Values.GridFontSize = 11;
  Dialog.LoadFrom(Values);
  Dialog.show();
  QString Offered;
  WhenModalOpens([&](QWidget* Modal) {
    if (auto* Chooser = qobject_cast<QFontDialog*>(Modal)) {
      Offered = Chooser->currentFont().family();
      Chooser->accept();
    } else {
      Modal->close();
    }
  });
  Dialog.btnChangeFontClick();
  EXPECT_EQ(Offered, QFontInfo(QFont(QStringLiteral("Courier New"), 11)).family());
  TSettingsValues Out;
  Dialog.StoreInto(Out);
  EXPECT_EQ(Out.GridFontName, QStringLiteral("Courier New"));
  EXPECT_EQ(Out.GridFontSize, 11);
}

// The real font dialog opens on the grid's font and survives every family,
// style and size the user can pick in it, then Cancel keeps the font. (Qt
// reads past an empty style list for a family the system names without any
// style, such as Windows' "MS Shell Dlg"; under Wine's windows platform it
// did on opening.)
TEST(SettingsDialog, TheRealFontDialogSurvivesEveryChoiceInIt) {
  if (QFontDatabase::families().isEmpty()) GTEST_SKIP() << "no fonts are installed";
  TfrmSettings Dialog;
  TSettingsValues Values = EditedValues();
  Values.GridFontName = QStringLiteral("Courier New");
  Values.GridFontSize = 11;
  Dialog.LoadFrom(Values);
  Dialog.show();
  int Picked = 0;
  WhenModalOpens([&](QWidget* Modal) {
    if (auto* Chooser = qobject_cast<QFontDialog*>(Modal)) {
      // The family, style and size lists, each row of each in turn.
      for (QListView* List : Chooser->findChildren<QListView*>()) {
        for (int Row = 0; List->model() && Row < List->model()->rowCount(); ++Row) {
          List->setCurrentIndex(List->model()->index(Row, 0));
          ++Picked;
        }
      }
      Chooser->reject();
    } else {
      Modal->close();
    }
  });
  Dialog.btnChangeFontClick();
  EXPECT_GT(Picked, 0);
  TSettingsValues Out;
  Dialog.StoreInto(Out);
  EXPECT_EQ(Out.GridFontName, QStringLiteral("Courier New"));
  EXPECT_EQ(Out.GridFontSize, 11);
}

TEST(SettingsDialog, CaptionsFollowTheLanguageOnEveryShow) {
  QTemporaryDir Folder;
  const QString FileName = Folder.filePath(QStringLiteral("transl.dt"));
  QFile File(FileName);
  ASSERT_TRUE(File.open(QIODevice::WriteOnly));
  File.write("2\nEnglish\nDeutsch\nen\nde\nSettings\nEinstellungen\nAdded Lines:\nHinzugef\xC3\xBCgte Zeilen:\n");
  File.close();
  qputenv("APPDATA", Folder.path().toLocal8Bit());
  LoadTranslation(FileName);
  TfrmSettings Dialog;
  Dialog.show();
  EXPECT_EQ(Dialog.windowTitle(), QStringLiteral("Settings"));
  Dialog.hide();
  SelectLanguage(1);
  Dialog.show();
  EXPECT_EQ(Dialog.windowTitle(), QStringLiteral("Einstellungen"));
  EXPECT_EQ(Dialog.lblColorAddedLines->text(), QStringLiteral("Hinzugefügte Zeilen:"));
  EXPECT_EQ(Dialog.btnColorAddedLines->accessibleName(), QStringLiteral("Hinzugefügte Zeilen"));
  EXPECT_EQ(Dialog.chkIgnoreCase->text(), QStringLiteral("Ignore case"));  // not in this table
  EXPECT_EQ(Dialog.chkIgnoreWhitespace->text(), QStringLiteral("Ignore all whitespaces "));
  Dialog.hide();
  SelectLanguage(0);
}

// Every caption is shown whole, also when the language changes between two
// shows and when the first show is already in a language with long texts.
TEST(SettingsDialog, LongerCaptionsWidenTheDialog) {
  QTemporaryDir Folder;
  const QString FileName = Folder.filePath(QStringLiteral("transl.dt"));
  QFile File(FileName);
  ASSERT_TRUE(File.open(QIODevice::WriteOnly));
  File.write("2\nEnglish\nLang\nen\nxx\n"
             "Ignore changes in amount of white space in line\n"
             "Ignore changes in the amount of white space anywhere within the line, however long it is\n"
             "Different text (bkgr):\nBackground colour of the text that differs within a changed line:\n"
             "Set Defaults\nRestore every default setting\n");
  File.close();
  qputenv("APPDATA", Folder.path().toLocal8Bit());
  LoadTranslation(FileName);
  const auto ExpectWhole = [](TfrmSettings& Dialog) {
    QTest::qWait(20);
    for (QWidget* W : {static_cast<QWidget*>(Dialog.chkIgnoreWSAmount),
                       static_cast<QWidget*>(Dialog.lblColorDifferentTextInLine), static_cast<QWidget*>(Dialog.Button3)})
      EXPECT_GE(W->width(), W->sizeHint().width()) << W->objectName().toStdString();
  };
  {
    TfrmSettings Dialog;
    Dialog.show();
    ExpectWhole(Dialog);
    const int EnglishWidth = Dialog.width();
    Dialog.hide();
    SelectLanguage(1);
    Dialog.show();
    ExpectWhole(Dialog);
    EXPECT_GT(Dialog.width(), EnglishWidth);
  }
  TfrmSettings FirstShownTranslated;
  FirstShownTranslated.show();
  ExpectWhole(FirstShownTranslated);
  SelectLanguage(0);
}

TEST(SettingsDialog, EveryControlIsReachableByTabAndNamed) {
  TfrmSettings Dialog;
  Dialog.show();
  QApplication::setActiveWindow(&Dialog);
  Dialog.chkIgnoreCase->setFocus();
  QList<QWidget*> Expected;
  for (QCheckBox* Box : Dialog.findChildren<QCheckBox*>()) Expected.append(Box);
  Expected += {Dialog.btnChangeFont,        Dialog.btnColorGridFont, Dialog.btnColorAddedLines,
               Dialog.btnColorRemovedLines, Dialog.btnColorChangedLines, Dialog.btnColorDifferentTextInLine,
               Dialog.Button3,              Dialog.Button1,          Dialog.Button2};
  QList<QWidget*> Reached;
  QWidget* Current = Dialog.chkIgnoreCase;
  for (int I = 0; I < 40 && !Reached.contains(Current); ++I) {
    Reached.append(Current);
    Current = Current->nextInFocusChain();
    while (Current != Dialog.chkIgnoreCase && (Current->focusPolicy() & Qt::TabFocus) == 0)
      Current = Current->nextInFocusChain();
  }
  EXPECT_EQ(Reached, Expected);
  for (QWidget* Widget : Expected) {
    QAccessibleInterface* Accessible = QAccessible::queryAccessibleInterface(Widget);
    ASSERT_NE(Accessible, nullptr);
    EXPECT_FALSE(Accessible->text(QAccessible::Name).isEmpty()) << Widget->objectName().toStdString();
  }
}

int main(int argc, char* argv[]) {
  QTemporaryDir UserFolder;
  qputenv("APPDATA", UserFolder.path().toLocal8Bit());
  // On Windows the values are in the registry: the real user's stay aside.
  const testos::TUserValueSandbox Language(QStringLiteral("Velmarch"), QStringLiteral("CurrentLanguage"));
  const testos::TUserValueSandbox Update(QStringLiteral("Velmarch"), QStringLiteral("UpdateServer"));
  const testos::TUserValueSandbox Tika(QStringLiteral("Velmarch"), QStringLiteral("TikaServer"));
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication Application(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
