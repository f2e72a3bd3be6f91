// Times the commands that change the texts of a large comparison in the main
// window: a block merge, an undo and a committed in-cell edit on a
// 100,000-line pair. For each it prints how long the command keeps the
// user-interface thread (until control is back in the event loop), how long
// until the recomputed result is installed, and, as the peer measured in the
// same run, ComputeDiff alone on the same texts.
//
// The same for 20,000 lines pasted into the cell editor and committed; and
// the paste itself against QPlainTextEdit::insertPlainText of the same text.
//
//   QT_QPA_PLATFORM=offscreen build/bin/bench_editing [lines] [runs]

#include "RowModel.h"
#include "DiffGrid.h"
#include "MainForm.h"
#include "WorkspaceTestAccess.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Two texts of source-like lines, about 1 in 100 of the right one changed,
// removed or added.
void BuildPair(int Lines, QStringList& Left, QStringList& Right) {
  QRandomGenerator Rng(20261221);
  const char* const Words[] = {"int", "value", "return", "const", "auto", "Result", "Count", "if", "for", "Items"};
  for (int I = 0; I < Lines; ++I) {
    QString Line(int(Rng.bounded(4)) * 2, u' ');
    for (int W = 0, N = 2 + int(Rng.bounded(6)); W < N; ++W)
      Line += QLatin1String(Words[Rng.bounded(10)]) + QLatin1Char(W % 3 ? ' ' : '(');
    Line += QString::number(I);
    Left << Line;
    const int Pick = int(Rng.bounded(300));
    if (Pick == 0) continue;                              // removed on the right
    if (Pick == 1) Right << QStringLiteral("added %1").arg(I);  // added, then the line itself
    Right << (Pick == 2 ? Line + QStringLiteral(" changed") : Line);
  }
}

double Median(std::vector<double> Values) {
  std::sort(Values.begin(), Values.end());
  return Values.empty() ? 0.0 : Values[Values.size() / 2];
}

double Ms(const QElapsedTimer& Clock) { return double(Clock.nsecsElapsed()) / 1e6; }

struct TTimes {
  std::vector<double> Returned, Installed, Engine, Refill, InJob;
};

// The engine as the background job runs it, timed there.
std::atomic<double> LastJobEngineMs{0};
TDiffItems TimedComputeDiff(const QStringList& L, const QStringList& R, const TDiffOptions& O) {
  QElapsedTimer Clock;
  Clock.start();
  TDiffItems Items = ComputeDiff(L, R, O);
  LastJobEngineMs = Ms(Clock);
  return Items;
}

// Runs Command, then the event loop until the result is in.
void TimeCommand(TfrmMain& Form, const std::function<void()>& Command, TTimes& Times) {
  TWorkspace& W = Form.Workspace();
  QElapsedTimer Clock;
  Clock.start();
  Command();
  const double Returned = Ms(Clock);
  while (W.IsRecomputePending()) {
    QApplication::processEvents(QEventLoop::AllEvents, 1);
    if (W.IsRecomputePending()) QThread::usleep(200);
  }
  const double Installed = Ms(Clock);
  // The peer: the engine alone on the texts the command left.
  QElapsedTimer EngineClock;
  EngineClock.start();
  const TDiffItems Items = ComputeDiff(W.LeftLines(), W.RightLines(), W.DiffOptions());
  const double Engine = Ms(EngineClock);
  if (Items != W.DiffItems()) std::printf("  !! installed rows differ from the engine's\n");
  // What installing a result costs on this thread: the rows refilled (the
  // grid sizes the rows in view at once) and the status line rewritten.
  QElapsedTimer RefillClock;
  RefillClock.start();
  W.FillGrid();
  W.UpdateStatistics(W.LineCountPrefix(), false);
  Times.Refill.push_back(Ms(RefillClock));
  Times.InJob.push_back(LastJobEngineMs);
  Times.Returned.push_back(Returned);
  Times.Installed.push_back(Installed);
  Times.Engine.push_back(Engine);
  // Let the grid finish sizing the rest of the rows before the next run.
  Form.grdDiff->FinishRowSizing();
  QApplication::processEvents();
}

