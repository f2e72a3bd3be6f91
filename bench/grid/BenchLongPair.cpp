// A pair of very long single lines without blanks, compared and shown in the
// main window: the time from the comparison to the first painted view, next
// to velmarch-diff on the same pair (a process, measured in the same run) and
// the window's start-up; then how late the window answers (a probe timer's
// lateness) while the row is shown, scrolled through and resized.
#include "BenchLongPair.h"

#include "DiffGrid.h"
#include "MainForm.h"
#include "Workspace.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

double Ms(const QElapsedTimer& T) { return double(T.nsecsElapsed()) / 1e6; }

double Median(std::vector<double> V) {
  std::sort(V.begin(), V.end());
  return V.empty() ? 0 : V[V.size() / 2];
}

// Chars code units from Alphabet (a combining mark never first).
QString LongLine(qint64 Chars, const QString& Alphabet, quint32 Seed) {
  QRandomGenerator Rng(Seed);
  QString Line;
  Line.reserve(Chars);
  while (Line.size() < Chars) {
    const QChar C = Alphabet[int(Rng.bounded(int(Alphabet.size())))];
    if (!Line.isEmpty() || !C.isMark()) Line += C;
  }
  return Line;
}

void WriteFile(const QString& Path, const QByteArray& Bytes) {
  QFile File(Path);
  if (File.open(QIODevice::WriteOnly)) File.write(Bytes);
}

// Runs the event loop for about Ms milliseconds while Probe ticks every
// 5 ms; Steps (one each StepMs) act on the window meanwhile. Returns the
// worst lateness of a tick, in ms.
double WorstLateness(int DurationMs, int StepMs, const std::vector<std::function<void()>>& Steps) {
  QEventLoop Loop;
  QElapsedTimer Clock;
  Clock.start();
  double Last = 0, Worst = 0;
  QTimer Probe;
  Probe.setTimerType(Qt::PreciseTimer);
  Probe.setInterval(5);
  QObject::connect(&Probe, &QTimer::timeout, [&] {
    const double Now = Ms(Clock);
    Worst = std::max(Worst, Now - Last - 5.0);
    Last = Now;
  });
  std::size_t Next = 0;
  QTimer Stepper;
  Stepper.setInterval(StepMs);
  QObject::connect(&Stepper, &QTimer::timeout, [&] {
    if (Next < Steps.size()) Steps[Next++]();
  });
  QTimer::singleShot(DurationMs, &Loop, &QEventLoop::quit);
  Probe.start();
  Stepper.start();
  Loop.exec();
  return std::max(0.0, Worst);
}

}  // namespace

