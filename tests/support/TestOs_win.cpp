#include "TestOs.h"

#include <winsock2.h>
#include <windows.h>
#include <psapi.h>

namespace testos {

int RunWithFileSizeLimit(long long, const std::function<int()>&) { return -1; }

QString FileTooLargeReason() { return {}; }

int RunAsOrdinaryUser(const std::function<int()>&) { return -1; }

const char* NoOrdinaryUserReason() { return "a read-only attribute does not keep new files out of a Windows folder"; }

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

long long PeakResidentKiB() {
  PROCESS_MEMORY_COUNTERS Counters{};
  Counters.cb = sizeof Counters;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &Counters, sizeof Counters)) return 0;
  return static_cast<long long>(Counters.PeakWorkingSetSize / 1024);
}

QString MakeFifo(const QString&) { return QStringLiteral("Windows has no named pipes in folders"); }

void ResetOnClose(qintptr Socket) {
  linger Abrupt = {1, 0};
  setsockopt(SOCKET(Socket), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&Abrupt), sizeof Abrupt);
}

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

}  // namespace testos
