#include "UpdateCheck.h"

#include "UpdateServer.h"

#include <QEventLoop>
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

void CheckForNewVersionLater(const TUpdateCheckSettings& Settings, QObject* Context,
                             std::function<void(std::optional<TNewVersionOffer>)> Done) {
  if (Settings.Server.isEmpty()) {
    Done(std::nullopt);
    return;
  }
  const QDeadlineTimer Deadline(std::max(Settings.DeadlineMs, 0), Qt::PreciseTimer);
  auto* Network = new QNetworkAccessManager(Context);
  const auto Finish = [Network, Done = std::move(Done)](std::optional<TNewVersionOffer> Offer) {
    Network->deleteLater();
    Done(std::move(Offer));
  };
  FetchPageLater(*Network, UpdateServerPage(Settings.Server, VersionPagePath()), Settings.Http, MaxPageBytes, Deadline,
                 [=](std::optional<QByteArray> VersionPage) {
                   if (!VersionPage) return Finish(std::nullopt);
                   const QString VersionText = QString::fromUtf8(*VersionPage);
                   // Nothing newer: the release notes are not needed.
                   if (!OfferNewVersion(VersionText, QString(), Settings.CurrentVersion)) return Finish(std::nullopt);
                   FetchPageLater(*Network, UpdateServerPage(Settings.Server, ChangesPagePath()), Settings.Http,
                                  MaxPageBytes, Deadline, [=](std::optional<QByteArray> ChangesPage) {
                                    if (!ChangesPage) return Finish(std::nullopt);
                                    Finish(OfferNewVersion(VersionText, QString::fromUtf8(*ChangesPage),
                                                           Settings.CurrentVersion));
                                  });
                 });
}

bool CheckForNewVersion(const TUpdateCheckSettings& Settings, TNewVersionOffer& Offer) {
  std::optional<std::optional<TNewVersionOffer>> Answer;
  QObject Context;
  QEventLoop Wait;
  CheckForNewVersionLater(Settings, &Context, [&](std::optional<TNewVersionOffer> Found) {
    Answer = std::move(Found);
    Wait.quit();
  });
  if (!Answer) Wait.exec();
  if (!*Answer) return false;
  Offer = std::move(**Answer);
  return true;
}
