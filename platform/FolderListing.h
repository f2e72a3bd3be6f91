#pragma once
// Recursive folder listing for the folder comparison, with sizes and
// last-write times.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct FolderFileEntry {
  std::u16string RelativePath;  // below the root, parts joined by PathDelimiter()
  std::int64_t Size = -1;       // bytes, as the directory entry records them; -1 unknown
  std::int64_t LastWriteTime = 0;  // ms since 1970-01-01 UTC; 0 unknown
};

// Every file below Root, in walk order (callers sort). Hidden, system and
// read-only files are included; folders are descended into, links to folders
// too, except a folder already being walked on the way down from Root (a
// junction or symbolic link back to an ancestor is not walked a second time).
// A link to a file is listed under its own name with the size and time of the
// file it leads to (-1 and 0 when that file is missing). Folders themselves
// are not entries. A folder that cannot be listed contributes nothing.
// FilesFound, when given, is raised by one for every entry as it is found, so
// another thread can show how far the walk has got.
std::vector<FolderFileEntry> ListFolderFiles(std::u16string_view Root,
                                             std::atomic<std::size_t>* FilesFound = nullptr);

// The size of the file at Path from its directory entry; -1 when there is no
// such file or it is a folder.
std::int64_t FileSizeOf(std::u16string_view Path);

}  // namespace platform
