// Recording a file's identity when it is read and comparing it with the disk.
#include "FileIdentity.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <vector>

namespace {

// The bytes are hashed in pieces of this size, each piece's hash seeding the
// next, so a file can be hashed again while it is read piece by piece.
constexpr qsizetype HashPiece = qsizetype(1) << 20;

std::size_t HashPieces(std::size_t Seed, const char* Bytes, qsizetype Count) {
  for (qsizetype At = 0; At < Count; At += HashPiece)
    Seed = qHashBits(Bytes + At, std::size_t(std::min(HashPiece, Count - At)), Seed);
  return Seed;
}

}  // namespace

QDateTime FileLastWriteTime(const QString& FileName) {
  const QFileInfo Info(FileName);
  return Info.exists() ? Info.fileTime(QFileDevice::FileModificationTime).toUTC() : QDateTime();
}

TFileIdentity FileIdentityOfBytes(const QDateTime& LastWrite, const char* Bytes, qsizetype Count) {
  TFileIdentity Identity;
  Identity.Recorded = true;
  Identity.Size = Count;
  Identity.LastWrite = LastWrite;
  Identity.Hash = HashPieces(0, Bytes, Count);
  return Identity;
}

TFileOnDisk CompareFileWithDisk(const QString& FileName, const TFileIdentity& Identity) {
  const QFileInfo Info(FileName);
  if (!Info.exists()) return TFileOnDisk::Missing;
  if (!Identity.Recorded || Info.size() != Identity.Size ||
      Info.fileTime(QFileDevice::FileModificationTime).toUTC() != Identity.LastWrite)
    return TFileOnDisk::Changed;
  QFile File(FileName);
  if (!File.open(QIODevice::ReadOnly)) return TFileOnDisk::Changed;
  std::vector<char> Piece(std::size_t(std::min<qint64>(HashPiece, std::max<qint64>(Identity.Size, 1))));
  std::size_t Hash = 0;
  qint64 Total = 0;
  for (;;) {
    // A piece is filled completely (the file may deliver less per read), so
    // the pieces fall where they fell when the file was first read.
    qint64 Filled = 0;
    while (Filled < qint64(Piece.size())) {
      const qint64 Got = File.read(Piece.data() + Filled, qint64(Piece.size()) - Filled);
      if (Got < 0) return TFileOnDisk::Changed;
      if (Got == 0) break;
      Filled += Got;
    }
    if (Filled == 0) break;
    Hash = qHashBits(Piece.data(), std::size_t(Filled), Hash);
    Total += Filled;
    if (Total > Identity.Size) return TFileOnDisk::Changed;
    if (Filled < qint64(Piece.size())) break;
  }
  return Total == Identity.Size && Hash == Identity.Hash ? TFileOnDisk::Unchanged : TFileOnDisk::Changed;
}

TFileIdentity FileIdentityOnDisk(const QString& FileName) {
  TFileIdentity Identity;
  const QDateTime LastWrite = FileLastWriteTime(FileName);
  QFile File(FileName);
  if (!LastWrite.isValid() || !File.open(QIODevice::ReadOnly)) return Identity;
  std::vector<char> Piece(static_cast<std::size_t>(HashPiece));
  std::size_t Hash = 0;
  qint64 Total = 0;
  for (;;) {
    // Whole pieces, as when the file was first read.
    qint64 Filled = 0;
    while (Filled < qint64(Piece.size())) {
      const qint64 Got = File.read(Piece.data() + Filled, qint64(Piece.size()) - Filled);
      if (Got < 0) return Identity;
      if (Got == 0) break;
      Filled += Got;
    }
    if (Filled == 0) break;
    Hash = qHashBits(Piece.data(), std::size_t(Filled), Hash);
    Total += Filled;
    if (Filled < qint64(Piece.size())) break;
  }
  Identity.Recorded = true;
  Identity.Size = Total;
  Identity.LastWrite = LastWrite;
  Identity.Hash = Hash;
  return Identity;
}
