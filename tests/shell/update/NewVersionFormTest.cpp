// TfrmNewVersion on the offscreen platform: its face, its result, and the
// download from a real HTTP server on 127.0.0.1.
#include "NewVersionForm.h"
#include "TestHttpServer.h"
#include "TestOs.h"
#include "Translate.h"
#include "UserStringValue.h"
#include "UpdateCheck.h"
#include "UpdateStartUp.h"
#include "WindowTestSupport.h"

#include <QAccessible>
#include <QWidget>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString FailureText = QStringLiteral("Failed to download update. Please download manually on website.");

TNewVersionOffer OptionalOffer() {
  return {QStringLiteral("The new version 2.4 is available\r\n\r\nWhat's new:\r\n- Faster\r\n"), false};
}
TNewVersionOffer MandatoryOffer() {
  return {QStringLiteral("This version of the software is out of date.\r\n"), true};
}

QString AccessibleName(QObject* Object) {
  QAccessibleInterface* Interface = QAccessible::queryAccessibleInterface(Object);
  return Interface ? Interface->text(QAccessible::Name) : QString();
}

// A download into a private folder, started by a recording verifier, the
// website "opened" by counting.
struct TDownloadFixture {
  QTemporaryDir Folder;
  TTestHttpServer Server;
  std::vector<QString> Started;
  std::vector<QByteArray> StartedBytes;
  int WebsiteOpened = 0;
  platform::InstallerStartResult Verdict{platform::InstallerStart::Started, {}};

  TUpdateDownloadSettings Settings() {
    TUpdateDownloadSettings Download;
    Download.InstallerUrl = Server.Url(InstallerPath());
    Download.TargetPath = Folder.filePath(QStringLiteral("halvorn_update.exe"));
    Download.Http.ReadTimeoutMs = 0;
    Download.StartInstaller = [this](const QString& Path) {
      Started.push_back(Path);
      QFile File(Path);
      StartedBytes.push_back(File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray());
      return Verdict;
    };
    Download.OpenWebsite = [this] { ++WebsiteOpened; };
    return Download;
  }
  QString Target() const { return Folder.filePath(QStringLiteral("halvorn_update.exe")); }
};

QByteArray InstallerBytes(int Size) {
  QByteArray Bytes(Size, '\0');
  for (int I = 0; I < Size; ++I) Bytes[I] = static_cast<char>('A' + I % 26);
  return Bytes;
}

// Shows the form, presses "Update Now" and waits (bounded) until it closed;
// the message boxes seen on the way.
std::vector<TSeenMessage> UpdateNow(TfrmNewVersion& Form) {
  TMessageBoxAnswerer Answerer;
  Form.show();
  Form.btUpdateNow->click();
  EXPECT_TRUE(WaitUntil([&] { return !Form.isVisible(); }, 10000));
  return Answerer.Seen();
}

