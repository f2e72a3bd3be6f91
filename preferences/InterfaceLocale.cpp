#include "InterfaceLocale.h"

#include "QtTranslations.h"

#include <QDateTime>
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
    const QLocale& L = FLocale;
    const auto Long = QLocale::LongFormat;
    const auto Short = QLocale::ShortFormat;
    const auto Narrow = QLocale::NarrowFormat;
    switch (Type) {
      case LanguageId: return uint(L.language());
      case TerritoryId: return uint(L.territory());
      case ScriptId: return uint(L.script());
      case DecimalPoint: return L.decimalPoint();
      case GroupSeparator: return L.groupSeparator();
      case ZeroDigit: return L.zeroDigit();
      case NegativeSign: return L.negativeSign();
      case PositiveSign: return L.positiveSign();
      case DateFormatLong: return L.dateFormat(Long);
      case DateFormatShort: return L.dateFormat(Short);
      case TimeFormatLong: return L.timeFormat(Long);
      case TimeFormatShort: return L.timeFormat(Short);
      case DateTimeFormatLong: return L.dateTimeFormat(Long);
      case DateTimeFormatShort: return L.dateTimeFormat(Short);
      case DayNameLong: return L.dayName(In.toInt(), Long);
      case DayNameShort: return L.dayName(In.toInt(), Short);
      case DayNameNarrow: return L.dayName(In.toInt(), Narrow);
      case MonthNameLong: return L.monthName(In.toInt(), Long);
      case MonthNameShort: return L.monthName(In.toInt(), Short);
      case MonthNameNarrow: return L.monthName(In.toInt(), Narrow);
      case StandaloneDayNameLong: return L.standaloneDayName(In.toInt(), Long);
      case StandaloneDayNameShort: return L.standaloneDayName(In.toInt(), Short);
      case StandaloneDayNameNarrow: return L.standaloneDayName(In.toInt(), Narrow);
      case StandaloneMonthNameLong: return L.standaloneMonthName(In.toInt(), Long);
      case StandaloneMonthNameShort: return L.standaloneMonthName(In.toInt(), Short);
      case StandaloneMonthNameNarrow: return L.standaloneMonthName(In.toInt(), Narrow);
      case DateToStringLong: return L.toString(In.toDate(), Long);
      case DateToStringShort: return L.toString(In.toDate(), Short);
      case TimeToStringLong: return L.toString(In.toTime(), Long);
      case TimeToStringShort: return L.toString(In.toTime(), Short);
      case DateTimeToStringLong: return L.toString(In.toDateTime(), Long);
      case DateTimeToStringShort: return L.toString(In.toDateTime(), Short);
      case MeasurementSystem: return uint(L.measurementSystem());
      case AMText: return L.amText();
      case PMText: return L.pmText();
      case FirstDayOfWeek: return uint(L.firstDayOfWeek());
      case UILanguages: return L.uiLanguages();
      case NativeLanguageName: return L.nativeLanguageName();
      case NativeTerritoryName: return L.nativeTerritoryName();
      case Collation: return L.name();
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
