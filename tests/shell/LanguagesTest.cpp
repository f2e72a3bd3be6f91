// Every language of the delivered table, switched to at run time in one
// window that started in Greek (for which Qt ships no translation of its
// own): each switch must look like a start in that language. The control
// table's texts, the overview strip's name, a message box's buttons, the
// file dialog's places and the locale all follow at once.
#include "DiffGrid.h"
#include "DocumentComparisonTestServer.h"
#include "MainForm.h"
#include "MenuMnemonics.h"
#include "MainFormControls.h"
#include "OverviewMap.h"
#include "QtTranslations.h"
#include "TestOs.h"
#include "Translate.h"
#include "TranslationTable.h"
#include "UserStringValue.h"
#include "WindowTestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QListView>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <type_traits>
#include <variant>

namespace {

// The delivered table read on its own, so the expected texts do not come
// from the lookup under test.
class TDeliveredTexts {
 public:
  bool Read() {
    QFile File(TranslationTableFileName());
    if (!File.open(QIODevice::ReadOnly)) return false;
    FTable = ParseTranslationTable(File.readAll());
    return FTable.has_value();
  }
  int Columns() const { return FTable->Columns; }
  QString Code(int Column) const { return FTable->Cell(Column, 1); }
  // Column's text for Source: its cell, or the source where the cell is empty.
  QString Text(int Column, const QString& Source) const {
    for (int Row = 2; Row < FTable->Rows; ++Row)
      if (FTable->Cell(0, Row) == Source) {
        const QString& Cell = FTable->Cell(Column, Row);
        return Cell.isEmpty() ? Source : Cell;
      }
    return Source;
  }
  QString Text(int Column, const char* Source) const { return Source ? Text(Column, QLatin1String(Source)) : QString(); }

 private:
  std::optional<TTranslationTable> FTable;
};

// The captions of the buttons of the next message box, which is then
// answered with its escape button. Polls a bounded number of times.
std::map<QMessageBox::StandardButton, QString> ButtonsOfNextBox(const std::function<void()>& Open) {
  std::map<QMessageBox::StandardButton, QString> Captions;
  QTimer Poll;
  int PollsLeft = 500;
  QObject::connect(&Poll, &QTimer::timeout, [&] {
    if (--PollsLeft <= 0) Poll.stop();
    auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!Box || !Box->isVisible()) return;
    for (QAbstractButton* Button : Box->buttons()) Captions[Box->standardButton(Button)] = Button->text();
    Box->done(Box->escapeButton() ? Box->standardButton(Box->escapeButton()) : QMessageBox::Ok);
    Poll.stop();
  });
  Poll.start(10);
  Open();
  return Captions;
}

// The first place in the sidebar of Qt's own file dialog: the computer.
QString FirstSidebarPlace(QFileDialog& Dialog) {
  Dialog.setOption(QFileDialog::DontUseNativeDialog);
  auto* Sidebar = Dialog.findChild<QListView*>(QStringLiteral("sidebar"));
  if (!Sidebar || !Sidebar->model() || Sidebar->model()->rowCount() == 0) return QStringLiteral("<no sidebar>");
  return Sidebar->model()->index(0, 0).data().toString();
}

class TEventCounter : public QObject {
 public:
  TEventCounter(QEvent::Type Type, int& Count) : FType(Type), FCount(Count) {}
  bool eventFilter(QObject*, QEvent* Event) override {
    if (Event->type() == FType) ++FCount;
    return false;
  }

 private:
  QEvent::Type FType;
  int& FCount;
};