TEST(NewVersionForm, LooksAsDesigned) {
  TfrmNewVersion Form(OptionalOffer(), {});
  Form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
  EXPECT_EQ(Form.size(), QSize(420, 189));
  EXPECT_EQ(Form.windowTitle(), QStringLiteral(" Velmarch"));
  EXPECT_EQ(Form.Tag, 1);
  EXPECT_EQ(Form.lblMessage->text(), OptionalOffer().NewVersionMessage);
  EXPECT_EQ(Form.lblMessage->textFormat(), Qt::PlainText);
  EXPECT_TRUE(Form.lblMessage->wordWrap());
  EXPECT_EQ(Form.MessageArea->size(), QSize(327, 115));
  EXPECT_FALSE(Form.ProgressBar1->isVisible());
  EXPECT_EQ(Form.ProgressBar1->size(), QSize(409, 17));
  EXPECT_EQ(Form.ProgressBar1->minimum(), 0);
  EXPECT_EQ(Form.ProgressBar1->maximum(), 100);
  EXPECT_EQ(Form.btUpdateNow->text(), QStringLiteral("Update Now"));
  EXPECT_EQ(Form.btCancel->text(), QStringLiteral("Skip"));
  // The buttons sit at the bottom right, inside the client area, side by side.
  const QRect Client = Form.rect();
  EXPECT_TRUE(Client.contains(Form.btCancel->geometry()));
  EXPECT_TRUE(Client.contains(Form.btUpdateNow->geometry()));
  EXPECT_LT(Form.btUpdateNow->geometry().right(), Form.btCancel->geometry().left());
  EXPECT_GT(Form.btCancel->geometry().right(), Client.width() - 20);
  EXPECT_GT(Form.btCancel->geometry().bottom(), Client.height() - 20);
  // Centred on the screen.
  const QPoint ScreenCentre = Form.screen()->availableGeometry().center();
  EXPECT_LE((Form.frameGeometry().center() - ScreenCentre).manhattanLength(), 4);

  TfrmNewVersion Mandatory(MandatoryOffer(), {});
  Mandatory.show();
  EXPECT_EQ(Mandatory.btCancel->text(), QStringLiteral("Exit"));

  // A picture for the reviewer, beside the main window's.
  QDir().mkpath(QStringLiteral(VELMARCH_SCREENSHOT_DIR));
  Form.grab().save(QStringLiteral(VELMARCH_SCREENSHOT_DIR "/update-dialog.png"));
}

// Under a right-to-left language the dialog is mirrored like the others:
// the icon at the right, Skip left of Update Now, the notes at the right
// (also notes written left to right), the designed sizes kept.
TEST(NewVersionForm, RightToLeftMirrorsTheDialog) {
  struct TDirectionScope {
    TDirectionScope() { QGuiApplication::setLayoutDirection(Qt::RightToLeft); }
    ~TDirectionScope() { QGuiApplication::setLayoutDirection(Qt::LeftToRight); }
  } Direction;
  TfrmNewVersion Form(OptionalOffer(), {});
  Form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
  EXPECT_EQ(Form.size(), QSize(420, 189));
  EXPECT_EQ(Form.MessageArea->size(), QSize(327, 115));
  EXPECT_GT(Form.imgUpdate->geometry().left(), Form.MessageArea->geometry().right());
  EXPECT_GT(Form.imgUpdate->geometry().right(), Form.width() - 20);
  EXPECT_LT(Form.btCancel->geometry().right(), Form.btUpdateNow->geometry().left());
  EXPECT_LT(Form.btCancel->geometry().left(), 20);
  EXPECT_TRUE(Form.rect().contains(Form.btCancel->geometry()));
  EXPECT_TRUE(Form.lblMessage->alignment() & Qt::AlignRight);
  // The first line's ink ends near the label's right edge.
  const QImage Notes = Form.lblMessage->grab().toImage();
  const QRgb Background = Notes.pixel(0, 0);
  int RightmostInk = -1;
  for (int Y = 0; Y < std::min(Notes.height(), Form.lblMessage->fontMetrics().height()); ++Y)
    for (int X = 0; X < Notes.width(); ++X)
      if (Notes.pixel(X, Y) != Background) RightmostInk = std::max(RightmostInk, X);
  EXPECT_GT(RightmostInk, Notes.width() - 20) << "the notes stand at the left";
  QDir().mkpath(QStringLiteral(VELMARCH_SCREENSHOT_DIR));
  Form.grab().save(QStringLiteral(VELMARCH_SCREENSHOT_DIR "/update-dialog-right-to-left.png"));
}