void Report(const char* Name, const TTimes& Times) {
  const double Returned = Median(Times.Returned);
  const double Installed = Median(Times.Installed);
  const double Engine = Median(Times.Engine);
  const double Refill = Median(Times.Refill);
  const double InJob = Median(Times.InJob);
  std::printf(
      "%-15s back in the event loop %6.2f ms (max %6.2f) | result installed %6.1f ms | ComputeDiff %6.1f ms"
      " | installed / engine %.2f\n"
      "%-15s   the engine inside the job %6.1f ms; refilling the rows %5.1f ms\n",
      Name, Returned, *std::max_element(Times.Returned.begin(), Times.Returned.end()), Installed, Engine,
      Engine > 0 ? Installed / Engine : 0.0, "", InJob, Refill);
}

// The first row of the first difference block at or after Row.
int DifferenceRowFrom(const TWorkspace& W, int Row) {
  const int Found = W.FindFollowingDifferenceRow(Row - 1);
  return Found > 0 ? Found : 1;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  const int Lines = argc > 1 ? std::atoi(argv[1]) : 100000;
  const int Runs = argc > 2 ? std::atoi(argv[2]) : 5;

  TfrmMain Form;
  Form.Workspace().SetDiffEngine(TimedComputeDiff);
  Form.show();
  QApplication::processEvents();
  QStringList Left, Right;
  BuildPair(Lines, Left, Right);
  Mutable(Form.Workspace()).FLeftLines = Left;
  Mutable(Form.Workspace()).FRightLines = Right;
  Form.Workspace().RecomputeDiff();
  Form.grdDiff->FinishRowSizing();
  QApplication::processEvents();
  std::printf("%d left lines, %d right lines, %d rows; %d pool threads; %d runs, medians\n", int(Left.size()),
              int(Right.size()), Form.grdDiff->RowCount() - 1, QThreadPool::globalInstance()->maxThreadCount(), Runs);

  // Lines to paste into the cell editor (as copied from another editor).
  QString Pasted;
  for (int I = 0; I < 20000; ++I) Pasted += QStringLiteral("    int pasted%1 = compute(Items[%1], Count);\n").arg(I);
  std::vector<double> PasteMs, PeerPasteMs;

  TTimes Merge, Undo, Edit, PastedEdit;
  for (int Run = 0; Run < Runs; ++Run) {
    TWorkspace& W = Form.Workspace();
    // A block merge far down, then its undo.
    const int Row = DifferenceRowFrom(W, (W.GridRowCount() * (Run + 1)) / (Runs + 2));
    Form.grdDiff->SetSelection(Row, 1);
    TimeCommand(Form, [&] { Form.btnLeftToRightClick(); }, Merge);
    TimeCommand(Form, [&] { Form.btnUndoClick(); }, Undo);
    // An edit committed as Enter does.
    Form.grdDiff->SetSelection(Row + 1, 1);
    Form.grdDiffDblClick();
    Form.grdDiff->CellEditor()->setPlainText(QStringLiteral("edited in run %1").arg(Run));
    TimeCommand(Form, [&] { emit Form.grdDiff->CellEditFinished(true); }, Edit);
    TimeCommand(Form, [&] { Form.btnUndoClick(); }, Undo);
    // 20,000 lines pasted over a line, then committed: new lines after it.
    Form.grdDiff->SetSelection(Row + 1, 1);
    Form.grdDiffDblClick();
    QGuiApplication::clipboard()->setText(Pasted);
    QElapsedTimer PasteClock;
    PasteClock.start();
    Form.grdDiff->CellEditor()->paste();
    PasteMs.push_back(Ms(PasteClock));
    TimeCommand(Form, [&] { emit Form.grdDiff->CellEditFinished(true); }, PastedEdit);
    TimeCommand(Form, [&] { Form.btnUndoClick(); }, Undo);
    // The peer: a plain text edit of the same width taking the same text.
    QPlainTextEdit Peer;
    Peer.resize(Form.grdDiff->CellEditor()->size());
    Peer.show();
    QElapsedTimer PeerClock;
    PeerClock.start();
    Peer.insertPlainText(Pasted);
    PeerPasteMs.push_back(Ms(PeerClock));
  }
  Report("Copy to Right", Merge);
  Report("Undo", Undo);
  Report("Committed edit", Edit);
  Report("Pasted lines", PastedEdit);
  const double Paste = Median(PasteMs), PeerPaste = Median(PeerPasteMs);
  std::printf("Pasting %d lines into the cell editor %6.1f ms | QPlainTextEdit::insertPlainText %6.1f ms | ratio %.2f\n",
              int(Pasted.count(QLatin1Char('\n'))), Paste, PeerPaste, PeerPaste > 0 ? Paste / PeerPaste : 0.0);
  // Nothing left unsaved is asked about at exit; the window just closes.
  return 0;
}
