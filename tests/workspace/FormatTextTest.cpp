// Filling format texts: order of placeholders, rounding, decimal separator.
#include "FormatText.h"

#include "WorkspaceTestSupport.h"

#include <vector>

namespace {

struct TFormatCase {
  const char* Format;
  std::vector<TFormatArg> Args;
  const char* Point;  // with '.' as the user's decimal separator
  const char* Comma;  // with ','
};

QString Fill(const char* Format, const std::vector<TFormatArg>& Args) {
  switch (Args.size()) {
    case 0: return FormatText(QString::fromUtf8(Format), {});
    case 1: return FormatText(QString::fromUtf8(Format), {Args[0]});
    case 2: return FormatText(QString::fromUtf8(Format), {Args[0], Args[1]});
    case 3: return FormatText(QString::fromUtf8(Format), {Args[0], Args[1], Args[2]});
    default: return FormatText(QString::fromUtf8(Format), {Args[0], Args[1], Args[2], Args[3]});
  }
}

TEST(FormatText, FillsPlaceholdersInOrderWithTheUsersSeparator) {
  const std::vector<TFormatCase> Cases = {
      {"%d of %d (%.1f%%). Rest: %d.", {15, 16, 93.75, 1}, "15 of 16 (93.8%). Rest: 1.", "15 of 16 (93,8%). Rest: 1."},
      {"%.1f", {6.25}, "6.3", "6,3"},
      {"%.1f", {-6.25}, "-6.3", "-6,3"},
      {"%.1f", {100.0}, "100.0", "100,0"},
      {"%.1f", {0.0}, "0.0", "0,0"},
      {"%.1f", {0.05}, "0.1", "0,1"},
      {"%.1f", {200.0 / 3.0}, "66.7", "66,7"},
      {"%.0f", {2.5}, "3", "3"},
      {"%.2f", {1234567.125}, "1234567.13", "1234567,13"},  // no digit grouping
      {"%d", {1234567}, "1234567", "1234567"},
      {"%d", {qsizetype(-42)}, "-42", "-42"},
      {"%.1f", {7}, "7.0", "7,0"},  // an integer for a fraction placeholder
      {"100%%", {}, "100%", "100%"},
      // Placeholders without a value and unknown ones stay as typed.
      {"%d and %d", {1}, "1 and %d", "1 and %d"},
      {"%s %x %", {}, "%s %x %", "%s %x %"},
  };
  for (const TFormatCase& Case : Cases) {
    {
      const TLocaleScope Scope(PointLocale());
      EXPECT_EQ(Fill(Case.Format, Case.Args), QString::fromUtf8(Case.Point)) << Case.Format;
    }
    {
      const TLocaleScope Scope(CommaLocale());
      EXPECT_EQ(Fill(Case.Format, Case.Args), QString::fromUtf8(Case.Comma)) << Case.Format;
    }
  }
}

}  // namespace