TEST(NewVersionForm, ReachableByKeyboardAndNamedForAssistiveTechnology) {
  TfrmNewVersion Form(OptionalOffer(), {});
  Form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
  QApplication::setActiveWindow(&Form);
  EXPECT_TRUE(Form.btUpdateNow->isDefault());
  EXPECT_TRUE(Form.btUpdateNow->hasFocus());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_TRUE(Form.btCancel->hasFocus());
  EXPECT_EQ(AccessibleName(Form.btUpdateNow), QStringLiteral("Update Now"));
  EXPECT_EQ(AccessibleName(Form.btCancel), QStringLiteral("Skip"));
  EXPECT_EQ(AccessibleName(Form.ProgressBar1), QStringLiteral("Download progress"));
  EXPECT_EQ(AccessibleName(Form.lblMessage), OptionalOffer().NewVersionMessage);
  // Escape closes like the frame's close box.
  QTest::keyClick(&Form, Qt::Key_Escape);
  EXPECT_FALSE(Form.isVisible());
  EXPECT_EQ(Form.Tag, 1);
}

TEST(NewVersionForm, TagFollowsTheTableOfOutcomes) {
  struct TCase {
    bool Mandatory;
    bool CloseBox;
    int Tag;
  };
  for (const TCase Case : {TCase{false, false, 1}, TCase{false, true, 1}, TCase{true, false, 0}, TCase{true, true, 0}}) {
    TfrmNewVersion Form(Case.Mandatory ? MandatoryOffer() : OptionalOffer(), {});
    Form.show();
    if (Case.CloseBox)
      Form.close();
    else
      Form.btCancel->click();
    EXPECT_FALSE(Form.isVisible());
    EXPECT_EQ(Form.Tag, Case.Tag) << Case.Mandatory << Case.CloseBox;
  }
}

TEST(NewVersionForm, LongReleaseNotesScrollInsideTheDesignedLabel) {
  TNewVersionOffer Offer = OptionalOffer();
  for (int Line = 0; Line < 60; ++Line) Offer.NewVersionMessage += QStringLiteral("- Change %1\r\n").arg(Line);
  TfrmNewVersion Form(Offer, {});
  Form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
  EXPECT_EQ(Form.size(), QSize(420, 189));
  // The scroll area lays its label out on the event loop.
  EXPECT_TRUE(WaitUntil([&] { return Form.MessageArea->verticalScrollBar()->maximum() > 0; }, 2000));
  // Tab reaches the notes after the two buttons, and Page Down scrolls them.
  QApplication::setActiveWindow(&Form);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_TRUE(Form.MessageArea->hasFocus());
  QTest::keyClick(Form.MessageArea, Qt::Key_PageDown);
  EXPECT_GT(Form.MessageArea->verticalScrollBar()->value(), 0);
}

TEST(NewVersionFormDownload, FollowsTheAnnouncedLengthAndStartsTheVerifiedInstaller) {
  TDownloadFixture Fixture;
  const QByteArray Installer = InstallerBytes(40000);
  TTestResponse Response;
  Response.Body = Installer;
  Response.PieceSize = 10000;
  Response.PieceIntervalMs = 20;
  Fixture.Server.Serve(InstallerPath(), Response);
  // An earlier download is replaced.
  {
    QFile Earlier(Fixture.Target());
    ASSERT_TRUE(Earlier.open(QIODevice::WriteOnly));
    Earlier.write(QByteArray(100000, 'x'));
  }
  TfrmNewVersion Form(OptionalOffer(), Fixture.Settings());
  std::vector<int> Positions;
  QObject::connect(Form.ProgressBar1, &QProgressBar::valueChanged, [&](int Value) { Positions.push_back(Value); });
  TMessageBoxAnswerer Answerer;
  Form.show();
  Form.btUpdateNow->click();
  EXPECT_TRUE(Form.ProgressBar1->isVisible());
  EXPECT_EQ(Form.btCancel->text(), QStringLiteral("Abort"));
  EXPECT_FALSE(Form.btUpdateNow->isEnabled());
  ASSERT_TRUE(WaitUntil([&] { return !Form.isVisible(); }, 10000));
  EXPECT_TRUE(Answerer.Seen().empty());
  EXPECT_EQ(Form.Tag, 0);
  EXPECT_EQ(Fixture.WebsiteOpened, 0);
  ASSERT_EQ(Fixture.Started.size(), 1u);
  EXPECT_EQ(Fixture.Started[0], Fixture.Target());
  EXPECT_EQ(Fixture.StartedBytes[0], Installer);
  ASSERT_FALSE(Positions.empty());
  EXPECT_TRUE(std::is_sorted(Positions.begin(), Positions.end()));
  EXPECT_EQ(Positions.back(), 100);
  EXPECT_GE(Positions.size(), 2u) << "the bar moves while the pieces arrive";
}

