#pragma once
// The update step of start-up, after the translation table is loaded: in
// the background once the main window shows, or waiting before it exists.

#include "NewVersionForm.h"
#include "UpdateCheck.h"

#include <functional>

// Checks for a new version while the event loop runs, under the same rules
// and time limits; when there is one, TfrmNewVersion appears over Window
// (modal to it) as the answer comes. EndProgram is called when the program
// is to end (a mandatory update was declined, or "Update Now" was pressed).
// Nothing happens once Window is gone.
void StartUpdateCheck(QWidget* Window, const TUpdateCheckSettings& Check, const TUpdateDownloadSettings& Download,
                      std::function<void()> EndProgram);

// The same with this program's settings ("UpdateServer", the temporary
// folder, the verified start).
void StartUpdateCheck(QWidget* Window, std::function<void()> EndProgram);

// The same, started once the shown Window is first painted: setting up the
// first network request (loading its plug-ins) would otherwise come first.
void StartUpdateCheckOncePainted(QWidget* Window, std::function<void()> EndProgram);

// Checks for a new version, waiting, and when there is one shows TfrmNewVersion
// modally. False when the program is to end here (a mandatory update was
// declined, or "Update Now" was pressed); nothing has been written then.
bool RunUpdateCheck(const TUpdateCheckSettings& Check, const TUpdateDownloadSettings& Download);

// The same with this program's settings ("UpdateServer", the temporary
// folder, the verified start).
bool RunUpdateCheck();
