#pragma once
// Portable half only: opening paths longer than the system's limit.

#include <string>
#include <string_view>

namespace platform::detail {

// Opens Relative (parts joined by '/', no leading '/') below the folder open
// at From one part at a time, so no path handed to the system is longer than
// one name. From stays open; -1 on failure.
int OpenBelow(int From, std::string_view Relative, int Flags);

// Opens Path of any length: directly when it is short enough, else its
// leading part and then the rest one name at a time. -1 on failure (errno set).
int OpenAnyLength(const std::string& Path, int Flags);

}  // namespace platform::detail
