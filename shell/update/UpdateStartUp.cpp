#include "UpdateStartUp.h"

bool RunUpdateCheck(const TUpdateCheckSettings& Check, const TUpdateDownloadSettings& Download) {
  TNewVersionOffer Offer;
  if (!CheckForNewVersion(Check, Offer)) return true;
  TfrmNewVersion frmNewVersion(Offer, Download);
  frmNewVersion.exec();
  return frmNewVersion.Tag != 0;
}

bool RunUpdateCheck() {
  const TUpdateCheckSettings Check = ProgramUpdateCheckSettings();
  if (Check.Server.isEmpty()) return true;
  return RunUpdateCheck(Check, ProgramDownloadSettings(Check.Server));
}
