// The check at start-up against a real HTTP server on 127.0.0.1.
#include "TestHttpServer.h"
#include "TestOs.h"
#include "UpdateCheck.h"
#include "UpdateServer.h"
#include "UserStringValue.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QSslSocket>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace {

TUpdateCheckSettings SettingsFor(const QUrl& Server) {
  TUpdateCheckSettings Settings;
  Settings.Server = Server;
  Settings.CurrentVersion = 23;
  Settings.Http.ReadTimeoutMs = 3000;
  return Settings;
}

// A server whose version page holds VersionPage and whose changes page Changes.
struct TUpdateServerFixture {
  TTestHttpServer Server;
  explicit TUpdateServerFixture(const QByteArray& VersionPage, const QByteArray& Changes = "Faster.\r\n",
                                const TTestCertificate* Certificate = nullptr)
      : Server(Certificate) {
    Server.Serve(VersionPagePath(), VersionPage);
    Server.Serve(ChangesPagePath(), Changes);
  }
};

std::optional<TNewVersionOffer> Check(const TUpdateCheckSettings& Settings) {
  TNewVersionOffer Offer;
  if (!CheckForNewVersion(Settings, Offer)) return std::nullopt;
  return Offer;
}

TEST(CheckForNewVersion, VersionPageDecidesWhetherAndHowTheDialogShows) {
  struct TCase {
    const char* Page;
    bool Shown;
    bool MustExit;
    const char* MessageStart;
  };
  const TCase Cases[] = {
      {"23/23", false, false, ""},
      {"24/23", true, false, "The new version 2.4 is available\r\n\r\nWhat's new:\r\n"},
      {"24/24", true, true,
       "This version of the software is out of date. You must download the current version 2.4 to continue using "
       "the software.\r\n\r\nWhat's new:\r\n"},
      {"30/20", true, false, "The new version 3.0 is available"},
      // A latest version below the minimum, or a sign, is a server's error:
      // the page is invalid and locks no one out.
      {"23/24", false, false, ""},
      {"20/99", false, false, ""},
      {"+999/-5", false, false, ""},
      {"+24/23", false, false, ""},
      {"24/+24", false, false, ""},
      {"-1/-2", false, false, ""},
      {"2423", false, false, ""},
      {"abc/def", false, false, ""},
      {"24/2x", false, false, ""},
      {"", false, false, ""},
      {"\r\n24/23", false, false, ""},
      {"22/10", false, false, ""},
  };
  for (const TCase& Case : Cases) {
    TUpdateServerFixture Fixture(Case.Page);
    ASSERT_TRUE(Fixture.Server.Listening());
    const std::optional<TNewVersionOffer> Offer = Check(SettingsFor(Fixture.Server.BaseUrl()));
    ASSERT_EQ(Offer.has_value(), Case.Shown) << Case.Page;
    EXPECT_EQ(Fixture.Server.RequestCount(VersionPagePath()), 1) << Case.Page;
    if (!Case.Shown) continue;
    EXPECT_EQ(Offer->MustExit, Case.MustExit) << Case.Page;
    EXPECT_TRUE(Offer->NewVersionMessage.startsWith(QLatin1String(Case.MessageStart)))
        << Case.Page << ": " << Offer->NewVersionMessage.toStdString();
  }
}

TEST(CheckForNewVersion, ReleaseNotesAreShownWithoutTheirBlankLines) {
  TUpdateServerFixture Fixture("24/23\nignored line\n", "\xef\xbb\xbf- Faster\r\n\r\n- Gr\xc3\xb6\xc3\x9f" "er\n\n\n- Safer");
  const std::optional<TNewVersionOffer> Offer = Check(SettingsFor(Fixture.Server.BaseUrl()));
  ASSERT_TRUE(Offer);
  EXPECT_EQ(Offer->NewVersionMessage, QStringLiteral("The new version 2.4 is available\r\n\r\nWhat's new:\r\n"
                                                     "- Faster\r\n- Gr\u00f6\u00dfer\r\n- Safer\r\n"));
  EXPECT_EQ(Fixture.Server.LastUserAgent(), QByteArray("Mozilla/4.0 (compatible; MyApp)"));
}

