#include "TikaServerSetting.h"

#include "AppInfo.h"
#include "UserStringValue.h"

TTikaServer TikaServerFromValue(const QString& Value) {
  TTikaServer Server;
  const QUrl Address(Value.trimmed(), QUrl::StrictMode);
  const QString Scheme = Address.scheme().toLower();
  if (Address.isValid() && (Scheme == QLatin1String("http") || Scheme == QLatin1String("https")) &&
      !Address.host().isEmpty())
    Server.Address = Address;
  return Server;
}

TTikaServer TikaServerSetting() {
  std::u16string Stored;
  if (platform::ReadUserStringValue(ApplicationTitle().toStdU16String(), TikaServerValueName, Stored) ==
      platform::UserValueRead::Found)
    return TikaServerFromValue(QString::fromStdU16String(Stored));
  return {};
}