TEST(NewVersionFormDownload, StaysAtZeroWithoutAnAnnouncedLength) {
  for (const auto Framing : {TTestResponse::TFraming::Chunked, TTestResponse::TFraming::NoLength}) {
    TDownloadFixture Fixture;
    TTestResponse Response;
    Response.Body = InstallerBytes(30000);
    Response.Framing = Framing;
    Response.PieceSize = 7000;
    Response.PieceIntervalMs = 10;
    Fixture.Server.Serve(InstallerPath(), Response);
    TfrmNewVersion Form(OptionalOffer(), Fixture.Settings());
    int Changes = 0;
    QObject::connect(Form.ProgressBar1, &QProgressBar::valueChanged, [&] { ++Changes; });
    const std::vector<TSeenMessage> Seen = UpdateNow(Form);
    EXPECT_TRUE(Seen.empty());
    EXPECT_EQ(Changes, 0);
    EXPECT_EQ(Form.ProgressBar1->value(), 0);
    ASSERT_EQ(Fixture.StartedBytes.size(), 1u);
    EXPECT_EQ(Fixture.StartedBytes[0], Response.Body);
  }
}

TEST(NewVersionFormDownload, AbortStopsTheDownloadAndSendsTheUserToTheWebsite) {
  TDownloadFixture Fixture;
  TTestResponse Response;
  Response.Body = InstallerBytes(20000);
  Response.StallAfter = 10000;  // half of it, then silence
  Fixture.Server.Serve(InstallerPath(), Response);
  TfrmNewVersion Form(OptionalOffer(), Fixture.Settings());
  TMessageBoxAnswerer Answerer;
  Form.show();
  Form.btUpdateNow->click();
  ASSERT_TRUE(WaitUntil([&] { return Form.ProgressBar1->value() == 50; }));
  // The window keeps handling events while the download waits.
  EXPECT_TRUE(Form.isVisible());
  Form.close();  // the close box means Abort during a download
  ASSERT_TRUE(WaitUntil([&] { return !Form.isVisible(); }));
  ASSERT_EQ(Answerer.Seen().size(), 1u);
  EXPECT_EQ(Answerer.Seen()[0].Text,
            FailureText + QStringLiteral("\r\n\r\nDownload is cancelled. Please download manually."));
  EXPECT_EQ(Answerer.Seen()[0].Icon, QMessageBox::Critical);
  EXPECT_EQ(Fixture.WebsiteOpened, 1);
  EXPECT_TRUE(Fixture.Started.empty());
  EXPECT_EQ(Form.Tag, 0);
}

TEST(NewVersionFormDownload, AbortButtonWorksTheSameWay) {
  TDownloadFixture Fixture;
  TTestResponse Response;
  Response.Body = InstallerBytes(1000);
  Response.StallAfter = 0;  // headers, then nothing
  Fixture.Server.Serve(InstallerPath(), Response);
  TfrmNewVersion Form(MandatoryOffer(), Fixture.Settings());
  TMessageBoxAnswerer Answerer;
  Form.show();
  Form.btUpdateNow->click();
  ASSERT_TRUE(WaitUntil([&] { return Fixture.Server.RequestCount(InstallerPath()) == 1; }));
  Form.btCancel->click();
  ASSERT_TRUE(WaitUntil([&] { return !Form.isVisible(); }));
  ASSERT_EQ(Answerer.Seen().size(), 1u);
  EXPECT_TRUE(Answerer.Seen()[0].Text.endsWith(QStringLiteral("Download is cancelled. Please download manually.")));
  EXPECT_EQ(Form.Tag, 0);
}

