#pragma once
// The system's exclamation beep: a command that cannot act where it is used.

namespace platform {

// MessageBeep(MB_ICONEXCLAMATION) on Windows; elsewhere the terminal bell
// when standard error is a terminal, else nothing.
void ExclamationBeep();

}  // namespace platform
