/*
 * Windows half of the test helpers: it makes, links, marks and deletes files and folders, and
 * changes environment and registry values for the length of a test. Text comes in as UTF-16 views
 * and goes through Wide just before a system call, and back through FromWide. Most helpers report
 * failure by returning false, so a test can stop at the step that failed. ScratchFolder,
 * EnvironmentOverride and UserValueSandbox record or create state in their constructors and undo
 * it in their destructors, so they must outlive the code that relies on them. Folder links are
 * tried in three ways, ending with a route that exists under Wine alone.
 */
#include "TestFiles.h"

#include "PathText.h"
#include "TempFolder.h"
#include "WideText_win.h"

#include <winioctl.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

namespace testfiles {

using platform::detail::FromWide;
using platform::detail::Wide;

namespace {

// Widens byte by byte with no decoding, so it suits plain ASCII names such as those of environment
// variables.
std::wstring WideName(const char* Name) { return std::wstring(Name, Name + std::strlen(Name)); }

// Removes a tree without following junctions or symbolic links: a reparse
// point is removed as the link it is.
void RemoveTree(const std::wstring& Path) {
  // The attributes are read once, before they are changed, and that copy decides below between
  // file, folder and link.
  const DWORD attributes = GetFileAttributesW(Path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  // DeleteFileW and RemoveDirectoryW refuse a read-only entry, so what MarkReadOnly set has to be
  // cleared first.
  SetFileAttributesW(Path.c_str(), attributes & ~(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    DeleteFileW(Path.c_str());
    return;
  }
  if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    WIN32_FIND_DATAW data{};
    HANDLE find = FindFirstFileW((Path + L"\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring name = data.cFileName;
        // Without this test "." would make the recursion endless and ".." would lead it out into
        // the parent folder.
        if (name != L"." && name != L"..") RemoveTree(Path + L"\\" + name);
      } while (FindNextFileW(find, &data));
      FindClose(find);
    }
  }
  // Reached for an emptied folder and for a directory link alike. For a link this removes the link
  // and leaves the target's contents in place.
  RemoveDirectoryW(Path.c_str());
}

// The mount-point (junction) form of the reparse data, as the I/O control takes it.
struct MountPointReparseBuffer {
  DWORD ReparseTag;
  WORD ReparseDataLength;
  WORD Reserved;
  WORD SubstituteNameOffset;
  WORD SubstituteNameLength;
  WORD PrintNameOffset;
  WORD PrintNameLength;
  WCHAR PathBuffer[1];
};

bool MakeJunction(const std::wstring& Link, const std::wstring& Target) {
  wchar_t full[MAX_PATH];
  // A junction stores an absolute path, so a relative target is resolved here, before anything is
  // created.
  if (!GetFullPathNameW(Target.c_str(), MAX_PATH, full, nullptr)) return false;
  const std::wstring print = full;
  const std::wstring substitute = L"\\??\\" + print;
  if (!CreateDirectoryW(Link.c_str(), nullptr)) return false;
  // Backup semantics are required to open a folder at all; the reparse flag opens the folder
  // itself instead of following a link.
  HANDLE handle = CreateFileW(Link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    RemoveDirectoryW(Link.c_str());
    return false;
  }
  const std::size_t names = (substitute.size() + 1 + print.size() + 1) * sizeof(wchar_t);
  const std::size_t total = offsetof(MountPointReparseBuffer, PathBuffer) + names;
  std::unique_ptr<BYTE[]> storage(new BYTE[total]());
  auto* buffer = reinterpret_cast<MountPointReparseBuffer*>(storage.get());
  buffer->ReparseTag = IO_REPARSE_TAG_MOUNT_POINT;
  // Counts from SubstituteNameOffset on, leaving out the 8 header bytes: 44-8 = 36 for C:\t.
  buffer->ReparseDataLength = WORD(total - offsetof(MountPointReparseBuffer, SubstituteNameOffset));
  buffer->SubstituteNameOffset = 0;
  buffer->SubstituteNameLength = WORD(substitute.size() * sizeof(wchar_t));
  // Offsets and lengths are in bytes, and the lengths leave out the terminators. For C:\t the
  // substitute name has length 16, and the print name starts at (8+1)*2 = 18 with length 8.
  buffer->PrintNameOffset = WORD((substitute.size() + 1) * sizeof(wchar_t));
  buffer->PrintNameLength = WORD(print.size() * sizeof(wchar_t));
  std::memcpy(buffer->PathBuffer, substitute.c_str(), (substitute.size() + 1) * sizeof(wchar_t));
  std::memcpy(buffer->PathBuffer + substitute.size() + 1, print.c_str(), (print.size() + 1) * sizeof(wchar_t));
  DWORD returned = 0;
  const bool ok = DeviceIoControl(handle, FSCTL_SET_REPARSE_POINT, buffer, DWORD(total), nullptr, 0, &returned, nullptr);
  CloseHandle(handle);
  // The plain folder must not stay behind: MakeFolderLink goes on to ln, which would put its link
  // inside an existing folder instead of taking the name.
  if (!ok) RemoveDirectoryW(Link.c_str());
  return ok;
}

// True for directory links alone; a link to a file lacks the directory attribute, which is why
// MakeFileLink checks for existence instead.
bool IsLink(const std::wstring& Path) {
  const DWORD attributes = GetFileAttributesW(Path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Under Wine: the Unix path of a Windows path, through Wine's own export.
std::string UnixPath(const std::wstring& Path) {
  using UnixFileName = char*(CDECL*)(LPCWSTR);
  // Looked up at run time because Windows itself does not export the function. The null result
  // there gives an empty string, which UnderWine and MakeUnixLinkUnderWine take as "not Wine".
  const auto toUnix = reinterpret_cast<UnixFileName>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (!toUnix) return {};
  char* name = toUnix(Path.c_str());
  if (!name) return {};
  std::string result = name;
  // The name was allocated on the process heap, so it is copied first and then released there.
  HeapFree(GetProcessHeap(), 0, name);
  return result;
}

bool MakeUnixLinkUnderWine(const std::wstring& Link, const std::wstring& Target) {
  const std::string link = UnixPath(Link), target = UnixPath(Target);
  if (link.empty() || target.empty()) return false;  // not Wine
  // Wine starts Unix programs too; /bin/ln makes the link.
  std::wstring command = L"ln -s \"" + std::wstring(target.begin(), target.end()) + L"\" \"" +
                         std::wstring(link.begin(), link.end()) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into its command line, hence the modifiable data(). The program is
  // given separately, so the leading "ln" is just its argument zero.
  if (!CreateProcessW(L"Z:\\bin\\ln", command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return false;
  WaitForSingleObject(process.hProcess, 10000);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  // Wine does not wait for a Unix child to end: look for the link (bounded).
  for (int i = 0; i < 3000 && GetFileAttributesW(Link.c_str()) == INVALID_FILE_ATTRIBUTES; ++i) Sleep(10);
  return GetFileAttributesW(Link.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// SetFileAttributesW replaces the whole set, so the present attributes are read and combined with
// the added ones. A path that does not exist gives false.
bool AddAttributes(std::u16string_view Path, DWORD Added) {
  const std::wstring path = Wide(Path);
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && SetFileAttributesW(path.c_str(), attributes | Added);
}

}  // namespace

ScratchFolder::ScratchFolder() {
  // Shared by all ScratchFolder objects of the process, so two that are alive together get
  // different numbers. The process id in the name keeps test programs running side by side apart.
  static LONG counter = 0;
  const std::wstring base = Wide(platform::TempFolder());
  for (int attempt = 0; attempt < 100 && FPath.empty(); ++attempt) {
    const std::wstring path = base + L"\\velmarch-platform-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(InterlockedIncrement(&counter));
    // Creation fails if the name is taken, for example by a folder left from an earlier run with
    // the same process id; the next round then tries the next number. After 100 failures FPath
    // stays empty and the destructor removes nothing.
    if (CreateDirectoryW(path.c_str(), nullptr)) FPath = FromWide(path);
  }
}

ScratchFolder::~ScratchFolder() {
  if (!FPath.empty()) RemoveTree(Wide(FPath));
}

std::u16string ScratchFolder::operator/(std::u16string_view Relative) const {
  return platform::JoinPath(FPath, Relative);
}

namespace {

// Builds the path of one level in a chain of equally named folders. Root C:\t, Level 2 and Part ab
// give \\?\C:\t\ab\ab, and Level 0 gives the root itself. The prefix lifts the MAX_PATH limit,
// which lets a chain grow longer than ordinary paths.
std::wstring ChainFolder(std::u16string_view Root, std::size_t Level, std::u16string_view Part) {
  std::wstring path = Wide(Root);
  if (path.rfind(L"\\\\?\\", 0) != 0) {
    wchar_t full[32768];
    // Behind the prefix Windows no longer resolves relative parts or forward slashes, so the path
    // is made absolute first. A result of 0 or one too long for the buffer leaves the path as
    // given.
    const DWORD n = GetFullPathNameW(path.c_str(), 32768, full, nullptr);
    if (n > 0 && n < 32768) path.assign(full, n);
    path = L"\\\\?\\" + path;
  }
  for (std::size_t i = 0; i < Level; ++i) path += L"\\" + Wide(Part);
  return path;
}

void RemoveFilesIn(const std::wstring& Folder) {
  WIN32_FIND_DATAW data{};
  HANDLE find = FindFirstFileW((Folder + L"\\*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return;
  // Names are collected first and deleted after the search is closed, so the folder does not
  // change while it is being listed.
  std::vector<std::wstring> names;
  do {
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(data.cFileName);
  } while (FindNextFileW(find, &data));
  FindClose(find);
  for (const std::wstring& name : names) DeleteFileW((Folder + L"\\" + name).c_str());
}

}  // namespace

// Root must already exist, since the loop starts at level 1 and each folder needs its parent.
// Levels already there are accepted, so a chain can be made again or deepened. After a failure the
// levels made so far remain.
bool MakeFolderChain(std::u16string_view Root, std::size_t Depth, std::u16string_view Part) {
  for (std::size_t level = 1; level <= Depth; ++level) {
    const std::wstring folder = ChainFolder(Root, level, Part);
    if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return false;
  }
  return true;
}

bool WriteInChain(std::u16string_view Root, std::size_t Level, std::u16string_view Part, std::u16string_view Name,
                  std::string_view Bytes) {
  return WriteBytes(FromWide(ChainFolder(Root, Level, Part) + L"\\" + Wide(Name)), Bytes);
}

// Works from the deepest level up because RemoveDirectoryW takes only empty folders. Files
// directly in Root are deleted too, but Root stays. RemoveTree adds no long-path prefix of its
// own, so a deep chain should be removed with this before its ScratchFolder ends.
void RemoveFolderChain(std::u16string_view Root, std::size_t Depth, std::u16string_view Part) {
  for (std::size_t level = Depth; level > 0; --level) {
    const std::wstring folder = ChainFolder(Root, level, Part);
    RemoveFilesIn(folder);
    RemoveDirectoryW(folder.c_str());
  }
  RemoveFilesIn(ChainFolder(Root, 0, Part));
}

std::u16string ChainPath(std::u16string_view Root, std::size_t Level, std::u16string_view Part) {
  return FromWide(ChainFolder(Root, Level, Part));
}

// Replaces the contents of an existing file. CREATE_ALWAYS with normal attributes is refused on a
// hidden or system file, so write first and call MarkHidden or MarkSystem afterwards.
bool WriteBytes(std::u16string_view Path, std::string_view Bytes) {
  HANDLE file = CreateFileW(Wide(Path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  // An empty view may have a null data pointer, so nothing is written and the new empty file
  // counts as success. A short write counts as failure.
  const bool ok = Bytes.empty() || (WriteFile(file, Bytes.data(), DWORD(Bytes.size()), &written, nullptr) &&
                                    written == Bytes.size());
  CloseHandle(file);
  return ok;
}

bool MakeFolder(std::u16string_view Path) { return CreateDirectoryW(Wide(Path).c_str(), nullptr) != 0; }

// Looks at the entry itself, so a link whose target is gone still exists.
bool Exists(std::u16string_view Path) { return GetFileAttributesW(Wide(Path).c_str()) != INVALID_FILE_ATTRIBUTES; }

// The final FALSE lets the copy replace an existing file.
bool CopyFileTo(std::u16string_view From, std::u16string_view To) {
  return CopyFileW(Wide(From).c_str(), Wide(To).c_str(), FALSE) != 0;
}

bool MakeFolderLink(std::u16string_view Link, std::u16string_view Target) {
  const std::wstring link = Wide(Link), target = Wide(Target);
  // Symbolic links need a privilege or developer mode; junctions need neither.
  // Wine 8 accepts neither call (the first does nothing, the second is not
  // supported) but shows a Unix symbolic link as a directory reparse point,
  // so under Wine the link is made on the Unix side.
  if (CreateSymbolicLinkW(link.c_str(), target.c_str(),
                          SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) &&
      IsLink(link))
    return true;
  // IsLink follows each attempt because a call that reports success is not enough; the next way is
  // tried unless a directory link is really there.
  if (MakeJunction(link, target) && IsLink(link)) return true;
  return MakeUnixLinkUnderWine(link, target) && IsLink(link);
}

bool MakeFileLink(std::u16string_view Link, std::u16string_view Target) {
  const std::wstring link = Wide(Link), target = Wide(Target);
  // No junction step here, because junctions can point only to folders.
  if (CreateSymbolicLinkW(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) &&
      GetFileAttributesW(link.c_str()) != INVALID_FILE_ATTRIBUTES)
    return true;
  return MakeUnixLinkUnderWine(link, target);
}

bool UnderWine() { return !UnixPath(L"C:\\").empty(); }

// The size comes from moving the file pointer and setting the end there, with no data written.
// Marking the file sparse first keeps the disk space from being used; where that is not supported
// the size is still set.
bool MakeLargeFile(std::u16string_view Path, std::uint64_t Size) {
  HANDLE file = CreateFileW(Wide(Path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD returned = 0;
  DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);  // best effort
  LARGE_INTEGER end{};
  end.QuadPart = LONGLONG(Size);
  const bool ok = SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
  CloseHandle(file);
  return ok;
}

// The name needs no change, since hiding is done by an attribute here; a test still has to call
// MarkHidden.
std::u16string HiddenFileName(std::u16string_view Base) { return std::u16string(Base); }
bool MarkHidden(std::u16string_view Path) { return AddAttributes(Path, FILE_ATTRIBUTE_HIDDEN); }
bool MarkSystem(std::u16string_view Path) { return AddAttributes(Path, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM); }
bool MarkReadOnly(std::u16string_view Path) { return AddAttributes(Path, FILE_ATTRIBUTE_READONLY); }

bool SetLastWriteTime(std::u16string_view Path, std::int64_t UnixMilliseconds) {
  // Asking only for the right to write attributes lets this work on read-only files too, and
  // backup semantics let it open folders.
  HANDLE file = CreateFileW(Wide(Path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  // FILETIME counts 100 ns steps from 1601, so milliseconds are multiplied by 10000 and the
  // distance to 1970 is added. 1000 ms gives 116444736010000000. Times before 1970 come out right
  // through unsigned wrap-around: -1 gives 116444735999990000.
  const std::uint64_t ticks = std::uint64_t(UnixMilliseconds) * 10000 + 116444736000000000ULL;
  FILETIME time{DWORD(ticks & 0xFFFFFFFF), DWORD(ticks >> 32)};
  const bool ok = SetFileTime(file, nullptr, nullptr, &time) != 0;
  CloseHandle(file);
  return ok;
}

std::u16string TestExecutablePath() {
  wchar_t buffer[MAX_PATH * 4];
  const DWORD length = GetModuleFileNameW(nullptr, buffer, DWORD(std::size(buffer)));
  return FromWide(buffer, length);
}

EnvironmentOverride::EnvironmentOverride(const char* Name, std::u16string_view Value, bool Unset) : FName(Name) {
  const std::wstring name = WideName(Name);
  FOldValue = platform::detail::EnvironmentValue(name.c_str());
  // The last error is cleared so that an older one cannot be mistaken for "not found". A variable
  // that is set but empty then counts as set and is restored as empty.
  SetLastError(ERROR_SUCCESS);
  FWasSet = GetEnvironmentVariableW(name.c_str(), nullptr, 0) != 0 || GetLastError() != ERROR_ENVVAR_NOT_FOUND;
  SetEnvironmentVariableW(name.c_str(), Unset ? nullptr : Wide(Value).c_str());
}

EnvironmentOverride::~EnvironmentOverride() {
  const std::wstring name = WideName(FName.c_str());
  // A null value deletes the variable, which brings back the state of one that was not set.
  // Overrides of the same name must end in reverse order, as local objects do.
  SetEnvironmentVariableW(name.c_str(), FWasSet ? Wide(FOldValue).c_str() : nullptr);
}

std::u16string GetEnvironment(const char* Name) { return platform::detail::EnvironmentValue(WideName(Name).c_str()); }

std::vector<const char*> AppDataVariables() { return {"APPDATA"}; }
const char* TempFolderVariable() { return "TMP"; }

unsigned AnsiCodePageNumber() { return GetACP(); }
bool AnsiCodePageIsSingleByte() {
  CPINFO info{};
  // False for code pages such as 932, where a character can take two bytes, and also when the
  // query fails.
  return GetCPInfo(CP_ACP, &info) && info.MaxCharSize == 1;
}

// What the destructor needs to put the user's registry back. Type and raw bytes are kept together
// so that a value of whatever type returns unchanged.
struct UserValueSandbox::State {
  std::wstring Key;
  std::wstring Name;
  bool KeyExisted = false;
  DWORD Type = 0;
  std::vector<BYTE> Data;
  bool ValueExisted = false;
};

UserValueSandbox::UserValueSandbox(std::u16string_view Title, std::u16string_view Name) : FState(new State) {
  FState->Key = L"Software\\" + Wide(Title);
  FState->Name = Wide(Name);
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, FState->Key.c_str(), 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
    FState->KeyExisted = true;
    DWORD size = 0;
    // The first query gives the size, the second the bytes. ValueExisted is set only after both
    // succeed, so a half-read value is not written back.
    if (RegQueryValueExW(key, FState->Name.c_str(), nullptr, &FState->Type, nullptr, &size) == ERROR_SUCCESS) {
      FState->Data.resize(size);
      if (RegQueryValueExW(key, FState->Name.c_str(), nullptr, &FState->Type, FState->Data.data(), &size) ==
          ERROR_SUCCESS)
        FState->ValueExisted = true;
    }
    // The test starts without the value, while the key and its other values stay.
    RegDeleteValueW(key, FState->Name.c_str());
    RegCloseKey(key);
  }
}

UserValueSandbox::~UserValueSandbox() {
  // Three ways back: write the saved value, delete only the value if the key was there without it,
  // or delete the key if the test brought it into being.
  if (FState->ValueExisted) {
    RegSetKeyValueW(HKEY_CURRENT_USER, FState->Key.c_str(), FState->Name.c_str(), FState->Type, FState->Data.data(),
                    DWORD(FState->Data.size()));
  } else if (FState->KeyExisted) {
    RegDeleteKeyValueW(HKEY_CURRENT_USER, FState->Key.c_str(), FState->Name.c_str());
  } else {
    RegDeleteKeyW(HKEY_CURRENT_USER, FState->Key.c_str());
  }
  delete FState;
}

bool UserValueSandbox::StoreNonString() {
  // The number itself has no meaning; what counts is that the type is REG_DWORD and not a string.
  const DWORD number = 7;
  return RegSetKeyValueW(HKEY_CURRENT_USER, FState->Key.c_str(), FState->Name.c_str(), REG_DWORD, &number,
                         sizeof number) == ERROR_SUCCESS;
}

}  // namespace testfiles