TEST(NewVersionFormDownload, FailuresAreShownOnceAndOpenTheWebsite) {
  struct TCase {
    const char* Name;
    int Status;  // 0: the installer is served
    const char* Reason;
    platform::InstallerStart Verdict;
    const char* Expected;
  };
  const TCase Cases[] = {
      {"missing installer", 404, "Not Found", platform::InstallerStart::Started, "The server answered 404 Not Found."},
      {"redirect not followed", 302, "Found", platform::InstallerStart::Started, "The server answered 302 Found."},
      {"signature rejected", 0, "", platform::InstallerStart::Rejected, "Not signed by the maker."},
      {"start refused", 0, "", platform::InstallerStart::StartFailed, "Not signed by the maker."},
  };
  for (const TCase& Case : Cases) {
    TDownloadFixture Fixture;
    if (Case.Status == 302) {
      Fixture.Server.Redirect(InstallerPath(), QStringLiteral("/elsewhere.exe"));
      Fixture.Server.Serve(QStringLiteral("/elsewhere.exe"), InstallerBytes(100));
    } else if (Case.Status == 0) {
      Fixture.Server.Serve(InstallerPath(), InstallerBytes(100));
    }
    Fixture.Verdict = {Case.Verdict, u"Not signed by the maker."};
    TfrmNewVersion Form(OptionalOffer(), Fixture.Settings());
    const std::vector<TSeenMessage> Seen = UpdateNow(Form);
    ASSERT_EQ(Seen.size(), 1u) << Case.Name;
    EXPECT_TRUE(Seen[0].Text.startsWith(FailureText + QStringLiteral("\r\n\r\n"))) << Case.Name;
    EXPECT_TRUE(Seen[0].Text.contains(QLatin1String(Case.Expected))) << Case.Name << ": " << Seen[0].Text.toStdString();
    EXPECT_EQ(Fixture.WebsiteOpened, 1) << Case.Name;
    EXPECT_EQ(Form.Tag, 0) << Case.Name;
    EXPECT_EQ(Fixture.Started.size(), Case.Status == 0 ? 1u : 0u) << Case.Name;
    EXPECT_EQ(Fixture.Server.RequestCount(QStringLiteral("/elsewhere.exe")), 0) << Case.Name;
    // A failed download leaves nothing in the temporary folder (the signature
    // check deletes a rejected file itself).
    if (Case.Status != 0) {
      EXPECT_FALSE(QFile::exists(Fixture.Target())) << Case.Name;
    }
  }
}

// More than the limit is no installer of this program: stopped as soon as
// its announced length or its bytes show it, and nothing is left behind.
TEST(NewVersionFormDownload, ADownloadPastTheLimitIsStoppedAndRemoved) {
  const std::pair<const char*, TTestResponse::TFraming> Cases[] = {
      {"announced", TTestResponse::TFraming::Length},
      {"chunked", TTestResponse::TFraming::Chunked},
      {"without a length", TTestResponse::TFraming::NoLength},
  };
  for (const auto& [Name, Framing] : Cases) {
    TDownloadFixture Fixture;
    TTestResponse Response;
    Response.Body = InstallerBytes(3 * 1024 * 1024);
    Response.Framing = Framing;
    Fixture.Server.Serve(InstallerPath(), Response);
    TUpdateDownloadSettings Settings = Fixture.Settings();
    Settings.MaxInstallerBytes = 2 * 1024 * 1024;
    TfrmNewVersion Form(OptionalOffer(), std::move(Settings));
    const std::vector<TSeenMessage> Seen = UpdateNow(Form);
    ASSERT_EQ(Seen.size(), 1u) << Name;
    EXPECT_EQ(Seen[0].Text, FailureText + QStringLiteral("\r\n\r\nThe download is larger than 2 MB, more than any "
                                                         "installer of this program; it was stopped."))
        << Name;
    EXPECT_TRUE(Fixture.Started.empty()) << Name;
    EXPECT_FALSE(QFile::exists(Fixture.Target())) << Name;
    EXPECT_EQ(Fixture.WebsiteOpened, 1) << Name;
  }
}

