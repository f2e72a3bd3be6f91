#include "TestOs.h"

#include <cstdio>
#include <cstdlib>

#include <winsock2.h>
#include <windows.h>
#include <psapi.h>

#include <string>

namespace testos {

int RunWithFileSizeLimit(long long, const std::function<int()>&) { return -1; }

QString FileTooLargeReason() { return {}; }

int RunAsOrdinaryUser(const std::function<int()>&) { return -1; }

const char* NoOrdinaryUserReason() { return "a read-only attribute does not keep new files out of a Windows folder"; }

bool LimitFileSizeOfChild(QProcess&, long long) { return false; }

bool SetModeAndOwner(const QString&, unsigned, long long, long long) { return false; }

std::optional<bool> IgnoresFileSizeSignal(qint64) { return std::nullopt; }

const char* NoFileSizeLimitReason() { return "Windows has no per-process limit on file sizes to stand in for a full disk"; }

TLockedFile::TLockedFile(const QString& FileName) {
  // Sharing nothing: every other open of the file fails with a sharing violation.
  const HANDLE Handle = CreateFileW(reinterpret_cast<const wchar_t*>(FileName.utf16()), GENERIC_READ, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (Handle == INVALID_HANDLE_VALUE)
    FFailure = QStringLiteral("CreateFileW failed with error %1").arg(GetLastError());
  else
    FHandle = Handle;
}

TLockedFile::~TLockedFile() {
  if (FHandle) CloseHandle(static_cast<HANDLE>(FHandle));
}

int RunInChildProcess(const std::function<int()>&) { return -1; }

bool LimitAddressSpaceGrowth(long long) { return false; }

const char* NoAddressSpaceLimitReason() { return "Windows has no fork to run a limited child in"; }

long long PeakResidentKiB() {
  PROCESS_MEMORY_COUNTERS Counters{};
  Counters.cb = sizeof Counters;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &Counters, sizeof Counters)) return 0;
  return static_cast<long long>(Counters.PeakWorkingSetSize / 1024);
}

QString MakeFifo(const QString&) { return QStringLiteral("Windows has no named pipes in folders"); }

QString MakeSocket(const QString&) { return QStringLiteral("Windows has no sockets in folders"); }

QString MakeDeepFile(const QString&, int, const QString&, const QByteArray&, QString& Failure) {
  // Wine hands every path whole to Linux, which takes at most 4,096 bytes.
  Failure = QStringLiteral("the tree far deeper than the path limit is made on Linux only");
  return {};
}

void RemoveDeepTree(const QString&, int, const QString&) {}

void ResetOnClose(qintptr Socket) {
  linger Abrupt = {1, 0};
  setsockopt(SOCKET(Socket), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&Abrupt), sizeof Abrupt);
}

QString MakeSymbolicLink(const QString& Target, const QString& Link) {
  // libstdc++'s std::filesystem has no symbolic links on Windows. Wine's
  // CreateSymbolicLinkW reports success, yet its file functions then find
  // nothing at the link.
  if (UnderWine()) return QStringLiteral("Wine's file functions do not see the symbolic links it makes");
  const auto* TargetName = reinterpret_cast<const wchar_t*>(Target.utf16());
  const DWORD Attributes = GetFileAttributesW(TargetName);
  DWORD Flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
  if (Attributes != INVALID_FILE_ATTRIBUTES && (Attributes & FILE_ATTRIBUTE_DIRECTORY))
    Flags |= SYMBOLIC_LINK_FLAG_DIRECTORY;
  if (CreateSymbolicLinkW(reinterpret_cast<const wchar_t*>(Link.utf16()), TargetName, Flags)) return {};
  return QStringLiteral("CreateSymbolicLinkW failed with error %1").arg(GetLastError());
}

namespace {

std::wstring UserKey(const QString& Title) { return L"Software\\" + Title.toStdWString(); }

}  // namespace

TUserValueSandbox::TUserValueSandbox(const QString& Title, const QString& Name) : FTitle(Title), FName(Name) {
  HKEY Key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, UserKey(Title).c_str(), 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &Key) !=
      ERROR_SUCCESS)
    return;
  const std::wstring ValueName = Name.toStdWString();
  DWORD Type = 0, Size = 0;
  if (RegQueryValueExW(Key, ValueName.c_str(), nullptr, &Type, nullptr, &Size) == ERROR_SUCCESS) {
    FData.resize(qsizetype(Size));
    if (RegQueryValueExW(Key, ValueName.c_str(), nullptr, &Type, reinterpret_cast<BYTE*>(FData.data()), &Size) ==
        ERROR_SUCCESS) {
      FData.resize(qsizetype(Size));
      FType = Type;
      FHad = true;
    }
  }
  RegDeleteValueW(Key, ValueName.c_str());
  RegCloseKey(Key);
}

TUserValueSandbox::~TUserValueSandbox() {
  HKEY Key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, UserKey(FTitle).c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &Key,
                      nullptr) != ERROR_SUCCESS)
    return;
  const std::wstring ValueName = FName.toStdWString();
  if (FHad)
    RegSetValueExW(Key, ValueName.c_str(), 0, FType, reinterpret_cast<const BYTE*>(FData.constData()),
                   DWORD(FData.size()));
  else
    RegDeleteValueW(Key, ValueName.c_str());
  RegCloseKey(Key);
}

bool StoreNonStringUserValue(const QString& Title, const QString& Name) {
  HKEY Key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, UserKey(Title).c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &Key,
                      nullptr) != ERROR_SUCCESS)
    return false;
  const DWORD Number = 7;
  const bool Ok = RegSetValueExW(Key, Name.toStdWString().c_str(), 0, REG_DWORD,
                                 reinterpret_cast<const BYTE*>(&Number), sizeof Number) == ERROR_SUCCESS;
  RegCloseKey(Key);
  return Ok;
}

bool IsWindows() { return true; }

bool UnderWine() {
  // Wine's ntdll exports its version; Windows' does not.
  const HMODULE Ntdll = GetModuleHandleW(L"ntdll.dll");
  return Ntdll && GetProcAddress(Ntdll, "wine_get_version");
}

bool AnsiBestFit() { return true; }

std::optional<QByteArray> RunBoundByPermissions(const std::function<QByteArray()>&) { return std::nullopt; }

const char* NoPermissionsChildReason() { return "no child process without the right to read everything on Windows"; }

QString WriteFileNamedByBytes(const QString&, const QByteArray&, const QByteArray&) {
  return QStringLiteral("Windows names are UTF-16, never bytes");
}

}  // namespace testos

namespace testos {

// The read-only attribute keeps every process from replacing the file.
bool IgnoresFilePermissions() { return false; }

bool SetImmutable(const QString&, bool) { return false; }


[[noreturn]] void EndProcessNow(int Code) {
  std::fflush(nullptr);
  TerminateProcess(GetCurrentProcess(), UINT(Code));
  std::_Exit(Code);
}

int EndAfterTests(int Code) { EndProcessNow(Code); }

}  // namespace testos
