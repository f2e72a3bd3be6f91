#include "UpdateServer.h"

#include "AppInfo.h"
#include "UserStringValue.h"

#ifndef VELMARCH_INSTALLER_PUBLISHER
#define VELMARCH_INSTALLER_PUBLISHER "Halvorn Software"
#endif

QString DefaultUpdateServerAddress() { return QStringLiteral("https://www.velmarch.app"); }

QUrl UpdateServerFromValue(const QString& Value) {
  const QString Trimmed = Value.trimmed();
  if (Trimmed.isEmpty()) return {};
  QUrl Address(Trimmed, QUrl::StrictMode);
  const QString Scheme = Address.scheme().toLower();
  if (!Address.isValid() || (Scheme != QLatin1String("http") && Scheme != QLatin1String("https")) ||
      Address.host().isEmpty() || Address.hasQuery() || Address.hasFragment())
    return {};
  QString Path = Address.path();
  while (Path.endsWith(QLatin1Char('/'))) Path.chop(1);
  Address.setPath(Path);
  return Address;
}

QUrl UpdateServerAddress() {
  std::u16string Stored;
  if (platform::ReadUserStringValue(ApplicationTitle().toStdU16String(), UpdateServerValueName, Stored) ==
      platform::UserValueRead::Found)
    return UpdateServerFromValue(QString::fromStdU16String(Stored));
  return UpdateServerFromValue(DefaultUpdateServerAddress());
}

QUrl UpdateServerPage(const QUrl& Base, const QString& Path) {
  QUrl Page = Base;
  Page.setPath(Base.path() + Path);
  return Page;
}

QString ExpectedInstallerPublisher() { return QStringLiteral(VELMARCH_INSTALLER_PUBLISHER); }

int ProgramVersionNumber() {
  QString Digits = ProgramVersion();
  Digits.remove(QLatin1Char('.'));
  return Digits.toInt();
}
