#include "FileWriting.h"

namespace platform {

bool NativeLineEndIsCrLf() { return true; }

void KeepRunningPastFileSizeLimit() {}

// Qt's replacement keeps what a Windows file's attributes hold.
FileAttributes AttributesOf(const std::u16string&) { return {}; }

void RestoreAttributes(const std::u16string&, const FileAttributes&) {}

}  // namespace platform
