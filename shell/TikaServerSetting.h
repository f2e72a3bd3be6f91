#pragma once
// Where the Tika server listens: the per-user value "TikaServer" (an http or
// https address, e.g. http://127.0.0.1:9998/tika), kept beside
// "CurrentLanguage"; the local machine's port 9998 when it is absent or unusable.

#include "TikaClient.h"

inline constexpr char16_t TikaServerValueName[] = u"TikaServer";

// The server a stored value names; the default for an empty or unusable value.
TTikaServer TikaServerFromValue(const QString& Value);
// Reads "TikaServer" for the current user.
TTikaServer TikaServerSetting();
