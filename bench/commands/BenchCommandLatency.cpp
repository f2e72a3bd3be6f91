// How soon the main window answers while a comparison command waits. A
// thread posts a probe event to the window every 10 ms, as input arrives from
// outside; the window's thread notes how long each waited in its queue. The
// figures are taken with the window idle (the peer, in the same run), while
// two documents wait for a server that accepts and never answers, and while
// folder walks of two generated trees run, and while a large generated text
// pair is read and aligned, each with its ratio to idle. For the large pair
// it also prints the time to the result, the install step, the CPU time the
// program spends after the result shows (until it is idle again) and the
// peak memory against the input's size.
//
//   QT_QPA_PLATFORM=offscreen build/bin/bench_commands [files per tree] [seconds per phase] [lines per side] [accented]
// With "accented" the pair's lines are Latin text past ASCII ("línea ...").

#include "DocumentComparisonTestServer.h"
#include "MainForm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

const QEvent::Type ProbeType = QEvent::Type(QEvent::registerEventType());

struct TProbeEvent : QEvent {
  explicit TProbeEvent(TClock::time_point At) : QEvent(ProbeType), Posted(At) {}
  TClock::time_point Posted;
};

// Receives the probes on the window's thread and keeps their latencies.
class TProbeReceiver : public QObject {
 public:
  bool event(QEvent* Event) override {
    if (Event->type() != ProbeType) return QObject::event(Event);
    const auto Waited = TClock::now() - static_cast<TProbeEvent*>(Event)->Posted;
    if (!Recording) return true;
    // A probe handled once Split says so (the load's result was being
    // installed while it waited) goes to the second list.
    (Split && Split() ? LatenciesAfterSplit : Latencies)
        .push_back(std::chrono::duration<double, std::milli>(Waited).count());
    return true;
  }
  bool Recording = false;
  std::function<bool()> Split;
  std::vector<double> Latencies, LatenciesAfterSplit;
};

// Posts a probe every 10 ms from its own thread while it lives.
class TProbeSender {
 public:
  explicit TProbeSender(TProbeReceiver& Receiver)
      : FThread([this, &Receiver] {
          while (!FStop.load()) {
            QCoreApplication::postEvent(&Receiver, new TProbeEvent(TClock::now()));
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
          }
        }) {}
  ~TProbeSender() {
    FStop = true;
    FThread.join();
  }

 private:
  std::atomic<bool> FStop{false};
  std::thread FThread;
};

struct TFigures {
  std::size_t Count = 0;
  double Median = 0, P99 = 0, Max = 0;
};

TFigures Summarise(std::vector<double> Values) {
  TFigures F;
  if (Values.empty()) return F;
  std::sort(Values.begin(), Values.end());
  F.Count = Values.size();
  F.Median = Values[Values.size() / 2];
  F.P99 = Values[std::min(Values.size() - 1, Values.size() * 99 / 100)];
  F.Max = Values.back();
  return F;
}

void Print(const char* Phase, const TFigures& F, const TFigures& Idle) {
  std::printf("%-44s %6zu probes  median %6.2f ms  p99 %6.2f ms  max %7.2f ms  (max %.1f x idle)\n", Phase, F.Count,
              F.Median, F.P99, F.Max, Idle.Max > 0 ? F.Max / Idle.Max : 0.0);
}

// Runs the event loop for Ms, recording the probes meanwhile.
void Record(TProbeReceiver& Receiver, int Ms, const std::function<bool()>& Until = {}) {
  Receiver.Recording = true;
  QElapsedTimer Clock;
  Clock.start();
  // Sleeps until something arrives (a probe comes every 10 ms), so the loop
  // itself spends no CPU time.
  while (Clock.elapsed() < Ms && !(Until && Until())) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  Receiver.Recording = false;
}

// Two trees of Files files each, in folders of 100; every tenth file differs
// in size, so no box interrupts the walks.
void MakeTrees(const QString& Root, int Files) {
  for (const char* Side : {"L", "R"})
    for (int I = 0; I < Files; ++I) {
      const QString Folder = QStringLiteral("%1/%2/f%3").arg(Root, QLatin1String(Side)).arg(I / 100);
      if (I % 100 == 0) QDir().mkpath(Folder);
      QFile File(QStringLiteral("%1/%2.txt").arg(Folder).arg(I));
      const bool Longer = *Side == 'R' && I % 10 == 0;
      if (File.open(QIODevice::WriteOnly)) File.write(Longer ? "xx" : "x");
    }
}

