#pragma once
// The update step of start-up, after the translation table is loaded and
// before the main window exists.

#include "NewVersionForm.h"
#include "UpdateCheck.h"

// Checks for a new version and, when there is one, shows TfrmNewVersion
// modally. False when the program is to end here (a mandatory update was
// declined, or "Update Now" was pressed); nothing has been written then.
bool RunUpdateCheck(const TUpdateCheckSettings& Check, const TUpdateDownloadSettings& Download);

// The same with this program's settings ("UpdateServer", the temporary
// folder, the verified start).
bool RunUpdateCheck();