class LanguagesAtRunTime : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Texts.Read());
    ASSERT_EQ(Texts.Columns(), 16);
    ASSERT_TRUE(platform::WriteUserStringValue(u"Velmarch", u"CurrentLanguage", u"el"));
    LoadTranslation(TranslationTableFileName());
    ApplyLanguageLayoutDirection();
    ASSERT_EQ(CurrentLanguageCode(), QStringLiteral("el"));
    Form = std::make_unique<TfrmMain>();
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
  }
  void TearDown() override {
    Form.reset();
    LoadTranslation(QStringLiteral("missing.dt"));
    ApplyLanguageLayoutDirection();
  }
  QAction* Entry(const QString& Code) const {
    return Form->mmLanguage->findChild<QAction*>(QStringLiteral("mmLanguage_") + Code);
  }

  // Every row of the control table shows Column's texts.
  void ExpectControlTableIn(int Column, const std::string& Where) {
    for (const TMainFormControl& Control : MainFormControls()) {
      const QString Caption = Texts.Text(Column, Control.Caption);
      const QString Hint = Texts.Text(Column, Control.Hint);
      std::visit(
          [&](auto Member) {
            auto* Created = (*Form).*Member;
            using T = std::remove_pointer_t<decltype(Created)>;
            if constexpr (std::is_same_v<T, QToolButton>) {
              EXPECT_EQ(Created->toolTip(), Hint) << Where << Control.Name;
              EXPECT_EQ(Created->accessibleName(), Hint) << Where << Control.Name;
              EXPECT_EQ(Created->text(), Control.Caption ? Caption : Hint) << Where << Control.Name;
            } else if constexpr (std::is_same_v<T, QLabel>) {
              if (Control.Caption) {
                EXPECT_EQ(Created->text(), Caption) << Where << Control.Name;
              }
            } else if constexpr (std::is_same_v<T, QMenu>) {
              if (Control.Caption) {
                EXPECT_EQ(WithoutMnemonic(Created->title()), Caption) << Where << Control.Name;
              }
            } else {
              if (Control.Caption) {
                EXPECT_EQ(WithoutMnemonic(Created->text()), Caption) << Where << Control.Name;
              }
            }
          },
          Control.Member);
    }
  }

  TDeliveredTexts Texts;
  std::unique_ptr<TfrmMain> Form;
};

