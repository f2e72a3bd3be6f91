#pragma once
// What a file was when it was read, so that a later save can tell whether
// another program has changed it since: its size, its last-write time and a
// hash of its bytes.

#include <QDateTime>
#include <QString>

#include <cstddef>

struct TFileIdentity {
  bool Recorded = false;  // false: nothing was read (nothing to compare with)
  qint64 Size = 0;
  QDateTime LastWrite;  // UTC
  std::size_t Hash = 0;
  QDateTime Taken;  // UTC: when the bytes were in hand (read or written)
};

enum class TFileOnDisk {
  Unchanged,  // size, last-write time and bytes are those recorded
  Changed,    // any of them differs, or the file can no longer be read
  Missing,    // no file there any more (nothing on disk would be lost)
};

// The file's last-write time now (invalid when it does not exist).
QDateTime FileLastWriteTime(const QString& FileName);

// The identity of Count bytes read from a file whose last-write time was
// LastWrite before they were read.
TFileIdentity FileIdentityOfBytes(const QDateTime& LastWrite, const char* Bytes, qsizetype Count);

// Whether FileName still holds what Identity records. When size and time
// agree the file is read again (shared, so no other program is locked out)
// to compare the hash, which also catches a change within the time stamp's
// resolution.
TFileOnDisk CompareFileWithDisk(const QString& FileName, const TFileIdentity& Identity);

// What FileName holds now, read shared: its size, last-write time and the
// hash of its bytes (Recorded false when it is missing or cannot be read).
// Two identities hold the same bytes when their sizes and hashes agree.
TFileIdentity FileIdentityOnDisk(const QString& FileName);
