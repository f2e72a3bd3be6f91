#include "PatchSides.h"

#include "RunInParallel.h"
#include "TextEncoding.h"

#include <QFileInfo>

namespace {

// Files of this many bytes together are read on two threads.
constexpr qint64 ParallelReadBytes = qint64(8) << 20;

}  // namespace

TPatchSide ReadPatchSide(const QString& Path) {
  TPatchSide Side;
  Side.Path = Path;
  QString EncName;
  LoadTextFile(Path, Side.Lines, Side.Form, EncName);
  return Side;
}

void ReadPatchSides(const QString& LeftPath, const QString& RightPath, TPatchSide& Left, TPatchSide& Right) {
  const bool Large = QFileInfo(LeftPath).size() + QFileInfo(RightPath).size() >= ParallelReadBytes;
  RunInParallel(Large, [&] { Right = ReadPatchSide(RightPath); }, [&] { Left = ReadPatchSide(LeftPath); });
  Left.Modified = QFileInfo(LeftPath).lastModified();
  Right.Modified = QFileInfo(RightPath).lastModified();
}
