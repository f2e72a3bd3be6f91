#pragma once
// What writing files means on this system: its line-end convention, how a
// write past the file-size limit ends, and what a replaced file keeps.

#include <string>

namespace platform {

// True where text files end their lines with CR LF (Windows), false where
// they end them with LF.
bool NativeLineEndIsCrLf();

// Makes a write past the process's file-size limit (ulimit -f) fail with an
// error (EFBIG) instead of ending the process with SIGXFSZ, so the program
// can report it and keep its unsaved changes. Nothing to do on Windows.
void KeepRunningPastFileSizeLimit();

// The mode bits and owner of a file, so that a new file put in its place (a
// temporary file renamed over it) can be given the same. A replacement made
// by Qt keeps only the read, write and run bits of owner, group and others;
// these add the set-user-ID, set-group-ID and sticky bits and the owner.
struct FileAttributes {
  bool Known = false;  // false: no such file, or nothing to keep on this system
  unsigned Mode = 0;
  long long Owner = -1;
  long long Group = -1;
};
FileAttributes AttributesOf(const std::u16string& Path);

// Gives the file at Path the attributes recorded (nothing when none are
// known), as far as this user may: the owner and group (an ordinary user can
// give a file only another of its own groups), then the mode. What cannot be
// set stays as the replacement has it; the text is saved all the same.
void RestoreAttributes(const std::u16string& Path, const FileAttributes& Attributes);

}  // namespace platform