TEST(CheckForNewVersion, ARedirectIsFollowedAndARedirectLoopEnds) {
  TTestHttpServer Server;
  Server.Redirect(VersionPagePath(), QStringLiteral("/moved/version.html"));
  Server.Serve(QStringLiteral("/moved/version.html"), "24/23");
  Server.Serve(ChangesPagePath(), "Notes");
  EXPECT_TRUE(Check(SettingsFor(Server.BaseUrl())));
  EXPECT_EQ(Server.RequestCount(QStringLiteral("/moved/version.html")), 1);

  TTestHttpServer Loop;
  Loop.Redirect(VersionPagePath(), QStringLiteral("/a"));
  Loop.Redirect(QStringLiteral("/a"), QStringLiteral("/b"));
  Loop.Redirect(QStringLiteral("/b"), QStringLiteral("/a"));
  Loop.Serve(ChangesPagePath(), "Notes");
  EXPECT_FALSE(Check(SettingsFor(Loop.BaseUrl())));
  const int Requests = Loop.RequestCount(QStringLiteral("/a")) + Loop.RequestCount(QStringLiteral("/b"));
  // 10 redirects are followed; Qt may send a request again on a fresh
  // connection when the server closed the old one, so allow for those.
  EXPECT_GE(Requests, 10);
  EXPECT_LE(Requests, 22);
}

TEST(CheckForNewVersion, EveryFailureIsSilentAndCountsAsNoUpdate) {
  // An error status for either page.
  {
    TTestHttpServer Server;
    TTestResponse Error;
    Error.Status = 500;
    Error.Reason = "Internal Server Error";
    Error.Body = "24/24";
    Server.Serve(VersionPagePath(), Error);
    Server.Serve(ChangesPagePath(), "Notes");
    EXPECT_FALSE(Check(SettingsFor(Server.BaseUrl())));
  }
  {
    TTestHttpServer Server;
    Server.Serve(VersionPagePath(), "24/24");
    EXPECT_FALSE(Check(SettingsFor(Server.BaseUrl())));  // the changes page is missing (404)
    EXPECT_EQ(Server.RequestCount(ChangesPagePath()), 1);
  }
  // Nobody listens on the port.
  {
    QTcpServer Closed;
    ASSERT_TRUE(Closed.listen(QHostAddress::LocalHost, 0));
    QUrl Address(QStringLiteral("http://127.0.0.1"));
    Address.setPort(Closed.serverPort());
    Closed.close();
    EXPECT_FALSE(Check(SettingsFor(Address)));
  }
  // No server at all: the check is off.
  EXPECT_FALSE(Check(SettingsFor(QUrl())));
}

TEST(CheckForNewVersion, SilencePastTheReadTimeOutEndsTheCheck) {
  for (const char* Silent : {"/download/version/velmarch-version.html", "/download/version/velmarch-changes.html"}) {
    TUpdateServerFixture Fixture("24/24");
    TTestResponse Nothing;
    Nothing.Silent = true;
    Fixture.Server.Serve(QLatin1String(Silent), Nothing);
    TUpdateCheckSettings Settings = SettingsFor(Fixture.Server.BaseUrl());
    Settings.Http.ReadTimeoutMs = 150;
    EXPECT_FALSE(Check(Settings)) << Silent;
    EXPECT_EQ(Fixture.Server.RequestCount(QLatin1String(Silent)), 1) << Silent;
  }
}

TEST(CheckForNewVersion, ADripFedAnswerArrivesWithinTheReadTimeOut) {
  TTestHttpServer Server;
  TTestResponse Slow;
  Slow.Body = "24/23\r\n";
  Slow.PieceSize = 1;
  Slow.PieceIntervalMs = 40;
  Server.Serve(VersionPagePath(), Slow);
  Server.Serve(ChangesPagePath(), "Notes");
  TUpdateCheckSettings Settings = SettingsFor(Server.BaseUrl());
  Settings.Http.ReadTimeoutMs = 1000;  // each pause is short; the whole answer takes longer than one pause
  EXPECT_TRUE(Check(Settings));
}

// One deadline for the whole check, from its first request: a server that
// keeps every pause short but never finishes, or that spends the time over
// two pages, still ends the check then, and the check counts as failed.
TEST(CheckForNewVersion, OneDeadlineEndsTheWholeCheckWhateverTheServerDoes) {
  const auto Trickle = [](const QByteArray& Body, int IntervalMs) {
    TTestResponse Slow;
    Slow.Body = Body;
    Slow.PieceSize = 1;
    Slow.PieceIntervalMs = IntervalMs;
    return Slow;
  };
  struct TCase {
    const char* Name;
    TTestResponse Version, Changes;
  };
  const TCase Cases[] = {
      // About two minutes for the version page, one byte every 120 ms.
      {"a version page that never ends", Trickle("24/23\r\n" + QByteArray(1000, 'x'), 120), Trickle("Notes", 0)},
      // Each page alone fits in the deadline; both together do not.
      {"two pages, each in time", Trickle("24/23\r\n", 60), Trickle(QByteArray(14, 'n'), 60)},
  };
  for (const TCase& Case : Cases) {
    TTestHttpServer Server;
    Server.Serve(VersionPagePath(), Case.Version);
    Server.Serve(ChangesPagePath(), Case.Changes);
    TUpdateCheckSettings Settings = SettingsFor(Server.BaseUrl());
    Settings.DeadlineMs = 700;
    QElapsedTimer Clock;
    Clock.start();
    EXPECT_FALSE(Check(Settings)) << Case.Name;
    // Well before the answer could be complete, and not before the deadline.
    EXPECT_LT(Clock.elapsed(), 6000) << Case.Name;
    EXPECT_GE(Clock.elapsed(), 650) << Case.Name;
  }
  // With time enough, the same slow pair of pages is an update.
  TTestHttpServer Server;
  Server.Serve(VersionPagePath(), Cases[1].Version);
  Server.Serve(ChangesPagePath(), Cases[1].Changes);
  TUpdateCheckSettings Settings = SettingsFor(Server.BaseUrl());
  Settings.DeadlineMs = 10000;
  EXPECT_TRUE(Check(Settings));
}

