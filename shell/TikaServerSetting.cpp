#include "TikaServerSetting.h"

#include "ServerAddressValue.h"

TTikaServer TikaServerFromValue(const QString& Value) {
  TTikaServer Server;
  if (const QUrl Address = HttpAddressFromValue(Value); Address.isValid()) Server.Address = Address;
  return Server;
}

TTikaServer TikaServerSetting() {
  if (const auto Stored = StoredUserValue(TikaServerValueName)) return TikaServerFromValue(*Stored);
  return {};
}
