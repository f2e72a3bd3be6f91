// The version rule, the changes page and the server address, without a network.
#include "UpdateServer.h"
#include "VersionPages.h"

#include <gtest/gtest.h>

namespace {

TEST(VersionPages, DisplayVersionPutsAPointBeforeTheLastDigit) {
  const std::pair<const char*, const char*> Cases[] = {{"24", "2.4"}, {"100", "10.0"}, {"3", ".3"}, {"30", "3.0"}};
  for (const auto& [Number, Shown] : Cases) EXPECT_EQ(DisplayVersion(QLatin1String(Number)), QLatin1String(Shown));
}

TEST(VersionPages, FirstLineIsSplitAtItsFirstSlash) {
  struct TCase {
    const char* Line;
    bool Valid;
    int Latest;
    int Minimum;
    const char* Shown;
  };
  const TCase Cases[] = {
      {"24/23", true, 24, 23, "2.4"},  {"100/7", true, 100, 7, "10.0"}, {"3/0", true, 3, 0, ".3"},
      {"24/23/9", false, 0, 0, ""},    {"2423", false, 0, 0, ""},       {"2a/23", false, 0, 0, ""},
      {"24/x", false, 0, 0, ""},       {"/23", false, 0, 0, ""},        {"24/", false, 0, 0, ""},
      {"", false, 0, 0, ""},           {"99999999999/1", false, 0, 0, ""},
      {" 24 / 23 ", true, 24, 23, "2.4"}, {"24/24", true, 24, 24, "2.4"},
      // Signs and a latest version below the minimum make the line invalid.
      {"+999/-5", false, 0, 0, ""},    {"+24/23", false, 0, 0, ""},     {"24/-23", false, 0, 0, ""},
      {"-24/-25", false, 0, 0, ""},    {"23/24", false, 0, 0, ""},      {"20/99", false, 0, 0, ""},
  };
  for (const TCase& Case : Cases) {
    const std::optional<TVersionLine> Line = ParseVersionLine(QLatin1String(Case.Line));
    ASSERT_EQ(Line.has_value(), Case.Valid) << Case.Line;
    if (!Case.Valid) continue;
    EXPECT_EQ(Line->LatestVersionNumber, Case.Latest) << Case.Line;
    EXPECT_EQ(Line->MinimumVersionNumber, Case.Minimum) << Case.Line;
    EXPECT_EQ(Line->DisplayVersion, QLatin1String(Case.Shown)) << Case.Line;
  }
}

TEST(VersionPages, OnlyTheFirstLineOfTheVersionPageCounts) {
  const std::optional<TNewVersionOffer> Offer =
      OfferNewVersion(QStringLiteral("24/23\r\n99/99\r\n"), QStringLiteral("Faster.\n"), 23);
  ASSERT_TRUE(Offer);
  EXPECT_FALSE(Offer->MustExit);
  EXPECT_EQ(Offer->NewVersionMessage,
            QStringLiteral("The new version 2.4 is available\r\n\r\nWhat's new:\r\nFaster.\r\n"));
}

TEST(VersionPages, EmptyLinesOfTheChangesPageAreDropped) {
  EXPECT_EQ(ChangeLines(QStringLiteral("One\r\n\r\nTwo\n\n\nThree\r\r  \n")),
            QStringList({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three"), QStringLiteral("  ")}));
  EXPECT_TRUE(ChangeLines(QString()).isEmpty());
}

TEST(UpdateServerValue, EmptyTurnsTheCheckOffAndHttpStaysPossible) {
  const std::pair<const char*, const char*> Cases[] = {
      {"https://www.velmarch.app", "https://www.velmarch.app"},
      {"http://updates.example.org/", "http://updates.example.org"},
      {"  https://intranet.example.org/velmarch//  ", "https://intranet.example.org/velmarch"},
      {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
      {"", ""},
      {"   ", ""},
      {"ftp://example.org", ""},
      {"file:///etc", ""},
      {"www.velmarch.app", ""},
      {"https://example.org/?q=1", ""},
  };
  for (const auto& [Value, Address] : Cases)
    EXPECT_EQ(UpdateServerFromValue(QLatin1String(Value)).toString(), QLatin1String(Address)) << Value;
}

TEST(UpdateServerValue, PagesAreAddedToTheBasePath) {
  EXPECT_EQ(UpdateServerPage(QUrl(QStringLiteral("https://intranet.example.org/velmarch")),
                             QStringLiteral("/download/velmarch.exe"))
                .toString(),
            QStringLiteral("https://intranet.example.org/velmarch/download/velmarch.exe"));
}

TEST(UpdateServerValue, TheProgramComparesAgainstVersion23) { EXPECT_EQ(ProgramVersionNumber(), 23); }

}  // namespace
