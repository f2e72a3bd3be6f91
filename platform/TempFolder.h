#pragma once
// The current user's temporary folder.

#include <string>

namespace platform {

// GetTempPathW on Windows (TMP, TEMP, the user profile, the Windows folder),
// $TMPDIR or /tmp elsewhere. Without a trailing delimiter.
std::u16string TempFolder();

}  // namespace platform
