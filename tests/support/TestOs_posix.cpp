#include "TestOs.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <csignal>
#include <cstring>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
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

QString FileTooLargeReason() { return QString::fromLocal8Bit(std::strerror(EFBIG)); }

const char* NoFileSizeLimitReason() { return ""; }

TLockedFile::TLockedFile(const QString& FileName) {
  if (geteuid() == 0) {
    FFailure = QStringLiteral("root opens every file");
    return;
  }
  if (chmod(QFile::encodeName(FileName).constData(), 0) != 0) FFailure = QString::fromLocal8Bit(std::strerror(errno));
}

TLockedFile::~TLockedFile() = default;

long long PeakResidentKiB() {
  rusage Usage{};
  getrusage(RUSAGE_SELF, &Usage);
  return Usage.ru_maxrss;
}

QString MakeFifo(const QString& Path) {
  return mkfifo(QFile::encodeName(Path).constData(), 0600) == 0 ? QString()
                                                                 : QString::fromLocal8Bit(std::strerror(errno));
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

}  // namespace testos
