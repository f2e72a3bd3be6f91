#include "TestOs.h"

#include <cstdio>
#include <cstdlib>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testos {

int RunWithFileSizeLimit(long long Limit, const std::function<int()>& Body) {
  const pid_t Child = fork();
  if (Child < 0) return 3;
  if (Child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead of ending the process
    const rlimit Bound = {rlim_t(Limit), rlim_t(Limit)};
    if (setrlimit(RLIMIT_FSIZE, &Bound) != 0) _exit(3);
    _exit(Body());
  }
  int Status = 0;
  if (waitpid(Child, &Status, 0) != Child || !WIFEXITED(Status)) return 3;
  return WEXITSTATUS(Status);
}

int RunAsOrdinaryUser(const std::function<int()>& Body) {
  const pid_t Child = fork();
  if (Child < 0) return 90;
  if (Child == 0) {
    // The traditional "nobody".
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(90);
    _exit(Body());
  }
  int Status = 0;
  if (waitpid(Child, &Status, 0) != Child || !WIFEXITED(Status)) return 90;
  return WEXITSTATUS(Status);
}

const char* NoOrdinaryUserReason() { return ""; }

QString FileTooLargeReason() { return QString::fromLocal8Bit(std::strerror(EFBIG)); }

const char* NoFileSizeLimitReason() { return ""; }

bool LimitFileSizeOfChild(QProcess& Process, long long Limit) {
  Process.setChildProcessModifier([Limit] {
    std::signal(SIGXFSZ, SIG_DFL);
    const rlimit Bound = {rlim_t(Limit), rlim_t(Limit)};
    if (setrlimit(RLIMIT_FSIZE, &Bound) != 0) _exit(3);
  });
  return true;
}

bool SetModeAndOwner(const QString& Path, unsigned Mode, long long Owner, long long Group) {
  const QByteArray Name = QFile::encodeName(Path);
  if (Owner != -1 && chown(Name.constData(), uid_t(Owner), gid_t(Group)) != 0) return false;
  return chmod(Name.constData(), mode_t(Mode)) == 0;
}

std::optional<bool> IgnoresFileSizeSignal(qint64 Pid) {
  // The "SigIgn:" line of /proc/PID/status: the ignored signals as a hex mask.
  QFile Status(QStringLiteral("/proc/%1/status").arg(Pid));
  if (!Status.open(QIODevice::ReadOnly)) return std::nullopt;
  for (const QByteArray& Line : Status.readAll().split('\n')) {
    if (!Line.startsWith("SigIgn:")) continue;
    bool Ok = false;
    const qulonglong Mask = Line.mid(7).trimmed().toULongLong(&Ok, 16);
    if (!Ok) return std::nullopt;
    return (Mask >> (SIGXFSZ - 1) & 1) != 0;
  }
  return std::nullopt;
}

TLockedFile::TLockedFile(const QString& FileName) {
  if (geteuid() == 0) {
    FFailure = QStringLiteral("root opens every file");
    return;
  }
  if (chmod(QFile::encodeName(FileName).constData(), 0) != 0) FFailure = QString::fromLocal8Bit(std::strerror(errno));
}

TLockedFile::~TLockedFile() = default;

int RunInChildProcess(const std::function<int()>& Body) {
  const pid_t Child = fork();
  if (Child < 0) return 3;
  if (Child == 0) _exit(Body());
  int Status = 0;
  if (waitpid(Child, &Status, 0) != Child || !WIFEXITED(Status)) return 3;
  return WEXITSTATUS(Status);
}

#if defined(__SANITIZE_ADDRESS__)
bool LimitAddressSpaceGrowth(long long) { return false; }
const char* NoAddressSpaceLimitReason() { return "the address sanitizer reserves more address space than any limit"; }
#else
bool LimitAddressSpaceGrowth(long long Extra) {
  // The first field of statm: the address space in pages.
  QFile Statm(QStringLiteral("/proc/self/statm"));
  if (!Statm.open(QIODevice::ReadOnly)) return false;
  const long long Pages = Statm.readLine().split(' ').value(0).toLongLong();
  if (Pages <= 0) return false;
  const rlim_t Limit = rlim_t(Pages * sysconf(_SC_PAGESIZE) + Extra);
  const rlimit Bound = {Limit, Limit};
  return setrlimit(RLIMIT_AS, &Bound) == 0;
}
const char* NoAddressSpaceLimitReason() { return "the address-space limit could not be set"; }
#endif

long long PeakResidentKiB() {
  rusage Usage{};
  getrusage(RUSAGE_SELF, &Usage);
  return Usage.ru_maxrss;
}

QString MakeFifo(const QString& Path) {
  return mkfifo(QFile::encodeName(Path).constData(), 0600) == 0 ? QString()
                                                                 : QString::fromLocal8Bit(std::strerror(errno));
}

QString MakeSocket(const QString& Path) {
  const QByteArray Name = QFile::encodeName(Path);
  sockaddr_un Address{};
  if (std::size_t(Name.size()) >= sizeof Address.sun_path) return QStringLiteral("the path is too long for a socket");
  Address.sun_family = AF_UNIX;
  std::memcpy(Address.sun_path, Name.constData(), std::size_t(Name.size()));
  const int Fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (Fd < 0) return QString::fromLocal8Bit(std::strerror(errno));
  const bool Bound = bind(Fd, reinterpret_cast<const sockaddr*>(&Address), sizeof Address) == 0;
  const int Error = errno;
  close(Fd);
  return Bound ? QString() : QString::fromLocal8Bit(std::strerror(Error));
}

