#pragma once
// Folder listing for the folder comparison, with sizes and last-write times,
// and the byte-for-byte comparison of two files' contents.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class FolderEntryKind : std::uint8_t {
  File,              // anything that is not a folder: a file, a link to one, a device, a pipe
  Folder,            // a folder that was listed (its own files follow as entries)
  UnreadableFolder,  // a folder that could not be opened or listed: its files are missing
  FolderLink,        // a link to (or a second way into) a folder listed elsewhere in the tree
};

// What a File entry is (a link counts as what it leads to).
enum class FileType : std::uint8_t {
  Unknown,  // it could not be looked at, or a link leads nowhere
  Regular,
  Pipe,    // a named pipe (FIFO)
  Device,  // a character or block device
  Socket,
};

struct FolderFileEntry {
  // Below the root, parts joined by PathDelimiter(). Names are kept exactly:
  // on Linux a byte that is not valid UTF-8 becomes U+DC80 + its value (so
  // it can be opened again, see VisibleFileName), on Windows a name is its
  // UTF-16 as the file system holds it, unpaired surrogates included.
  std::u16string RelativePath;
  FolderEntryKind Kind = FolderEntryKind::File;
  std::int64_t Size = -1;          // bytes, as the directory entry records them; -1 unknown
  std::int64_t LastWriteTime = 0;  // ms since 1970-01-01 UTC; 0 unknown
  bool Regular = false;            // a regular file (or a link to one): its contents can be read
  FileType Type = FileType::Unknown;
  std::uint64_t DeviceNumber = 0;  // Device: which device it is (two entries for one device are equal)
  // FolderLink: where that folder's files are listed (its relative path, empty for the root).
  std::u16string ListedAs;
};

struct FolderListing {
  std::vector<FolderFileEntry> Entries;  // in walk order (callers sort)
  std::size_t Excluded = 0;              // entries the filter left out (an excluded folder counts once)
  std::size_t UnreadableFolders = 0;     // the root included
  bool RootUnreadable = false;
  bool Cancelled = false;  // stopped early: Entries is incomplete
};

// Every file below Root, and every folder below it as a Folder entry.
// Hidden, system and read-only files are included; folders are descended
// into without recursion, with a bounded number of folders open at any
// depth. Each real folder is listed once (by device and inode, or volume and
// file ID on Windows): real folders first, then the
// links to folders in name order; a link (or a second way) into a folder
// already listed becomes one FolderLink entry. A link to a file is listed
// under its own name with the size and time of the file it leads to (-1 and
// 0 when that file is missing). A folder that cannot be listed is an
// UnreadableFolder entry and is counted. FilesFound, when given, is raised
// by one for every file as it is found; Cancelled, when given and set, ends
// the walk soon.
//
// Exclude, when given, is asked about every entry (its relative path, and
// whether it is a folder or a link to one): an entry it excludes is left
// out, and an excluded folder is not walked at all. It is called on the
// walking thread.
using FolderEntryFilter = std::function<bool(std::u16string_view Relative, bool Folder)>;
FolderListing ListFolderFiles(std::u16string_view Root, std::atomic<std::size_t>* FilesFound = nullptr,
                              const std::atomic<bool>* Cancelled = nullptr, const FolderEntryFilter* Exclude = nullptr);

// The size of the file at Path from its directory entry; -1 when there is no
// such file or it is a folder.
std::int64_t FileSizeOf(std::u16string_view Path);

// A name as ListFolderFiles gives it, for showing: each byte that was not
// valid UTF-8 (Linux) or each unpaired surrogate (Windows) is written out as
// "\xE9" ("\xD800" for a surrogate).
std::u16string VisibleFileName(std::u16string_view Name);

enum class FileContents : std::uint8_t { Same, Different, LeftUnreadable, RightUnreadable, BothUnreadable, Cancelled };

// Reads two regular files side by side and tells whether their bytes are the
// same; when the left one cannot be opened, the right one is tried as
// well, so that each side's failure is known. Paths are full paths built from ListFolderFiles names (any length).
FileContents CompareFileContents(std::u16string_view LeftPath, std::u16string_view RightPath,
                                 const std::atomic<bool>* Cancelled = nullptr);

}  // namespace platform