TEST(NewVersionFormDownload, WithoutASignatureCheckTheInstallerIsDeletedNotStarted) {
  // The program's own check of the unsigned installer: WinVerifyTrust on
  // Windows (under Wine too), which finds no signature; elsewhere no
  // signature can be verified at all.
  const QString Reason = testos::IsWindows() ? QStringLiteral("The downloaded file carries no valid digital signature.")
                                             : QStringLiteral("Digital signatures cannot be verified on this system.");
  TDownloadFixture Fixture;
  Fixture.Server.Serve(InstallerPath(), InstallerBytes(500));
  TUpdateDownloadSettings Download = ProgramDownloadSettings(Fixture.Server.BaseUrl());
  Download.TargetPath = Fixture.Target();
  int WebsiteOpened = 0;
  Download.OpenWebsite = [&] { ++WebsiteOpened; };
  TfrmNewVersion Form(OptionalOffer(), Download);
  const std::vector<TSeenMessage> Seen = UpdateNow(Form);
  ASSERT_EQ(Seen.size(), 1u);
  EXPECT_EQ(Seen[0].Text, FailureText + QStringLiteral("\r\n\r\n") + Reason +
                             QStringLiteral(" The downloaded file was deleted and not started."))
      << Seen[0].Text.toStdString();
  EXPECT_FALSE(QFile::exists(Fixture.Target()));
  EXPECT_EQ(WebsiteOpened, 1);
  EXPECT_EQ(Form.Tag, 0);
}

TEST(NewVersionFormDownload, ProgramDownloadGoesToTheTemporaryFolder) {
  const TUpdateDownloadSettings Download = ProgramDownloadSettings(QUrl(QStringLiteral("https://www.velmarch.app")));
  EXPECT_EQ(Download.InstallerUrl.toString(), QStringLiteral("https://www.velmarch.app/download/velmarch.exe"));
  EXPECT_TRUE(Download.TargetPath.endsWith(QStringLiteral("/halvorn_update.exe")));
  EXPECT_EQ(Download.Http.ReadTimeoutMs, 0);
  EXPECT_TRUE(Download.StartInstaller);
}

// Presses the button of the update dialog once it is shown modally.
class TDialogAnswerer : public QObject {
 public:
  explicit TDialogAnswerer(bool PressUpdateNow) : FPressUpdateNow(PressUpdateNow) {
    FTimer.setInterval(5);
    connect(&FTimer, &QTimer::timeout, this, [this] {
      auto* Form = qobject_cast<TfrmNewVersion*>(QApplication::activeModalWidget());
      if (--FPollsLeft <= 0) {
        FTimer.stop();
        if (QWidget* Modal = QApplication::activeModalWidget()) Modal->close();
        return;
      }
      if (!Form || !Form->isVisible()) return;
      FTimer.stop();
      Shown = true;
      Caption = Form->btCancel->text();
      (FPressUpdateNow ? Form->btUpdateNow : Form->btCancel)->click();
    });
    FTimer.start();
  }
  bool Shown = false;
  QString Caption;

 private:
  QTimer FTimer;
  bool FPressUpdateNow;
  int FPollsLeft = 2000;
};

// The fixture's server offers VersionPage, release notes and an installer;
// the check asks it as version 2.3.
TUpdateCheckSettings ServeUpdate(TDownloadFixture& Fixture, const char* VersionPage) {
  Fixture.Server.Serve(VersionPagePath(), QByteArray(VersionPage));
  Fixture.Server.Serve(ChangesPagePath(), "Notes");
  Fixture.Server.Serve(InstallerPath(), InstallerBytes(100));
  TUpdateCheckSettings Check;
  Check.Server = Fixture.Server.BaseUrl();
  Check.CurrentVersion = 23;
  Check.Http.ReadTimeoutMs = 3000;
  return Check;
}

