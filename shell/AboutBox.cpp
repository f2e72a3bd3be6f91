/*
 * Puts together the About text, translating its two labels at each call so that they follow the
 * current interface language.
 */
#include "AboutBox.h"

#include "AppInfo.h"
#include "Translate.h"

#include <QStringList>

QString AboutText() {
  const QStringList Lines = {
      ApplicationTitle(),
      Translate(QStringLiteral("Version:")) + QLatin1Char(' ') + ProgramVersion(),
      QString(),
      Translate(QStringLiteral("Website:")) + QLatin1Char(' ') + MakerWebsiteAddressWithoutScheme(),
      QString(),
  };
  // The empty last element makes the text end with a line break.
  return Lines.join(QStringLiteral("\r\n"));
}