QString MakeDeepFile(const QString& Root, int Depth, const QString& Name, const QByteArray& Bytes, QString& Failure) {
  int Fd = open(QFile::encodeName(Root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  QString Relative;
  for (int Level = 0; Fd >= 0 && Level < Depth; ++Level) {
    mkdirat(Fd, "d", 0700);
    const int Next = openat(Fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    close(Fd);
    Fd = Next;
    Relative += QStringLiteral("d/");
  }
  if (Fd < 0) {
    Failure = QString::fromLocal8Bit(std::strerror(errno));
    return {};
  }
  const int File = openat(Fd, QFile::encodeName(Name).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  close(Fd);
  const bool Ok = File >= 0 && write(File, Bytes.constData(), std::size_t(Bytes.size())) == Bytes.size();
  if (File >= 0) close(File);
  if (!Ok) {
    Failure = QStringLiteral("the deepest file could not be written");
    return {};
  }
  return Relative + Name;
}

void RemoveDeepTree(const QString& Root, int Depth, const QString& Name) {
  // Down to the deepest folder, one descriptor per level, then removed upwards.
  std::vector<int> Folders{open(QFile::encodeName(Root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  while (Folders.back() >= 0 && int(Folders.size()) <= Depth)
    Folders.push_back(openat(Folders.back(), "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (Folders.back() >= 0) unlinkat(Folders.back(), QFile::encodeName(Name).constData(), 0);
  for (std::size_t I = Folders.size(); I-- > 0;) {
    if (Folders[I] < 0) continue;
    if (I + 1 < Folders.size()) unlinkat(Folders[I], "d", AT_REMOVEDIR);
    close(Folders[I]);
  }
}

void ResetOnClose(qintptr Socket) {
  const linger Abrupt = {1, 0};
  setsockopt(int(Socket), SOL_SOCKET, SO_LINGER, &Abrupt, sizeof Abrupt);
}

QString MakeSymbolicLink(const QString& Target, const QString& Link) {
  const std::filesystem::path TargetPath(Target.toStdU16String());
  const std::filesystem::path LinkPath(Link.toStdU16String());
  std::error_code Error;
  if (std::filesystem::is_directory(TargetPath, Error))
    std::filesystem::create_directory_symlink(TargetPath, LinkPath, Error);
  else
    std::filesystem::create_symlink(TargetPath, LinkPath, Error);
  return Error ? QString::fromStdString(Error.message()) : QString();
}

TUserValueSandbox::TUserValueSandbox(const QString& Title, const QString& Name) : FTitle(Title), FName(Name) {}

TUserValueSandbox::~TUserValueSandbox() = default;

bool StoreNonStringUserValue(const QString& Title, const QString& Name) {
  const QString AppData = qEnvironmentVariable("APPDATA");
  return !AppData.isEmpty() && QDir().mkpath(AppData + QLatin1Char('/') + Title + QStringLiteral("/values/") + Name);
}

bool IsWindows() { return false; }

bool UnderWine() { return false; }

bool AnsiBestFit() { return false; }

std::optional<QByteArray> RunBoundByPermissions(const std::function<QByteArray()>& Body) {
  int Pipe[2];
  if (pipe(Pipe) != 0) return std::nullopt;
  const pid_t Child = fork();
  if (Child < 0) return std::nullopt;
  if (Child == 0) {
    alarm(60);
    close(Pipe[0]);
    __user_cap_header_struct Header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct Caps[2]{};
    if (syscall(SYS_capget, &Header, Caps) == 0) {
      Caps[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
      if (syscall(SYS_capset, &Header, Caps) != 0) _exit(2);
    }
    const QByteArray Out = Body();
    _exit(write(Pipe[1], Out.constData(), std::size_t(Out.size())) == Out.size() ? 0 : 1);
  }
  close(Pipe[1]);
  QByteArray Got;
  char Buffer[4096];
  for (ssize_t N; (N = read(Pipe[0], Buffer, sizeof Buffer)) > 0;) Got.append(Buffer, qsizetype(N));
  close(Pipe[0]);
  int Status = 0;
  if (waitpid(Child, &Status, 0) != Child || !WIFEXITED(Status) || WEXITSTATUS(Status) != 0) return std::nullopt;
  return Got;
}

const char* NoPermissionsChildReason() { return ""; }

QString WriteFileNamedByBytes(const QString& Folder, const QByteArray& Name, const QByteArray& Bytes) {
  const QByteArray Path = QFile::encodeName(Folder) + '/' + Name;
  const int Fd = open(Path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (Fd < 0) return QString::fromLocal8Bit(std::strerror(errno));
  const bool Ok = write(Fd, Bytes.constData(), std::size_t(Bytes.size())) == Bytes.size();
  close(Fd);
  return Ok ? QString() : QStringLiteral("short write");
}

}  // namespace testos

namespace testos {

bool IgnoresFilePermissions() { return geteuid() == 0; }

bool SetImmutable(const QString& Path, bool On) {
  const int Fd = open(QFile::encodeName(Path).constData(), O_RDONLY);
  if (Fd < 0) return false;
  int Flags = 0;
  bool Done = ioctl(Fd, FS_IOC_GETFLAGS, &Flags) == 0;
  Flags = On ? Flags | FS_IMMUTABLE_FL : Flags & ~FS_IMMUTABLE_FL;
  Done = Done && ioctl(Fd, FS_IOC_SETFLAGS, &Flags) == 0;
  close(Fd);
  return Done;
}


[[noreturn]] void EndProcessNow(int Code) {
  std::fflush(nullptr);
  std::_Exit(Code);
}

int EndAfterTests(int Code) { return Code; }

}  // namespace testos