TEST_F(LanguagesAtRunTime, EverySwitchLooksLikeAStartInThatLanguage) {
  if (testos::UnderWine()) GTEST_SKIP() << "under Wine the file dialog's first place is Wine's own (\"My Computer\"), not Qt's (not yet examined)";
  const int Greek = [&] {
    for (int Column = 0; Column < Texts.Columns(); ++Column)
      if (Texts.Code(Column) == QStringLiteral("el")) return Column;
    return -1;
  }();
  ASSERT_GT(Greek, 0);
  ExpectControlTableIn(Greek, "at the start in Greek: ");

  // Every switch tells the widgets, also where no Qt translation comes or goes.
  int LanguageChanges = 0;
  TEventCounter Counter(QEvent::LanguageChange, LanguageChanges);
  Form->installEventFilter(&Counter);

  // Greek to English first: neither has a Qt translation to install.
  for (int Column = 0; Column < Texts.Columns(); ++Column) {
    LanguageChanges = 0;
    const QString Code = Texts.Code(Column);
    const std::string Where = Code.toStdString() + ": ";
    QAction* LanguageEntry = Entry(Code);
    ASSERT_TRUE(LanguageEntry) << Where;
    const QPointer<QFileDialog> OldDialog = Form->dlgOpen1.Get();
    LanguageEntry->trigger();
    ASSERT_EQ(CurrentLanguageIndex(), Column) << Where;

    // At once, before the event loop runs again.
    ExpectControlTableIn(Column, Where);
    EXPECT_EQ(Form->OverviewMap->accessibleName(), Texts.Text(Column, "Overview of the differences")) << Where;
    EXPECT_EQ(Form->cmbLeft->accessibleName(), Texts.Text(Column, "Left path")) << Where;
    EXPECT_EQ(Form->cmbRight->accessibleName(), Texts.Text(Column, "Right path")) << Where;
    EXPECT_EQ(Form->lblGettingStarted->text(), Texts.Text(Column, "Select 2 Files or 2 Folders") + QLatin1Char('\n') +
                                                   Texts.Text(Column, "Then click on \"Compare\""))
        << Where;
    // The language-change event the widgets get changes none of it back.
    QApplication::processEvents();
    EXPECT_GE(LanguageChanges, 1) << Where;
    EXPECT_EQ(Form->OverviewMap->accessibleName(), Texts.Text(Column, "Overview of the differences")) << Where;

    const auto Question = ButtonsOfNextBox([&] { Form->ShowMessage(TMessageKind::Confirmation, QStringLiteral("?")); });
    ASSERT_EQ(Question.size(), 2u) << Where;
    EXPECT_EQ(Question.at(QMessageBox::Yes), Texts.Text(Column, "Yes")) << Where;
    EXPECT_EQ(Question.at(QMessageBox::Cancel), Texts.Text(Column, "Cancel")) << Where;
    const auto Note = ButtonsOfNextBox([&] { Form->ShowMessage(TMessageKind::Information, QStringLiteral("!")); });
    ASSERT_EQ(Note.size(), 1u) << Where;
    EXPECT_EQ(Note.at(QMessageBox::Ok), Texts.Text(Column, "OK")) << Where;

    // Numbers and dates in the language's own way, as a start would have them.
    const QLocale Expected(Code == QStringLiteral("en") ? QStringLiteral("en_US") : QtLocaleNameForLanguageCode(Code));
    const auto SameLanguage = [](QLocale::Language A, QLocale::Language B) {
      return A == B || (A == QLocale::C && B == QLocale::English) || (A == QLocale::English && B == QLocale::C);
    };
    EXPECT_TRUE(SameLanguage(QLocale().language(), Expected.language())) << Where << QLocale().name().toStdString();
    EXPECT_TRUE(SameLanguage(QLocale::system().language(), Expected.language()))
        << Where << QLocale::system().name().toStdString();
    EXPECT_EQ(QLocale().decimalPoint(), Expected.decimalPoint()) << Where;
    EXPECT_EQ(QLocale::system().monthName(3), Expected.monthName(3)) << Where;

    // The file dialogs are made anew, in the new language, keeping their folders.
    EXPECT_TRUE(OldDialog.isNull()) << Where;
    EXPECT_EQ(FirstSidebarPlace(*Form->dlgOpen1), QCoreApplication::translate("QFileSystemModel", "Computer")) << Where;
    EXPECT_EQ(FirstSidebarPlace(*Form->dlgopen2), QCoreApplication::translate("QFileSystemModel", "Computer")) << Where;
    if (Code == QStringLiteral("fr")) {
      EXPECT_EQ(FirstSidebarPlace(*Form->dlgOpen1), QStringLiteral("Ordinateur"));
    }
    if (Code == QStringLiteral("el") || Code == QStringLiteral("en")) {
      EXPECT_EQ(FirstSidebarPlace(*Form->dlgOpen1), QStringLiteral("Computer")) << Where;
    }
  }
  // Back to the start's language: Greek numbers again.
  Entry(QStringLiteral("el"))->trigger();
  EXPECT_EQ(QLocale().decimalPoint(), QStringLiteral(","));
  EXPECT_EQ(QLocale::system().monthName(3), QLocale(QLocale::Greek).monthName(3));
}

