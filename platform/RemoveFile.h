#pragma once
// Platform-internal: deleting one file.

#include <string_view>

namespace platform::detail {

// True when no file is left at Path (deleted, or there was none).
bool RemoveFile(std::u16string_view Path);

}  // namespace platform::detail