TEST(UpdateStartUp, SkipGoesOnExitAndUpdateNowEndTheProgram) {
  struct TCase {
    const char* VersionPage;
    bool PressUpdateNow;
    bool Shown;
    const char* Caption;
    bool GoesOn;
  };
  const TCase Cases[] = {
      {"23/23", false, false, "", true},    {"24/23", false, true, "Skip", true},
      {"24/24", false, true, "Exit", false}, {"24/23", true, true, "Skip", false},
  };
  for (const TCase& Case : Cases) {
    TDownloadFixture Fixture;
    const TUpdateCheckSettings Check = ServeUpdate(Fixture, Case.VersionPage);
    TDialogAnswerer Answerer(Case.PressUpdateNow);
    EXPECT_EQ(RunUpdateCheck(Check, Fixture.Settings()), Case.GoesOn) << Case.VersionPage;
    EXPECT_EQ(Answerer.Shown, Case.Shown) << Case.VersionPage;
    EXPECT_EQ(Answerer.Caption, QLatin1String(Case.Caption)) << Case.VersionPage;
    EXPECT_EQ(Fixture.Started.size(), Case.PressUpdateNow ? 1u : 0u) << Case.VersionPage;
  }
}

TEST(UpdateStartUp, TheDialogSpeaksTheUsersLanguage) {
  QTemporaryDir Folder;
  ASSERT_TRUE(Folder.isValid());
  const QByteArray OldAppData = qgetenv("APPDATA");
  const bool HadAppData = qEnvironmentVariableIsSet("APPDATA");
  qputenv("APPDATA", Folder.path().toLocal8Bit());
  ASSERT_TRUE(platform::WriteUserStringValue(u"Velmarch", u"CurrentLanguage", u"de"));
  const QString Table = Folder.filePath(QStringLiteral("transl.dt"));
  {
    QFile File(Table);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write("2\nEnglish\nDeutsch\nen\nde\n"
               "The new version %s is available\nDie neue Version %s ist verf\xC3\xBCgbar\n"
               "What's new:\nNeuigkeiten:\nSkip\n\xC3\x9C" "berspringen\nUpdate Now\nJetzt aktualisieren\n");
  }
  LoadTranslation(Table);

  TDownloadFixture Fixture;
  Fixture.Server.Serve(VersionPagePath(), "24/23");
  Fixture.Server.Serve(ChangesPagePath(), "- Schneller");
  TUpdateCheckSettings Check;
  Check.Server = Fixture.Server.BaseUrl();
  Check.CurrentVersion = 23;
  Check.Http.ReadTimeoutMs = 3000;
  QString Message;
  QString UpdateNowCaption;
  QTimer Look;
  Look.setInterval(5);
  int PollsLeft = 2000;
  QObject::connect(&Look, &QTimer::timeout, [&] {
    auto* Form = qobject_cast<TfrmNewVersion*>(QApplication::activeModalWidget());
    if (--PollsLeft <= 0 && Form) Form->close();
    if (!Form || !Form->isVisible()) return;
    Look.stop();
    Message = Form->lblMessage->text();
    UpdateNowCaption = Form->btUpdateNow->text();
    Form->btCancel->click();
  });
  Look.start();
  const bool GoesOn = RunUpdateCheck(Check, Fixture.Settings());

  LoadTranslation(Folder.filePath(QStringLiteral("missing.dt")));
  if (HadAppData)
    qputenv("APPDATA", OldAppData);
  else
    qunsetenv("APPDATA");

  EXPECT_TRUE(GoesOn) << "\u00dcberspringen is Skip";
  EXPECT_EQ(Message, QStringLiteral("Die neue Version 2.4 ist verf\u00fcgbar\r\n\r\nNeuigkeiten:\r\n- Schneller\r\n"));
  EXPECT_EQ(UpdateNowCaption, QStringLiteral("Jetzt aktualisieren"));
}

