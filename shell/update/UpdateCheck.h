#pragma once
// The check at start-up: asks the update server for the latest version and
// the oldest one still allowed to run.

#include "UpdateHttp.h"
#include "VersionPages.h"

#include <QUrl>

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

// Reads the version page and the changes page. True when the dialog is to be
// shown; Offer then holds its message and whether the update is mandatory.
// Every failure (no server, a time-out, the deadline, an error status, a
// malformed version page) is silent and counts as no update.
bool CheckForNewVersion(const TUpdateCheckSettings& Settings, TNewVersionOffer& Offer);
