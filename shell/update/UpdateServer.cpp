#include "UpdateServer.h"

#include "AppInfo.h"
#include "ServerAddressValue.h"

#ifndef VELMARCH_INSTALLER_PUBLISHER
#define VELMARCH_INSTALLER_PUBLISHER "Halvorn Software"
#endif

QString DefaultUpdateServerAddress() { return QStringLiteral("https://www.velmarch.app"); }

QUrl UpdateServerFromValue(const QString& Value) {
  QUrl Address = HttpAddressFromValue(Value);
  if (!Address.isValid() || Address.hasQuery() || Address.hasFragment()) return {};
  QString Path = Address.path();
  while (Path.endsWith(QLatin1Char('/'))) Path.chop(1);
  Address.setPath(Path);
  return Address;
}

QUrl UpdateServerAddress() {
  return UpdateServerFromValue(StoredUserValue(UpdateServerValueName).value_or(DefaultUpdateServerAddress()));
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