// A text pair of Lines lines a side (about 21 bytes a line); the right side
// changes every 997th line and gains a line after every 4999th.
qint64 MakeLargePair(const QString& LeftPath, const QString& RightPath, int Lines, bool Accented) {
  QFile Left(LeftPath), Right(RightPath);
  if (!Left.open(QIODevice::WriteOnly) || !Right.open(QIODevice::WriteOnly)) return 0;
  QByteArray LeftBuffer, RightBuffer;
  char Line[64];
  for (int I = 0; I < Lines; ++I) {
    const int Length = std::snprintf(Line, sizeof Line, Accented ? "l\xc3\xadnea %08d del p\xc3\xa1rrafo\n" : "line %08d of text\n", I);
    LeftBuffer.append(Line, Length);
    if (I % 997 == 0)
      RightBuffer.append(Line, std::snprintf(Line, sizeof Line, "LINE %08d of TEXT\n", I));
    else
      RightBuffer.append(Line, Length);
    if (I % 4999 == 0) RightBuffer.append("an added line here\n");
    if (LeftBuffer.size() > (1 << 22)) {
      Left.write(LeftBuffer);
      Right.write(RightBuffer);
      LeftBuffer.clear();
      RightBuffer.clear();
    }
  }
  Left.write(LeftBuffer);
  Right.write(RightBuffer);
  return Left.size() + Right.size();
}

double CpuSeconds() {
  rusage Usage{};
  getrusage(RUSAGE_SELF, &Usage);
  return double(Usage.ru_utime.tv_sec + Usage.ru_stime.tv_sec) + (Usage.ru_utime.tv_usec + Usage.ru_stime.tv_usec) / 1e6;
}

