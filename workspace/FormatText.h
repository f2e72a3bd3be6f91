#pragma once
// Filling a translated format text with numbers. Unlike QString::asprintf,
// fractions use the decimal separator of the default QLocale, so a user with
// a comma as separator sees "93,8".

#include <QString>

#include <concepts>
#include <cstdint>
#include <initializer_list>

// One value for a placeholder: an integer or a floating-point number.
class TFormatArg {
 public:
  template <std::integral T>
  TFormatArg(T Value) : FIsInteger(true), FInteger(static_cast<std::int64_t>(Value)) {}
  TFormatArg(double Value) : FIsInteger(false), FDouble(Value) {}

  bool IsInteger() const { return FIsInteger; }
  std::int64_t Integer() const;
  double Double() const;

 private:
  bool FIsInteger;
  std::int64_t FInteger = 0;
  double FDouble = 0.0;
};

// Writes Value with exactly Decimals digits after the separator of the default
// QLocale, halves rounded away from zero (6.25 -> "6.3"), without grouping.
QString FormatFixed(double Value, int Decimals);

// Fills the placeholders of Format in order: "%d" (decimal integer, no
// grouping), "%.Nf" (N = 0..9 digits, see FormatFixed) and "%%" (a percent
// sign). Anything else after a '%', and a placeholder without a value left,
// is kept as it stands, so a faulty translation shows rather than crashes.
QString FormatText(const QString& Format, std::initializer_list<TFormatArg> Args);

// A counted text ("%d file could not be read.‖%d files could not be read.",
// see TranslateCount) in the form for Count, filled with Count.
QString FormatCount(const QString& Forms, std::int64_t Count);