// The check after the window shows: the call returns before the server is
// even asked, the window stays usable while a server that accepts and never
// answers is waited for, and nothing appears when the deadline ends the wait.
TEST(UpdateStartUp, TheBackgroundCheckLeavesTheWindowFreeWhileTheServerIsSilent) {
  TDownloadFixture Fixture;
  TTestResponse Silent;
  Silent.Silent = true;
  Fixture.Server.Serve(VersionPagePath(), Silent);
  TUpdateCheckSettings Check;
  Check.Server = Fixture.Server.BaseUrl();
  Check.CurrentVersion = 23;
  Check.DeadlineMs = 500;
  QWidget Window;
  Window.show();
  bool Ended = false;
  bool CheckDone = false;
  StartUpdateCheck(&Window, Check, Fixture.Settings(), [&] { Ended = true; });
  // The blocking check sent its request and waited before returning.
  EXPECT_EQ(Fixture.Server.RequestCount(VersionPagePath()), 0);
  EXPECT_TRUE(WaitUntil([&] { return Fixture.Server.RequestCount(VersionPagePath()) == 1; }));
  QObject Context;
  CheckForNewVersionLater(Check, &Context, [&](std::optional<TNewVersionOffer> Offer) {
    EXPECT_FALSE(Offer.has_value());
    CheckDone = true;
  });
  EXPECT_TRUE(WaitUntil([&] { return CheckDone; }, 10000));
  QTest::qWait(100);
  EXPECT_TRUE(Window.isVisible());
  EXPECT_TRUE(Window.findChildren<TfrmNewVersion*>().isEmpty());
  EXPECT_FALSE(Ended);
}

// When the answer comes, the dialog appears over the window, modal to it;
// Skip goes on, Exit of a mandatory update and "Update Now" end the program.
TEST(UpdateStartUp, TheBackgroundCheckShowsItsDialogWhenTheAnswerComes) {
  struct TCase {
    const char* VersionPage;
    bool PressUpdateNow;
    bool Shown;
    bool Ends;
  };
  const TCase Cases[] = {
      {"23/23", false, false, false},
      {"24/23", false, true, false},
      {"24/24", false, true, true},
      {"24/23", true, true, true},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.VersionPage);
    TDownloadFixture Fixture;
    const TUpdateCheckSettings Check = ServeUpdate(Fixture, Case.VersionPage);
    QWidget Window;
    Window.show();
    bool Ended = false;
    StartUpdateCheck(&Window, Check, Fixture.Settings(), [&] { Ended = true; });
    EXPECT_TRUE(Window.findChildren<TfrmNewVersion*>().isEmpty());
    const auto Dialog = [&] {
      const auto Found = Window.findChildren<TfrmNewVersion*>();
      return Found.isEmpty() || !Found.first()->isVisible() ? nullptr : Found.first();
    };
    if (!Case.Shown) {
      // The check is over once the version page was read and held nothing newer.
      EXPECT_TRUE(WaitUntil([&] { return Fixture.Server.RequestCount(VersionPagePath()) == 1; }));
      QTest::qWait(100);
      EXPECT_EQ(Dialog(), nullptr);
      EXPECT_FALSE(Ended);
      continue;
    }
    ASSERT_TRUE(WaitUntil([&] { return Dialog() != nullptr; }, 10000));
    TfrmNewVersion* Form = Dialog();
    EXPECT_EQ(Form->windowModality(), Qt::WindowModal);
    (Case.PressUpdateNow ? Form->btUpdateNow : Form->btCancel)->click();
    EXPECT_TRUE(WaitUntil([&] { return Dialog() == nullptr; }, 10000));
    if (Case.Ends) {
      EXPECT_TRUE(WaitUntil([&] { return Ended; }, 10000));
    } else {
      QTest::qWait(50);
      EXPECT_FALSE(Ended);
    }
    EXPECT_EQ(Fixture.Started.size(), Case.PressUpdateNow ? 1u : 0u);
  }
}

}  // namespace
