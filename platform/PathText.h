#pragma once
// Paths at the platform edge: UTF-16, joined with the system's delimiter.

#include <string>
#include <string_view>

namespace platform {

// '\\' on Windows, '/' elsewhere.
char16_t PathDelimiter();

// True where two names differing only in letter case name the same file, as
// on Windows; false on the file systems of Linux, which tell them apart.
bool FileNamesIgnoreCase();

// False where '"' cannot be part of a file name (Windows), so that quotes
// around a path (Explorer's "Copy as path") are not the name's.
bool FileNamesMayHoldQuotes();

// Folder and Name joined by one delimiter (none added when Folder already
// ends in one, or is empty).
std::u16string JoinPath(std::u16string_view Folder, std::u16string_view Name);

}  // namespace platform