// A switch chosen while documents wait for the server takes effect once
// the comparison is done: the running command's worker reads the locale.
// In every language each menu title and each menu entry has an access key
// that can be typed, and no two entries of one menu (nor two titles of the
// menu bar) share one.
TEST_F(LanguagesAtRunTime, EveryMenuEntryHasItsOwnAccessKeyInEveryLanguage) {
  for (int Column = 0; Column < Texts.Columns(); ++Column) {
    const QString Code = Texts.Code(Column);
    QAction* LanguageEntry = Entry(Code);
    ASSERT_TRUE(LanguageEntry) << Code.toStdString();
    LanguageEntry->trigger();
    ASSERT_EQ(CurrentLanguageIndex(), Column);
    std::vector<std::pair<QString, QList<QAction*>>> Menus = {{QStringLiteral("menu bar"), Form->menuBar()->actions()}};
    for (QMenu* Menu : Form->findChildren<QMenu*>())
      if (!Menu->objectName().isEmpty()) Menus.emplace_back(Menu->objectName(), Menu->actions());
    for (const auto& [Name, Actions] : Menus) {
      std::map<QChar, QString> Keys;
      for (const QAction* Action : Actions) {
        if (Action->isSeparator() || Action->text().isEmpty()) continue;
        const std::string Where = Code.toStdString() + ", " + Name.toStdString() + ": " + Action->text().toStdString();
        const QChar Key = MnemonicOf(Action->text());
        ASSERT_FALSE(Key.isNull()) << Where;
        EXPECT_TRUE(Key.isLetterOrNumber()) << Where;
        const auto [At, New] = Keys.emplace(Key.toCaseFolded(), Action->text());
        EXPECT_TRUE(New) << Where << " shares its key with " << At->second.toStdString();
      }
    }
  }
}

TEST_F(LanguagesAtRunTime, ASwitchWhileACommandRunsWaitsForItsEnd) {
  QTemporaryDir Dir;
  ASSERT_TRUE(Dir.isValid());
  TStandInTika Server;
  ASSERT_TRUE(Server.Listen());
  Form->Workspace().SetTikaServer({Server.Url(), 10000});
  Server.AnswerFor = [](const QByteArray&) { return TStandInTika::After(300, TStandInTika::Text("Report\n")); };
  QStringList Paths;
  for (const char* Name : {"q1.pdf", "q2.pdf"}) {
    QFile File(Dir.filePath(QLatin1String(Name)));
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write("%PDF-1.4 ");
    Paths << File.fileName();
  }
  TMessageBoxAnswerer Answerer;
  Form->cmbLeft->setEditText(Paths[0]);
  Form->cmbRight->setEditText(Paths[1]);
  Form->btnCompare->click();
  ASSERT_TRUE(Form->Workspace().IsCommandRunning());
  const int Greek = CurrentLanguageIndex();
  Entry(QStringLiteral("de"))->trigger();
  EXPECT_EQ(CurrentLanguageIndex(), Greek);
  EXPECT_TRUE(Entry(QStringLiteral("de"))->isChecked());
  QElapsedTimer Clock;
  Clock.start();
  while (Form->Workspace().IsCommandRunning() && Clock.elapsed() < 10000) QTest::qWait(20);
  ASSERT_FALSE(Form->Workspace().IsCommandRunning());
  QTest::qWait(50);
  EXPECT_EQ(CurrentLanguageCode(), QStringLiteral("de"));
  EXPECT_EQ(WithoutMnemonic(Form->mmFile->title()), Texts.Text(CurrentLanguageIndex(), "File"));
}

// A file dialog renewed by a switch opens where the old one was and where
// the settings file says.
TEST_F(LanguagesAtRunTime, RenewedFileDialogsKeepTheirFolders) {
  QTemporaryDir Left, Right;
  ASSERT_TRUE(Left.isValid() && Right.isValid());
  Form->dlgOpen1->setDirectory(Left.path());
  Form->dlgopen2->setDirectory(Right.path());
  Form->SaveDialog1->setDirectory(Right.path());
  Entry(QStringLiteral("de"))->trigger();
  EXPECT_EQ(Form->dlgOpen1->directory().absolutePath(), QDir(Left.path()).absolutePath());
  EXPECT_EQ(Form->dlgopen2->directory().absolutePath(), QDir(Right.path()).absolutePath());
  EXPECT_EQ(Form->SaveDialog1->directory().absolutePath(), QDir(Right.path()).absolutePath());
  EXPECT_EQ(Form->SaveDialog1->acceptMode(), QFileDialog::AcceptSave);
  EXPECT_EQ(Form->dlgOpen1->fileMode(), QFileDialog::ExistingFile);
  EXPECT_EQ(Form->dlgSavePatch->defaultSuffix(), QStringLiteral("patch"));
}

}  // namespace
