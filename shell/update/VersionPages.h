#pragma once
// The two pages of the update server and what they offer: the version page's
// first line "Latest/Minimum" (whole numbers in tenths of a version) and the
// changes page's release notes.

#include <QString>
#include <QStringList>

#include <optional>

struct TVersionLine {
  int LatestVersionNumber = 0;
  int MinimumVersionNumber = 0;
  QString DisplayVersion;  // the latest version as shown: "2.4"
};

// What the update dialog is to show.
struct TNewVersionOffer {
  QString NewVersionMessage;
  bool MustExit = false;  // the update is mandatory
};

// The number's text with a "." before its last character: "24" is "2.4",
// "100" is "10.0", "3" is ".3".
QString DisplayVersion(const QString& Number);

// The first line of the version page, split at its first "/"; nothing when
// the line has no "/", a part is not a whole number without a sign, or the
// latest version is below the minimum.
std::optional<TVersionLine> ParseVersionLine(const QString& Line);

// The page's lines, split at CR LF, LF or CR.
QStringList PageLines(const QString& Page);

// The changes page's lines without the empty ones.
QStringList ChangeLines(const QString& ChangesPage);

// The offer of the two pages to a program of version CurrentVersion: a
// mandatory update when the minimum is above it, an optional one when only
// the latest is; nothing when neither is, or the version page is empty or
// malformed.
std::optional<TNewVersionOffer> OfferNewVersion(const QString& VersionPage, const QString& ChangesPage,
                                                int CurrentVersion);
