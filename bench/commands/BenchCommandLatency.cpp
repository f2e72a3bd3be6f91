// How soon the main window answers while a comparison command waits. A
// thread posts a probe event to the window every 10 ms, as input arrives from
// outside; the window's thread notes how long each waited in its queue. The
// figures are taken with the window idle (the peer, in the same run), while
// two documents wait for a server that accepts and never answers, and while
// folder walks of two generated trees run, each with its ratio to idle.
//
//   QT_QPA_PLATFORM=offscreen build/bin/bench_commands [files per tree] [seconds per phase]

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

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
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
    if (Recording) Latencies.push_back(std::chrono::duration<double, std::milli>(Waited).count());
    return true;
  }
  bool Recording = false;
  std::vector<double> Latencies;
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
  while (Clock.elapsed() < Ms && !(Until && Until())) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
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

}  // namespace

int main(int argc, char** argv) {
  QApplication Application(argc, argv);
  const int Files = argc > 1 ? std::max(100, std::atoi(argv[1])) : 50000;
  const int PhaseMs = (argc > 2 ? std::max(1, std::atoi(argv[2])) : 3) * 1000;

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
  std::printf("target: max under 100 ms while a command waits\n");
  std::fflush(stdout);
  return 0;
}
