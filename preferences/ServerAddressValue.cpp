#include "ServerAddressValue.h"

#include "AppInfo.h"
#include "UserStringValue.h"

std::optional<QString> StoredUserValue(const char16_t* Name) {
  std::u16string Stored;
  if (platform::ReadUserStringValue(ApplicationTitle().toStdU16String(), Name, Stored) !=
      platform::UserValueRead::Found)
    return std::nullopt;
  return QString::fromStdU16String(Stored);
}

QUrl HttpAddressFromValue(const QString& Value) {
  const QUrl Address(Value.trimmed(), QUrl::StrictMode);
  const QString Scheme = Address.scheme().toLower();
  if (Address.isValid() && (Scheme == QLatin1String("http") || Scheme == QLatin1String("https")) &&
      !Address.host().isEmpty())
    return Address;
  return {};
}
