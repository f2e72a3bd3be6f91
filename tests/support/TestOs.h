#pragma once
// What the tests need from the OS beyond what the program itself uses. Each
// has a Linux half (TestOs_posix.cpp) and a Windows half (TestOs_win.cpp),
// chosen by CMake; where Windows has no such thing the caller skips with the
// reason given here.

#include <QByteArray>
#include <QString>

class QProcess;
#include <QtGlobal>

#include <functional>
#include <optional>

namespace testos {

// Runs Body in a child process whose files cannot grow past Limit bytes (a
// stand-in for a disk that fills up) and returns the child's exit status:
// Body's result, or 3 when the limit could not be set. A write that hits the
// limit fails with FileTooLargeReason(). Returns -1 without running Body
// where the OS has no such limit; NoFileSizeLimitReason() says why.
int RunWithFileSizeLimit(long long Limit, const std::function<int()>& Body);
QString FileTooLargeReason();
const char* NoFileSizeLimitReason();

// Makes the program Process starts next run with files bound to Limit bytes
// and SIGXFSZ at its default action (which ends the process), as a shell's
// "ulimit -f" would start it: this test process ignores the signal, and a
// child inherits that. False where the OS has no such limit.
bool LimitFileSizeOfChild(QProcess& Process, long long Limit);

// Sets a file's whole mode (set-ID and sticky bits included) and, when Owner
// and Group are not -1, its owner and group. False where the OS has no such
// bits or they cannot be set (only root gives a file to another user).
bool SetModeAndOwner(const QString& Path, unsigned Mode, long long Owner = -1, long long Group = -1);

// Whether process Pid ignores SIGXFSZ now; nothing where that cannot be seen.
std::optional<bool> IgnoresFileSizeSignal(qint64 Pid);

// Runs Body in a child process that holds no privileges (root writes in any
// folder, whatever its permissions) and returns the child's exit status:
// Body's result, or 90 when the privileges could not be dropped. Returns -1
// without running Body where folder permissions cannot keep a file out;
// NoOrdinaryUserReason() says why.
int RunAsOrdinaryUser(const std::function<int()>& Body);
const char* NoOrdinaryUserReason();

// Keeps this process from opening a file while it lives: no permissions on
// Linux, a handle that shares nothing on Windows. Failure() is empty when
// that works, else why not (root opens every file).
class TLockedFile {
 public:
  explicit TLockedFile(const QString& FileName);
  ~TLockedFile();
  TLockedFile(const TLockedFile&) = delete;
  TLockedFile& operator=(const TLockedFile&) = delete;
  const QString& Failure() const { return FFailure; }

 private:
  QString FFailure;
  void* FHandle = nullptr;
};

// Creates a symbolic link to a file or a folder; empty on success, else the
// system's reason (a Windows user without the right to make links).
QString MakeSymbolicLink(const QString& Target, const QString& Link);

// Runs Body in a child process (a fork: Body runs on a copy of this
// thread's state, other threads are not in it) and returns its exit status,
// or 3 when the child could not be made or did not exit. Returns -1 without
// running Body where there is no fork (Windows).
int RunInChildProcess(const std::function<int()>& Body);

// Lets this process's address space grow by at most Extra bytes from now on
// (a machine that runs out of memory): an allocation past it fails. False
// where that cannot be done (Windows, a sanitizer build, which reserves far
// more than it uses); NoAddressSpaceLimitReason() says why.
bool LimitAddressSpaceGrowth(long long Extra);
const char* NoAddressSpaceLimitReason();

// The most memory this process has held so far, in KiB.
long long PeakResidentKiB();

// Creates a named pipe (FIFO) at Path in the file system; empty on success,
// else why not (Windows has none in folders).
QString MakeFifo(const QString& Path);

// Creates a socket file at Path (a bound Unix-domain socket, closed again);
// empty on success, else why not (Windows has none in folders, and a socket's
// path is at most some hundred bytes long).
QString MakeSocket(const QString& Path);

// Creates Depth folders, each named "d", one inside the other below Root,
// and writes Bytes to the file Name in the deepest, handing the system no
// path longer than one name; gives that file's path relative to Root
// ("d/d/.../Name"), or empty with Failure set where this cannot be done.
// RemoveDeepTree removes them again.
QString MakeDeepFile(const QString& Root, int Depth, const QString& Name, const QByteArray& Bytes, QString& Failure);
void RemoveDeepTree(const QString& Root, int Depth, const QString& Name);

// Runs Body in a child process that file permissions bind even when the
// tests run as root (Linux: without the capabilities to read and search
// anything) and returns what Body returned; nothing where there is no such
// thing (Windows), NoPermissionsChildReason() says why.
std::optional<QByteArray> RunBoundByPermissions(const std::function<QByteArray()>& Body);
const char* NoPermissionsChildReason();

// Writes Bytes to a file in Folder whose name is the bytes Name, valid text
// or not; empty on success, else why not (Windows names are UTF-16).
QString WriteFileNamedByBytes(const QString& Folder, const QByteArray& Name, const QByteArray& Bytes);

// Whether this process ignores file permissions (root on Linux).
bool IgnoresFilePermissions();

// Sets or clears the flag that keeps even a privileged process from changing
// or replacing a file (Linux: the immutable attribute). False where the file
// system or the OS has no such flag.
bool SetImmutable(const QString& Path, bool On);

// Makes closing the socket send a reset instead of an orderly shutdown, so
// that the peer sees the connection broken.
void ResetOnClose(qintptr Socket);

// Keeps the per-user value Name of Title (see UserStringValue.h) out of the
// way while it lives and puts it back after. On Windows the registry value
// under HKEY_CURRENT_USER\Software\<Title> is saved and removed, then
// restored; elsewhere the values live below APPDATA, which the tests point
// at a temporary folder, so nothing needs doing.
class TUserValueSandbox {
 public:
  TUserValueSandbox(const QString& Title, const QString& Name);
  ~TUserValueSandbox();
  TUserValueSandbox(const TUserValueSandbox&) = delete;
  TUserValueSandbox& operator=(const TUserValueSandbox&) = delete;

 private:
  QString FTitle, FName;
  bool FHad = false;
  unsigned long FType = 0;
  QByteArray FData;
};

// Stores the per-user value Name of Title as something that is not a
// string: a number in the registry, a folder in place of the value's file
// elsewhere. False when that fails.
bool StoreNonStringUserValue(const QString& Title, const QString& Name);

// Whether this is the Windows build, and whether it runs under Wine, where
// Linux's /proc shows through drive Z: with other behaviour and Linux
// programs (GNU patch) cannot be started.
bool IsWindows();
bool UnderWine();

// Ends the process at once with Code, after flushing the standard streams:
// no static destructors, and on Windows no unloading of the DLLs (where Qt's
// pool joined its threads under the loader lock and the process hung).
[[noreturn]] void EndProcessNow(int Code);
// The end of a suite with an application object: on Windows EndProcessNow
// (under Wine the process hung at its exit, after every test had run); on
// POSIX it returns Code, so the leak checker still runs at the normal exit.
int EndAfterTests(int Code);

// Whether encoding to the ANSI code page writes a similar character for one
// the code page lacks (Windows' best-fit mapping: U+0100 becomes 'A') before
// falling back to '?'; the portable half writes '?' for every one.
bool AnsiBestFit();

}  // namespace testos
