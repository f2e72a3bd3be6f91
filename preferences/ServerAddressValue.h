#pragma once
// Server addresses kept as per-user string values beside "CurrentLanguage"
// (the update server, the Tika server).

#include <QString>
#include <QUrl>

#include <optional>

// The stored value Name for the current user; nothing when it is absent or not a string.
std::optional<QString> StoredUserValue(const char16_t* Name);

// Value as an http or https address with a host; an invalid address otherwise.
QUrl HttpAddressFromValue(const QString& Value);
