#pragma once
// The check at start-up: asks the update server for the latest version and
// the oldest one still allowed to run.

#include "UpdateHttp.h"
#include "VersionPages.h"

#include <QUrl>

#include <functional>
#include <optional>

class QObject;

struct TUpdateCheckSettings {
  QUrl Server;  // base address; empty: no check
  TUpdateHttpOptions Http;
  int CurrentVersion = 0;
  // The whole check, both pages, ends this long after its first request,
  // whatever the server does; it then counts as failed.
  int DeadlineMs = 15000;
};

// The settings of this program: the server from "UpdateServer", this
// version, a 10 s read time-out, up to 10 redirects and 15 s for the check.
TUpdateCheckSettings ProgramUpdateCheckSettings();

// The server's paths.
QString VersionPagePath();
QString ChangesPagePath();
QString InstallerPath();

// Reads the version page and the changes page while the event loop runs, and
// calls Done once: with the offer when the dialog is to be shown (its
// message and whether the update is mandatory), else with nothing. Every
// failure (no server, a time-out, the deadline, an error status, a malformed
// version page) is silent and counts as no update. Done is not called when
// Context is destroyed first.
void CheckForNewVersionLater(const TUpdateCheckSettings& Settings, QObject* Context,
                             std::function<void(std::optional<TNewVersionOffer>)> Done);

// The same, waiting for the answer (in an event loop of its own). True when
// the dialog is to be shown; Offer then holds the offer.
bool CheckForNewVersion(const TUpdateCheckSettings& Settings, TNewVersionOffer& Offer);
