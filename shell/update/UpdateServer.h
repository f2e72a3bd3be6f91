#pragma once
// Where the update check asks for a new version, and whose signature a
// downloaded installer must carry.

#include <QString>
#include <QUrl>

// The per-user string value naming the update server's base address, kept
// beside "CurrentLanguage".
inline constexpr char16_t UpdateServerValueName[] = u"UpdateServer";

// The base address used when "UpdateServer" is absent. HTTPS, so that nobody
// on the network can forge the version page.
QString DefaultUpdateServerAddress();

// The base address a stored value names: empty (the check is off) for an
// empty value or one that is not an http or https address with a host; the
// address without a trailing slash otherwise.
QUrl UpdateServerFromValue(const QString& Value);

// Reads "UpdateServer" for the current user; the default when it is absent
// or not a string.
QUrl UpdateServerAddress();

// The address of Path ("/download/velmarch.exe") on the server Base.
QUrl UpdateServerPage(const QUrl& Base, const QString& Path);

// The name the installer's signer certificate must carry.
QString ExpectedInstallerPublisher();

// This program's version in tenths: "2.3" is 23.
int ProgramVersionNumber();
