// Start-up of the program's window against a minimal Qt window, process
// against process in one run: the wall time from spawning the process to
// the first paint of its main window, and the peak RSS at that moment.
// The program starts as main.cpp starts it (translation, the window, the
// update check in the background), each run in a fresh user folder, under
// three conditions: a small working folder with an update server that
// refuses at once, a working and home folder of 100,000 files (where the
// file dialogs open), and an update server on 127.0.0.1 that accepts and
// never answers. Runs are interleaved (minimal, ours, minimal, ours, ...).
//
// Usage: bench_startup [runs]   (default 15; run under xvfb-run for real windows)

#include "../engine/BenchSupport.h"

#include "Application.h"
#include "MainForm.h"
#include "Translate.h"
#include "UpdateStartUp.h"

#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace BenchSupport;

long long NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(TClock::now().time_since_epoch()).count();
}

long PeakRssKb() {
  QFile Status(QStringLiteral("/proc/self/status"));
  if (!Status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& Line : Status.readAll().split('\n'))
    if (Line.startsWith("VmHWM:")) return Line.mid(6).trimmed().split(' ').first().toLong();
  return -1;
}

// Records the first paint of Window: milliseconds since StartNs and the peak
// RSS, written to ReportPath; then the process ends at once.
class TFirstPaint : public QObject {
 public:
  TFirstPaint(QWidget* Window, long long StartNs, QString ReportPath)
      : FWindow(Window), FStartNs(StartNs), FReportPath(std::move(ReportPath)) {}
  bool eventFilter(QObject* Object, QEvent* Event) override {
    if (Event->type() == QEvent::Paint && Object->isWidgetType() && static_cast<QWidget*>(Object)->window() == FWindow) {
      const double Ms = double(NowNs() - FStartNs) / 1e6;
      QFile Report(FReportPath);
      if (Report.open(QIODevice::WriteOnly))
        Report.write(QByteArray::number(Ms, 'f', 2) + ' ' + QByteArray::number(qlonglong(PeakRssKb())) + '\n');
      Report.close();
      std::fflush(nullptr);
      std::_Exit(0);
    }
    return false;
  }

 private:
  QWidget* FWindow;
  long long FStartNs;
  QString FReportPath;
};

int RunChild(bool Program, long long StartNs, const QString& ReportPath, const QString& Folder, int argc, char** argv) {
  QDir::setCurrent(Folder);
  if (!Program) {
    QApplication Application(argc, argv);
    QMainWindow Window;
    Window.resize(800, 600);
    TFirstPaint Probe(&Window, StartNs, ReportPath);
    Application.installEventFilter(&Probe);
    Window.show();
    return QApplication::exec();
  }
  // As main.cpp opens the window.
  TApplication Application(argc, argv);
  LoadTranslation();
  ApplyLanguageLayoutDirection();
  TfrmMain frmMain;
  TFirstPaint Probe(&frmMain, StartNs, ReportPath);
  Application.installEventFilter(&Probe);
  frmMain.show();
  StartUpdateCheckOncePainted(&frmMain, [&frmMain] { frmMain.close(); });
  return TApplication::exec();
}

// A server on 127.0.0.1 that accepts every connection and never answers.
class TSilentServer {
 public:
  TSilentServer() {
    FSocket = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in Address{};
    Address.sin_family = AF_INET;
    Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t Length = sizeof Address;
    if (bind(FSocket, reinterpret_cast<sockaddr*>(&Address), sizeof Address) != 0 || listen(FSocket, 64) != 0 ||
        getsockname(FSocket, reinterpret_cast<sockaddr*>(&Address), &Length) != 0)
      return;
    FPort = ntohs(Address.sin_port);
    FThread = std::thread([this] {
      while (!FStop) {
        const int Connection = accept(FSocket, nullptr, nullptr);
        if (Connection >= 0) FConnections.push_back(Connection);
      }
    });
  }
  ~TSilentServer() {
    FStop = true;
    shutdown(FSocket, SHUT_RDWR);
    close(FSocket);
    if (FThread.joinable()) FThread.join();
    for (const int C : FConnections) close(C);
  }
  int Port() const { return FPort; }

 private:
  int FSocket = -1;
  int FPort = 0;
  std::atomic<bool> FStop{false};
  std::thread FThread;
  std::vector<int> FConnections;
};

// A port on 127.0.0.1 where nothing listens: a connection is refused at once.
int ClosedPort() {
  const int Socket = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in Address{};
  Address.sin_family = AF_INET;
  Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t Length = sizeof Address;
  bind(Socket, reinterpret_cast<sockaddr*>(&Address), sizeof Address);
  getsockname(Socket, reinterpret_cast<sockaddr*>(&Address), &Length);
  close(Socket);
  return ntohs(Address.sin_port);
}

struct TCondition {
  const char* Name;
  bool ManyFiles;
  bool SilentServer;
};

