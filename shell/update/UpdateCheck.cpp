#include "UpdateCheck.h"

#include "UpdateServer.h"

#include <QNetworkAccessManager>

#include <algorithm>

namespace {

// Far more than either page ever holds; a longer answer is not one of them.
constexpr qint64 MaxPageBytes = 1024 * 1024;

}  // namespace

TUpdateCheckSettings ProgramUpdateCheckSettings() {
  TUpdateCheckSettings Settings;
  Settings.Server = UpdateServerAddress();
  Settings.CurrentVersion = ProgramVersionNumber();
  return Settings;
}

QString VersionPagePath() { return QStringLiteral("/download/version/velmarch-version.html"); }
QString ChangesPagePath() { return QStringLiteral("/download/version/velmarch-changes.html"); }
QString InstallerPath() { return QStringLiteral("/download/velmarch.exe"); }

bool CheckForNewVersion(const TUpdateCheckSettings& Settings, TNewVersionOffer& Offer) {
  if (Settings.Server.isEmpty()) return false;
  const QDeadlineTimer Deadline(std::max(Settings.DeadlineMs, 0), Qt::PreciseTimer);
  QNetworkAccessManager Network;
  const std::optional<QByteArray> VersionPage = FetchPage(
      Network, UpdateServerPage(Settings.Server, VersionPagePath()), Settings.Http, MaxPageBytes, Deadline);
  if (!VersionPage) return false;
  const QString VersionText = QString::fromUtf8(*VersionPage);
  // Nothing newer: the release notes are not needed.
  if (!OfferNewVersion(VersionText, QString(), Settings.CurrentVersion)) return false;
  const std::optional<QByteArray> ChangesPage =
      FetchPage(Network, UpdateServerPage(Settings.Server, ChangesPagePath()), Settings.Http, MaxPageBytes, Deadline);
  if (!ChangesPage) return false;
  std::optional<TNewVersionOffer> Found = OfferNewVersion(VersionText, QString::fromUtf8(*ChangesPage), Settings.CurrentVersion);
  if (!Found) return false;
  Offer = std::move(*Found);
  return true;
}