void BenchLongPair(const std::vector<int>& Megabytes) {
  QTemporaryDir Home;
  qputenv("APPDATA", Home.path().toLocal8Bit());  // a new user: no settings read or written elsewhere
  const QString Minified = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJ0123456789{}();,.=+-*/<>!&|:?[]");
  struct TKind {
    const char* Name;
    QString Alphabet;
  } const Kinds[] = {{"minified code without blanks", Minified},
                     {"letters only (no break opportunity)", QStringLiteral("abcdefghijklmnopqrstuvwxyz")},
                     {"CJK ideographs with combining marks", QString::fromUtf16(u"\u53d8\u4e2d\u6587\u5b57\u8bcd\u0301\u00e9")}};
  const QString Diff = QCoreApplication::applicationDirPath() + QStringLiteral("/velmarch-diff");

  // The window's start-up: created, shown and painted once.
  std::vector<double> Startups;
  for (int Run = 0; Run < 3; ++Run) {
    QElapsedTimer T;
    T.start();
    TfrmMain Form;
    Form.show();
    Form.grab();
    Startups.push_back(Ms(T));
  }
  const double Startup = Median(Startups);
  std::printf("window start-up (created, shown, painted): median %.1f ms over 3 runs\n", Startup);

  // The cell editor opened on a long line: a plain text editor lays its
  // paragraph out whole, so this grows with the line (shown for small ones).
  for (const int Kb : {64, 256, 1024}) {
    TfrmMain Form;
    Form.resize(1138, 720);
    Form.show();
    const QString Line = LongLine(qint64(Kb) * 1000, Minified, 9);
    QElapsedTimer T;
    T.start();
    Form.grdDiff->ShowCellEditor(1, 1, Line);
    Form.grab();
    std::printf("cell editor opened on a %d KB line without blanks: %.0f ms\n", Kb, Ms(T));
    Form.grdDiff->HideCellEditor();
  }

  for (const int Mb : Megabytes)
    for (const TKind& Kind : Kinds) {
      if (Mb > 20 && &Kind != &Kinds[0]) continue;  // the other kinds at 20 MB only
      QTemporaryDir Dir;
      const QString Left = Dir.filePath(QStringLiteral("left.txt"));
      const QString Right = Dir.filePath(QStringLiteral("right.txt"));
      {
        // Characters, not bytes: CJK takes three bytes a character in UTF-8.
        const qint64 Chars = qint64(Mb) * 1000 * 1000 / (Kind.Alphabet[0].unicode() > 0x7F ? 3 : 1);
        QString Line = LongLine(Chars, Kind.Alphabet, 5);
        WriteFile(Left, Line.toUtf8() + '\n');
        Line.replace(Line.size() / 2, 3, QStringLiteral("XYZ"));
        WriteFile(Right, Line.toUtf8() + '\n');
      }
      std::vector<double> DiffTimes;
      for (int Run = 0; Run < 3; ++Run) {
        QProcess Process;
        QElapsedTimer T;
        T.start();
        Process.start(Diff, {Left, Right});
        Process.waitForFinished(600000);
        Process.readAllStandardOutput();
        DiffTimes.push_back(Ms(T));
      }
      const double DiffMs = Median(DiffTimes);

      TfrmMain Form;
      Form.resize(1138, 720);
      Form.show();
      Form.grab();
      TDiffGrid& Grid = *Form.grdDiff;
      // The comparison ends with its summary box: when it opens, the result
      // is in the grid; the window is painted (the first view of the row),
      // then the box is closed as a user would.
      QElapsedTimer T;
      double CompareMs = 0, ShownMs = 0;
      QTimer Answer;
      Answer.setInterval(2);
      QObject::connect(&Answer, &QTimer::timeout, [&] {
        QWidget* Box = QApplication::activeModalWidget();
        if (!Box) return;
        CompareMs = Ms(T);
        Form.grab();
        ShownMs = Ms(T);
        Box->close();
        Answer.stop();
      });
      Answer.start();
      T.start();
      Form.Workspace().CompareTextFiles(Left, Right);
      if (ShownMs == 0) {
        CompareMs = Ms(T);
        Form.grab();
        ShownMs = Ms(T);
      }

      // Shown (the word highlights of the pair come from the pool meanwhile),
      // then scrolled through the row by the bar, the wheel's keys and to its
      // end and back, then resized in steps.
      const double IdleLate = WorstLateness(1500, 1000, {});
      // Until the pool's word highlights of the pair are in (at most a minute).
      QElapsedTimer THighlight;
      THighlight.start();
      while (Grid.Appearance().PendingHighlights() > 0 && THighlight.elapsed() < 60000) WorstLateness(50, 1000, {});
      const double HighlightMs = ShownMs + 1500 + Ms(THighlight);
      std::vector<std::function<void()>> Scrolls;
      QScrollBar* Bar = Grid.verticalScrollBar();
      for (int K = 0; K <= 40; ++K)
        Scrolls.push_back([Bar, K] { Bar->setValue(int(qint64(Bar->maximum()) * ((K * 37) % 41) / 40)); });
      Scrolls.push_back([Bar] { Bar->setValue(Bar->maximum()); });
      Scrolls.push_back([Bar] { Bar->setValue(0); });
      const int MaxStep = Bar->maximum();
      const double ScrollLate = WorstLateness(int(Scrolls.size()) * 25 + 300, 25, Scrolls);
      std::vector<std::function<void()>> Resizes;
      for (int K = 0; K < 30; ++K) Resizes.push_back([&Form, K] { Form.resize(1138 - 11 * (K % 15), 720 - 7 * (K % 10)); });
      Resizes.push_back([&Form] { Form.resize(1138, 720); });
      const double ResizeLate = WorstLateness(int(Resizes.size()) * 30 + 500, 30, Resizes);

      std::printf("%d MB single line, %s: velmarch-diff %.0f ms; compared %.0f ms, shown %.0f ms after the comparison "
                  "began (x%.2f velmarch-diff + start-up %.0f ms); row %d px high, %d scroll steps; worst lateness "
                  "%.1f ms shown, %.1f ms scrolled, %.1f ms resized; word highlights in after %.0f ms\n",
                  Mb, Kind.Name, DiffMs, CompareMs, ShownMs, ShownMs / (DiffMs + Startup), Startup, Grid.RowHeight(1),
                  MaxStep, IdleLate, ScrollLate, ResizeLate, HighlightMs);
      std::fflush(stdout);
    }
}
