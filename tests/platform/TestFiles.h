#pragma once
// File-system and environment helpers for the platform tests, one
// implementation per system (TestFiles_win.cpp, TestFiles_posix.cpp).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace testfiles {

// A fresh folder below the system's temporary folder, removed with all its
// content when it goes (links inside are removed, never followed).
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::u16string& Path() const { return FPath; }
  // Path joined with Relative.
  std::u16string operator/(std::u16string_view Relative) const;

 private:
  std::u16string FPath;
};

bool WriteBytes(std::u16string_view Path, std::string_view Bytes);
bool MakeFolder(std::u16string_view Path);
bool Exists(std::u16string_view Path);
bool CopyFileTo(std::u16string_view From, std::u16string_view To);

// A link at Link leading to the folder Target: a directory symbolic link, or
// a junction where symbolic links cannot be made (Windows).
bool MakeFolderLink(std::u16string_view Link, std::u16string_view Target);

// A symbolic link at Link leading to the file Target (under Wine made on the
// Unix side, as Wine cannot make one).
bool MakeFileLink(std::u16string_view Link, std::u16string_view Target);

// A chain of Depth folders Root/Part/Part/..., made and removed without
// handing the system a path longer than it takes (any depth). WriteInChain
// writes the file Name in the folder Level deep (0: Root itself);
// RemoveFolderChain removes the chain with the files in it.
bool MakeFolderChain(std::u16string_view Root, std::size_t Depth, std::u16string_view Part);
bool WriteInChain(std::u16string_view Root, std::size_t Level, std::u16string_view Part, std::u16string_view Name,
                  std::string_view Bytes);
void RemoveFolderChain(std::u16string_view Root, std::size_t Depth, std::u16string_view Part);
// The full path of the folder Level deep in such a chain, as the platform layer takes it.
std::u16string ChainPath(std::u16string_view Root, std::size_t Level, std::u16string_view Part);

// True when the tests run under Wine (never on Linux itself).
bool UnderWine();

// A file of Size bytes that takes no room (sparse where the file system can).
bool MakeLargeFile(std::u16string_view Path, std::uint64_t Size);

// The file name a hidden file gets ("." + Base elsewhere), and the marking
// that makes it hidden (Windows attributes; nothing elsewhere).
std::u16string HiddenFileName(std::u16string_view Base);
bool MarkHidden(std::u16string_view Path);
// Windows: hidden and system attributes; elsewhere no such thing (true).
bool MarkSystem(std::u16string_view Path);
// Windows: the read-only attribute; elsewhere removes the write permission.
bool MarkReadOnly(std::u16string_view Path);

bool SetLastWriteTime(std::u16string_view Path, std::int64_t UnixMilliseconds);

// The running test program.
std::u16string TestExecutablePath();

// Environment, restored when the override goes.
class EnvironmentOverride {
 public:
  // Sets Name to Value, or removes it when Unset.
  EnvironmentOverride(const char* Name, std::u16string_view Value, bool Unset = false);
  ~EnvironmentOverride();
  EnvironmentOverride(const EnvironmentOverride&) = delete;
  EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;

 private:
  std::string FName;
  bool FWasSet = false;
  std::u16string FOldValue;
};

std::u16string GetEnvironment(const char* Name);

// The variables AppDataFolder() consults, and the one that moves TempFolder().
std::vector<const char*> AppDataVariables();
const char* TempFolderVariable();

// The ANSI code page's number, and whether it has one byte per character.
unsigned AnsiCodePageNumber();
bool AnsiCodePageIsSingleByte();

// The per-user value store under a title, kept aside while a test runs and
// put back afterwards (Windows: HKCU\Software\<Title>; elsewhere an APPDATA
// pointing into a scratch folder).
class UserValueSandbox {
 public:
  UserValueSandbox(std::u16string_view Title, std::u16string_view Name);
  ~UserValueSandbox();
  UserValueSandbox(const UserValueSandbox&) = delete;
  UserValueSandbox& operator=(const UserValueSandbox&) = delete;
  // Stores a value of another type than string under the name.
  bool StoreNonString();

 private:
  struct State;
  State* FState;
};

}  // namespace testfiles
