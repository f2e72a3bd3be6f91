// Recording a file's identity when it is read and comparing it with the disk.
#include "FileIdentity.h"

#include "SharedReadFile.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <string>
#include <string_view>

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
  Identity.Taken = QDateTime::currentDateTimeUtc();
  return Identity;
}

namespace {

// The file's bytes, read with every kind of sharing, so that another
// program (an editor renaming its save over the file) is never locked out
// while they are read, which on Windows a plain open would do.
bool ReadBytesShared(const QString& FileName, std::string& Bytes) {
  const std::u16string_view Path(reinterpret_cast<const char16_t*>(FileName.utf16()), std::size_t(FileName.size()));
  return platform::ReadWholeFileShared(Path, Bytes).Status == platform::ReadFileStatus::Ok;
}

}  // namespace

TFileOnDisk CompareFileWithDisk(const QString& FileName, const TFileIdentity& Identity) {
  const QFileInfo Info(FileName);
  if (!Info.exists()) return TFileOnDisk::Missing;
  if (!Identity.Recorded || Info.size() != Identity.Size ||
      Info.fileTime(QFileDevice::FileModificationTime).toUTC() != Identity.LastWrite)
    return TFileOnDisk::Changed;
  std::string Bytes;
  if (!ReadBytesShared(FileName, Bytes)) return TFileOnDisk::Changed;
  return qint64(Bytes.size()) == Identity.Size && HashPieces(0, Bytes.data(), qsizetype(Bytes.size())) == Identity.Hash
             ? TFileOnDisk::Unchanged
             : TFileOnDisk::Changed;
}

TFileIdentity FileIdentityOnDisk(const QString& FileName) {
  TFileIdentity Identity;
  const QDateTime LastWrite = FileLastWriteTime(FileName);
  std::string Bytes;
  if (!LastWrite.isValid() || !ReadBytesShared(FileName, Bytes)) return Identity;
  Identity = FileIdentityOfBytes(LastWrite, Bytes.data(), qsizetype(Bytes.size()));
  return Identity;
}