TEST(CheckForNewVersion, OverTlsOnlyATrustedCertificateIsBelieved) {
  const TTestCertificate Certificate = MakeTestCertificate();
  if (Certificate.IsNull()) GTEST_SKIP() << "openssl could not make a test certificate";
  if (!QSslSocket::supportsSsl()) GTEST_SKIP() << "Qt has no TLS backend here";
  TUpdateServerFixture Fixture("24/24", "Notes", &Certificate);
  ASSERT_TRUE(Fixture.Server.Listening());
  ASSERT_EQ(Fixture.Server.BaseUrl().scheme(), QStringLiteral("https"));

  TUpdateCheckSettings Settings = SettingsFor(Fixture.Server.BaseUrl());
  EXPECT_FALSE(Check(Settings)) << "a certificate nobody vouches for is refused";

  Settings.Http.ExtraTrustedCertificates = {Certificate.Certificate};
  const std::optional<TNewVersionOffer> Offer = Check(Settings);
  ASSERT_TRUE(Offer);
  EXPECT_TRUE(Offer->MustExit);

  // A redirect from https to plain http is not followed.
  TTestHttpServer Plain;
  Plain.Serve(VersionPagePath(), "24/24");
  Fixture.Server.Redirect(VersionPagePath(), Plain.Url(VersionPagePath()).toString());
  EXPECT_FALSE(Check(Settings));
  EXPECT_EQ(Plain.RequestCount(VersionPagePath()), 0);
}

// The per-user value "UpdateServer", read from a private values folder (on
// Windows the registry value, kept aside while the test runs).
class UpdateServerSetting : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FFolder.isValid());
    FOldAppData = qgetenv("APPDATA");
    FHadAppData = qEnvironmentVariableIsSet("APPDATA");
    qputenv("APPDATA", FFolder.path().toLocal8Bit());
  }
  void TearDown() override {
    if (FHadAppData)
      qputenv("APPDATA", FOldAppData);
    else
      qunsetenv("APPDATA");
  }
  static void Store(const QString& Value) {
    ASSERT_TRUE(platform::WriteUserStringValue(u"Velmarch", u"UpdateServer", Value.toStdU16String()));
  }

 private:
  QTemporaryDir FFolder;
  QByteArray FOldAppData;
  bool FHadAppData = false;
  testos::TUserValueSandbox FStored{QStringLiteral("Velmarch"), QStringLiteral("UpdateServer")};
};

TEST_F(UpdateServerSetting, AbsentMeansTheMakersHttpsServer) {
  EXPECT_EQ(UpdateServerAddress().toString(), QStringLiteral("https://www.velmarch.app"));
  EXPECT_EQ(ProgramUpdateCheckSettings().Server.toString(), QStringLiteral("https://www.velmarch.app"));
  EXPECT_EQ(ProgramUpdateCheckSettings().Http.ReadTimeoutMs, 10000);
  EXPECT_EQ(ProgramUpdateCheckSettings().Http.MaxRedirects, 10);
  EXPECT_EQ(ProgramUpdateCheckSettings().DeadlineMs, 15000);
}

TEST_F(UpdateServerSetting, EmptyTurnsTheCheckOff) {
  Store(QString());
  EXPECT_TRUE(UpdateServerAddress().isEmpty());
}

TEST_F(UpdateServerSetting, APlainHttpServerIsAsked) {
  TUpdateServerFixture Fixture("24/23");
  Store(Fixture.Server.BaseUrl().toString() + QLatin1Char('/'));
  TUpdateCheckSettings Settings = ProgramUpdateCheckSettings();
  EXPECT_EQ(Settings.Server, Fixture.Server.BaseUrl());
  Settings.Http.ReadTimeoutMs = 3000;
  EXPECT_TRUE(Check(Settings));
}

}  // namespace
