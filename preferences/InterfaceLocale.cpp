#include "InterfaceLocale.h"

#include "QtTranslations.h"

#include <QLocale>
#include <QVariant>
#include <private/qlocale_p.h>

#include <memory>

namespace {

// Stands in for the system's locale while another language is chosen: Qt
// takes every format and name of the system locale from this locale's data.
class TChosenSystemLocale : public QSystemLocale {
 public:
  explicit TChosenSystemLocale(const QLocale& Locale) : FLocale(Locale) {}

  QVariant query(QueryType Type, QVariant In) const override {
    Q_UNUSED(In);
    switch (Type) {
      case LanguageId:
        return uint(FLocale.language());
      case TerritoryId:
        return uint(FLocale.territory());
      case ScriptId:
        return uint(FLocale.script());
      case UILanguages:
        return FLocale.uiLanguages();
      default:
        // No answer: Qt uses the data of fallbackLocale().
        return {};
    }
  }

  QLocale fallbackLocale() const override { return FLocale; }

 private:
  QLocale FLocale;
};

std::unique_ptr<TChosenSystemLocale> Installed;

// The system's own locale: the stand-in is removed first.
QLocale OwnSystemLocale() {
  Installed.reset();
  return QLocale::system();
}

}  // namespace

void ApplyInterfaceLocale(const QString& Code) {
  const QLocale Own = OwnSystemLocale();
  const QString Name = QtLocaleNameForLanguageCode(Code);
  const bool English = Code.compare(QLatin1String("en"), Qt::CaseInsensitive) == 0;
  if (Name.isEmpty() && !English) {
    QLocale::setDefault(Own);
    return;
  }
  const QLocale Chosen = English ? QLocale(QLocale::English, QLocale::UnitedStates) : QLocale(Name);
  // Qt's C locale (no locale set) writes as English does.
  const QLocale::Language OwnLanguage = Own.language() == QLocale::C ? QLocale::English : Own.language();
  if (OwnLanguage == Chosen.language()) {
    QLocale::setDefault(Own);
    return;
  }
  Installed = std::make_unique<TChosenSystemLocale>(Chosen);
  QLocale::setDefault(Chosen);
}