struct TFigures {
  std::vector<double> Ms;
  long Kb = -1;
  int Failed = 0;
};

void RunOnce(const std::string& Self, bool Program, const QString& Folder, const QString& Home,
             const QString& ServerValue, const QString& Report, TFigures& Figures) {
  QTemporaryDir UserFolder;
  QDir().mkpath(UserFolder.filePath("Velmarch/values"));
  QFile Value(UserFolder.filePath("Velmarch/values/UpdateServer"));
  if (Value.open(QIODevice::WriteOnly)) Value.write(ServerValue.toUtf8());
  Value.close();
  qputenv("APPDATA", UserFolder.path().toLocal8Bit());
  qputenv("HOME", Home.toLocal8Bit());
  QFile::remove(Report);
  const std::vector<std::string> Args = {Self, "--child", Program ? "ours" : "minimal", std::to_string(NowNs()),
                                         Report.toStdString(), Folder.toStdString()};
  const TProcessRun Run = RunProcess(Args, 60);
  QFile Figure(Report);
  if (Run.TimedOut || !Figure.open(QIODevice::ReadOnly)) {
    ++Figures.Failed;
    return;
  }
  const QList<QByteArray> Parts = Figure.readAll().trimmed().split(' ');
  // The spawn time is taken just before the spawn, in the argument list.
  Figures.Ms.push_back(Parts.value(0).toDouble());
  Figures.Kb = std::max(Figures.Kb, Parts.value(1).toLong());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 6 && std::strcmp(argv[1], "--child") == 0) {
    int ChildArgc = 1;
    return RunChild(std::strcmp(argv[2], "ours") == 0, std::atoll(argv[3]), QString::fromLocal8Bit(argv[4]),
                    QString::fromLocal8Bit(argv[5]), ChildArgc, argv);
  }
  const int Runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  const std::string Self = std::filesystem::canonical("/proc/self/exe").string();
  QTemporaryDir Dir;
  if (!Dir.isValid()) return 2;
  const QString Small = Dir.filePath("small");
  const QString Many = Dir.filePath("many");
  QDir().mkpath(Small);
  QDir().mkpath(Many);
  for (int I = 0; I < 100000; ++I) {
    QFile File(Many + QStringLiteral("/file%1.txt").arg(I, 6, 10, QLatin1Char('0')));
    if (!File.open(QIODevice::WriteOnly)) return 2;
  }
  // Fonts and caches stay where the user keeps them while HOME moves.
  const QString RealHome = QDir::homePath();
  if (qEnvironmentVariableIsEmpty("XDG_CACHE_HOME")) qputenv("XDG_CACHE_HOME", (RealHome + "/.cache").toLocal8Bit());
  TSilentServer Silent;
  if (Silent.Port() == 0) return 2;
  const QString Refusing = QStringLiteral("http://127.0.0.1:%1").arg(ClosedPort());
  const QString Quiet = QStringLiteral("http://127.0.0.1:%1").arg(Silent.Port());
  const QString Report = Dir.filePath("paint.txt");

  const TCondition Conditions[] = {
      {"small folder, server refuses", false, false},
      {"100,000-file folder, server refuses", true, false},
      {"small folder, silent server", false, true},
  };
  std::printf("%d interleaved runs per figure: median milliseconds from spawn to the first paint of the main window,\n"
              "peak RSS [MB] then; platform %s\n",
              Runs, qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ? "default" : qgetenv("QT_QPA_PLATFORM").constData());
  std::printf("minimal: a QMainWindow of 800 x 600; ours: the program's window as main.cpp opens it\n"
              "the 100,000-file folder is the working folder and HOME (where the file dialogs open)\n\n");
  std::printf("%-38s %10s %10s %10s %9s %9s\n", "condition", "minimal ms", "ours ms", "ours - min", "min MB", "ours MB");
  for (const TCondition& C : Conditions) {
    const QString Folder = C.ManyFiles ? Many : Small;
    const QString Home = C.ManyFiles ? Many : RealHome;
    TFigures Minimal, Ours;
    for (int R = 0; R < Runs; ++R) {
      RunOnce(Self, false, Folder, Home, C.SilentServer ? Quiet : Refusing, Report, Minimal);
      RunOnce(Self, true, Folder, Home, C.SilentServer ? Quiet : Refusing, Report, Ours);
    }
    qputenv("HOME", RealHome.toLocal8Bit());
    if (Minimal.Ms.empty() || Ours.Ms.empty()) {
      std::printf("%-38s no window painted (%d, %d runs failed)\n", C.Name, Minimal.Failed, Ours.Failed);
      continue;
    }
    const double M = Median(Minimal.Ms), O = Median(Ours.Ms);
    std::printf("%-38s %10.1f %10.1f %+10.1f %9.0f %9.0f\n", C.Name, M, O, O - M, Minimal.Kb / 1024.0, Ours.Kb / 1024.0);
    std::fflush(stdout);
  }
  return 0;
}
