#include "FormatText.h"

#include "Translate.h"

#include <QLocale>

#include <cmath>
#include <vector>

std::int64_t TFormatArg::Integer() const {
  if (FIsInteger) return FInteger;
  if (!std::isfinite(FDouble) || std::fabs(FDouble) >= 9.0e18) return 0;
  return std::llround(FDouble);
}

double TFormatArg::Double() const { return FIsInteger ? static_cast<double>(FInteger) : FDouble; }

QString FormatFixed(double Value, int Decimals) {
  if (Decimals < 0) Decimals = 0;
  if (Decimals > 9) Decimals = 9;
  const QLocale Locale;
  double Scale = 1.0;
  for (int I = 0; I < Decimals; ++I) Scale *= 10.0;
  const double Scaled = std::round(std::fabs(Value) * Scale);  // std::round: halves away from zero
  if (!std::isfinite(Scaled) || Scaled >= 9.0e18) {
    // Out of the range of exact integer digits: let Qt write it (still without grouping).
    QLocale Plain = Locale;
    Plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return Plain.toString(Value, 'f', Decimals);
  }
  const auto Units = static_cast<std::uint64_t>(Scaled);
  const auto Divisor = static_cast<std::uint64_t>(Scale);
  QString Result;
  if (Value < 0 && Units != 0) Result += Locale.negativeSign();
  Result += QString::number(Units / Divisor);
  if (Decimals > 0) {
    Result += Locale.decimalPoint();
    Result += QString::number(Units % Divisor).rightJustified(Decimals, QLatin1Char('0'));
  }
  return Result;
}

QString FormatText(const QString& Format, std::initializer_list<TFormatArg> Args) {
  const std::vector<TFormatArg> Values(Args);
  std::size_t Next = 0;
  QString Result;
  Result.reserve(Format.size() + 16);
  const qsizetype N = Format.size();
  qsizetype I = 0;
  while (I < N) {
    const QChar C = Format.at(I);
    if (C != QLatin1Char('%') || I + 1 >= N) {
      Result += C;
      ++I;
      continue;
    }
    const QChar P = Format.at(I + 1);
    if (P == QLatin1Char('%')) {
      Result += QLatin1Char('%');
      I += 2;
    } else if (P == QLatin1Char('d') && Next < Values.size()) {
      Result += QString::number(Values[Next++].Integer());
      I += 2;
    } else if (P == QLatin1Char('.') && I + 3 < N && Format.at(I + 2).isDigit() &&
               Format.at(I + 2).unicode() < 0x80 && Format.at(I + 3) == QLatin1Char('f') &&
               Next < Values.size()) {
      Result += FormatFixed(Values[Next++].Double(), Format.at(I + 2).unicode() - '0');
      I += 4;
    } else {
      Result += C;
      ++I;
    }
  }
  return Result;
}

QString FormatCount(const QString& Forms, std::int64_t Count) { return FormatText(TranslateCount(Forms, Count), {Count}); }
