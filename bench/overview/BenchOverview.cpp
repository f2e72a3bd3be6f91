// Times the overview strip on a large result: building its marks once per
// result, and a paint of the strip. The peer, measured in the same run, draws
// a mark per differing row on every paint, as a strip without a per-result
// layout would.
//
//   QT_QPA_PLATFORM=offscreen build/bin/bench_overview [rows] [strip height]

#include "GridTestSupport.h"
#include "OverviewMap.h"
#include "WorkspaceTestAccess.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

double Median(std::vector<double> V) {
  std::sort(V.begin(), V.end());
  return V[V.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  const int Rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
  const int Height = argc > 2 ? std::atoi(argv[2]) : 900;

  TQuietView View;
  TWorkspace Workspace(View);
  // About one row in twenty differs, in blocks of 1 to 8 rows of mixed kinds.
  QRandomGenerator Rng(20261221);
  TDiffItems& Items = Mutable(Workspace).FDiffItems;
  Items.resize(std::size_t(Rows));
  for (int R = 0; R < Rows;) {
    if (Rng.bounded(100) < 1) {
      const int Block = 1 + int(Rng.bounded(8));
      for (int K = 0; K < Block && R < Rows; ++K, ++R)
        Items[std::size_t(R)].Kind = TDiffKind(1 + Rng.bounded(3));
    } else {
      ++R;
    }
  }

  TOverviewMap Map(Workspace);
  Map.resize(TOverviewMap::MapWidth, Height);
  QImage Image(Map.size(), QImage::Format_RGB32);

  std::vector<double> Builds, Paints, PeerPaints;
  QElapsedTimer Timer;
  for (int K = 0; K < 5; ++K) {
    Timer.start();
    Map.ResultChanged();
    Builds.push_back(Timer.nsecsElapsed() / 1e6);
  }
  for (int K = 0; K < 50; ++K) {
    Map.SetView(1 + K * 1000, 40 + K * 1000);
    Timer.start();
    Map.render(&Image);
    Paints.push_back(Timer.nsecsElapsed() / 1e6);
  }
  for (int K = 0; K < 10; ++K) {
    Timer.start();
    QPainter Canvas(&Image);
    Canvas.fillRect(Image.rect(), Qt::white);
    for (int R = 0; R < Rows; ++R) {
      const TDiffKind Kind = Items[std::size_t(R)].Kind;
      if (Kind == dkEqual) continue;
      const int Y = int(std::int64_t(R) * Height / Rows);
      Canvas.fillRect(QRect(1, Y, TOverviewMap::MapWidth - 2, 1), Kind == dkDifferent ? Qt::red : Qt::blue);
    }
    Canvas.end();
    PeerPaints.push_back(Timer.nsecsElapsed() / 1e6);
  }
  std::printf("rows %d, strip %d px, %d differences, %zu runs\n", Rows, Height, Map.Marks().DifferenceCount(),
              Map.Marks().Runs().size());
  std::printf("marks built once per result   median %8.2f ms\n", Median(Builds));
  std::printf("paint of the strip            median %8.3f ms (target < 16 ms)\n", Median(Paints));
  std::printf("peer: a mark per row per paint median %8.2f ms (x%.0f our paint)\n", Median(PeerPaints),
              Median(PeerPaints) / std::max(1e-6, Median(Paints)));
  return 0;
}