double PeakMiB() {
  rusage Usage{};
  getrusage(RUSAGE_SELF, &Usage);
  return double(Usage.ru_maxrss) / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication Application(argc, argv);
  const int Files = argc > 1 ? std::max(100, std::atoi(argv[1])) : 50000;
  const int PhaseMs = (argc > 2 ? std::max(1, std::atoi(argv[2])) : 3) * 1000;
  const int PairLines = argc > 3 ? std::max(1000, std::atoi(argv[3])) : 9500000;

  QTemporaryDir Dir;
  MakeTrees(Dir.path(), Files);
  std::FILE* Null = std::freopen("/dev/null", "w", stderr);  // Qt's offscreen notes
  (void)Null;

  TfrmMain Form;
  Form.show();
  TStandInTika Server;
  Server.Listen();
  // Longer than the phase: the documents are still awaited when it ends.
  Form.Workspace().SetTikaServer({Server.Url(), PhaseMs + 2000});
  Server.AnswerFor = [](const QByteArray&) { return TStandInTika::Silence(); };
  QFile(Dir.filePath("a.pdf")).open(QIODevice::WriteOnly);
  QFile(Dir.filePath("b.pdf")).open(QIODevice::WriteOnly);

  TProbeReceiver Receiver;
  const TProbeSender Sender(Receiver);

  // The peer: the idle window.
  Record(Receiver, PhaseMs);
  const TFigures Idle = Summarise(std::move(Receiver.Latencies));
  Receiver.Latencies.clear();

  // Two documents waiting for a server that never answers, then Esc.
  Form.cmbLeft->setEditText(Dir.filePath("a.pdf"));
  Form.cmbRight->setEditText(Dir.filePath("b.pdf"));
  Form.btnCompare->click();
  const bool DocumentsWaited = Form.Workspace().IsCommandWaiting();
  Record(Receiver, PhaseMs);
  const bool StillWaiting = Form.Workspace().IsCommandWaiting();
  Form.mmCancelCommand->trigger();
  const TFigures Documents = Summarise(std::move(Receiver.Latencies));
  Receiver.Latencies.clear();

  // Folder walks, one after the other, for the phase's time.
  Form.cmbLeft->setEditText(Dir.filePath("L"));
  Form.cmbRight->setEditText(Dir.filePath("R"));
  QElapsedTimer PhaseClock;
  PhaseClock.start();
  int Walks = 0;
  std::vector<double> WalkMs;
  while (PhaseClock.elapsed() < PhaseMs) {
    QElapsedTimer Walk;
    Walk.start();
    Form.miAsFolders1->trigger();
    Record(Receiver, 60000, [&] { return !Form.Workspace().IsCommandRunning(); });
    WalkMs.push_back(double(Walk.nsecsElapsed()) / 1e6);
    ++Walks;
  }
  const TFigures Folders = Summarise(std::move(Receiver.Latencies));
  Receiver.Latencies.clear();

  // A large text pair loaded and aligned, then installed; afterwards the
  // window is left alone until the program's CPU use settles.
  const QString LeftPair = Dir.filePath("large-left.txt"), RightPair = Dir.filePath("large-right.txt");
  const bool Accented = argc > 4 && QByteArray(argv[4]) == "accented";
  const qint64 PairBytes = MakeLargePair(LeftPair, RightPair, PairLines, Accented);
  const double PeakBeforeMiB = PeakMiB();
  // The probes that queued up while the files were written are not counted.
  QCoreApplication::processEvents();
  Form.Workspace().SetShowSummaryAfterComparison(false);
  Form.cmbLeft->setEditText(LeftPair);
  Form.cmbRight->setEditText(RightPair);
  QElapsedTimer LoadClock;
  LoadClock.start();
  Form.btnCompare->click();
  const double ClickMs = double(LoadClock.nsecsElapsed()) / 1e6;
  const bool LoadWaited = Form.Workspace().IsCommandWaiting();
  // A probe handled while the load still waits measured the reading and
  // aligning; the first one after it waited for the install step.
  Receiver.Split = [&] { return !Form.Workspace().IsCommandWaiting(); };
  Record(Receiver, 600000, [&] { return !Form.Workspace().IsCommandRunning(); });
  Record(Receiver, 100);
  Receiver.Split = nullptr;
  const double ShownMs = double(LoadClock.nsecsElapsed()) / 1e6;
  const TFigures Loading = Summarise(std::move(Receiver.Latencies));
  const TFigures Installing = Summarise(std::move(Receiver.LatenciesAfterSplit));
  Receiver.Latencies.clear();
  Receiver.LatenciesAfterSplit.clear();
  // After the result: until half a second passes with under 50 ms of CPU (at most 120 s).
  const double CpuAtResult = CpuSeconds();
  QElapsedTimer AfterClock;
  AfterClock.start();
  for (double Before = CpuAtResult; AfterClock.elapsed() < 120000;) {
    Record(Receiver, 500);
    const double Now = CpuSeconds();
    if (Now - Before < 0.05) break;
    Before = Now;
  }
  const double CpuAfter = CpuSeconds() - CpuAtResult;
  const TFigures After = Summarise(std::move(Receiver.Latencies));

  std::printf("event latency in the main window (a probe posted every 10 ms from another thread)\n");
  Print("idle window (peer)", Idle, Idle);
  Print(DocumentsWaited && StillWaiting ? "two documents waiting on a silent server"
                                        : "two documents (NOT waiting: check the run)",
        Documents, Idle);
  char Label[96];
  std::snprintf(Label, sizeof Label, "folder walks, 2 x %d files (%d walks)", Files, Walks);
  Print(Label, Folders, Idle);
  std::sort(WalkMs.begin(), WalkMs.end());
  if (!WalkMs.empty()) std::printf("folder walk to installed rows: median %.0f ms\n", WalkMs[WalkMs.size() / 2]);
  std::snprintf(Label, sizeof Label, "large pair loading and aligning (%d lines%s)", PairLines, Accented ? ", accented" : "");
  Print(LoadWaited ? Label : "large pair (NOT waiting: check the run)", Loading, Idle);
  Print("large pair: the install step and the 100 ms after", Installing, Idle);
  Print("large pair: after the result shows", After, Idle);
  std::printf("large pair: %.0f MB in all; click returned after %.0f ms, shown after %.0f ms (%d rows)\n",
              double(PairBytes) / 1e6, ClickMs, ShownMs, Form.Workspace().GridRowCount());
  std::printf("large pair: CPU after the result shows %.2f s (until idle, %.1f s of wall time)\n", CpuAfter,
              double(AfterClock.elapsed()) / 1000.0);
  std::printf("large pair: peak memory %.0f MiB (%.0f MiB before the load), %.2f x the input\n", PeakMiB(),
              PeakBeforeMiB, PeakMiB() * 1048576.0 / double(std::max<qint64>(1, PairBytes)));
  std::printf("target: max under 100 ms while a command waits\n");
  std::fflush(stdout);
  return 0;
}
