#include "SettingsOptions.h"

TDiffOptions DiffOptionsOf(const TSettingsValues& V) {
  TDiffOptions Options;
  Options.IgnoreCase = V.fIgnoreCase;
  Options.IgnoreAllWhiteSpace = V.fIgnoreWhitespace;
  Options.IgnoreWsAmount = V.fIgnoreWSAmount;
  Options.IgnoreLeadingWhiteSpace = V.fIgnoreLeadingWS;
  Options.IgnoreTrailingWhiteSpace = V.fIgnoreTrailingWS;
  Options.IgnoreBlankLines = V.fIgnoreBlankLiness;
  return Options;
}

void StoreDiffOptions(const TDiffOptions& Options, TSettingsValues& V) {
  V.fIgnoreCase = Options.IgnoreCase;
  V.fIgnoreWhitespace = Options.IgnoreAllWhiteSpace;
  V.fIgnoreWSAmount = Options.IgnoreWsAmount;
  V.fIgnoreLeadingWS = Options.IgnoreLeadingWhiteSpace;
  V.fIgnoreTrailingWS = Options.IgnoreTrailingWhiteSpace;
  V.fIgnoreBlankLiness = Options.IgnoreBlankLines;
}
