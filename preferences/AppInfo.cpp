#include "AppInfo.h"

#include "ProgramVersion.h"

QString ApplicationTitle() { return QStringLiteral("Velmarch"); }

QString ProgramVersion() { return QStringLiteral(VELMARCH_PROGRAM_VERSION); }

QString MakerWebsiteAddress() { return QStringLiteral("https://www.velmarch.app"); }

QString MakerWebsiteAddressWithoutScheme() {
  QString Address = MakerWebsiteAddress();
  const qsizetype SchemeEnd = Address.indexOf(QStringLiteral("://"));
  if (SchemeEnd >= 0) Address.remove(0, SchemeEnd + 3);
  return Address;
}

QString MakerWebsitePage(const QString& Path) { return MakerWebsiteAddress() + Path; }
