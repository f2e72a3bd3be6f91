// Times what the file identity costs: LoadTextFile recording it (size, time,
// hash of the bytes) against LoadTextFile alone on the same file, and the
// check before a save (the file read again and hashed) against the plain
// read; prints medians and ratios.
//
//   bench_read_identity [RUNS] [MEBIBYTES]
//
// The file (UTF-8 text of 60-byte lines) is made in a temporary folder.
#include "BenchSupport.h"
#include "FileIdentity.h"
#include "TextEncoding.h"
#include "TextForm.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

using BenchSupport::TimeMedian;

int main(int argc, char** argv) {
  QCoreApplication App(argc, argv);
  const int Runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const int Mebibytes = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;
  QTemporaryDir Dir;
  if (!Dir.isValid()) return 1;
  const QString Path = Dir.filePath(QStringLiteral("big.txt"));
  {
    QFile File(Path);
    if (!File.open(QIODevice::WriteOnly)) return 1;
    const QByteArray Line("caf\xC3\xA9 line of text with some words in it, and a number 12345\r\n");
    QByteArray Block;
    while (Block.size() < (1 << 20)) Block += Line;
    for (int I = 0; I < Mebibytes; ++I) File.write(Block);
  }

  QStringList Lines;
  TTextForm Form;
  QString EncName;
  TFileIdentity Identity;
  const double Plain = TimeMedian(Runs, [&] { LoadTextFile(Path, Lines, Form, EncName); });
  const double Recorded =
      TimeMedian(Runs, [&] { LoadTextFile(Path, Lines, Form, EncName, Identity); });
  Lines.clear();
  bool Same = true;
  const double Check = TimeMedian(Runs, [&] { Same = Same && CompareFileWithDisk(Path, Identity) == TFileOnDisk::Unchanged; });
  std::printf("file: %d MiB, %d runs (medians)\n", Mebibytes, Runs);
  std::printf("LoadTextFile                     %8.3f s\n", Plain);
  std::printf("LoadTextFile recording identity  %8.3f s  (%.2fx the plain load)\n", Recorded, Recorded / Plain);
  std::printf("check before a save              %8.3f s  (%.2fx the plain load)%s\n", Check, Check / Plain,
              Same ? "" : "  MISMATCH");
  return Same ? 0 : 1;
}
