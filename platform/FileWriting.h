#pragma once
// What writing files means on this system: its line-end convention, and how
// a write past the file-size limit ends.

namespace platform {

// True where text files end their lines with CR LF (Windows), false where
// they end them with LF.
bool NativeLineEndIsCrLf();

// Makes a write past the process's file-size limit (ulimit -f) fail with an
// error (EFBIG) instead of ending the process with SIGXFSZ, so the program
// can report it and keep its unsaved changes. Nothing to do on Windows.
void KeepRunningPastFileSizeLimit();

}  // namespace platform
