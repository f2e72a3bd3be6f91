// The window's comparison as a patch: edits included, UTF-8, each side's
// line ends; refused in folder mode; a write failure is reported and keeps
// the old file.

#include "CommandError.h"
#include "TestOs.h"
#include "WorkspaceTestAccess.h"
#include "WorkspaceTestSupport.h"

#include <QFile>
#include <QProcess>


namespace {

using WorkspacePatchTest = WorkspaceFixture;

QByteArray Patched(const QString& Original, const QByteArray& Patch, const QString& Work) {
  QFile::remove(Work);
  if (!QFile::copy(Original, Work)) return "<no copy>";
  QFile(Work).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  QProcess Tool;
  Tool.start(QStringLiteral("patch"), {QStringLiteral("--quiet"), Work});
  if (!Tool.waitForStarted(10000)) return "<patch did not start>";
  Tool.write(Patch);
  Tool.closeWriteChannel();
  if (!Tool.waitForFinished(30000) || Tool.exitCode() != 0) return "<patch failed> " + Tool.readAllStandardError();
  QFile Result(Work);
  return Result.open(QIODevice::ReadOnly) ? Result.readAll() : "<unreadable>";
}

TEST_F(WorkspacePatchTest, PatchHoldsTheEditsInUtf8WithEachSidesLineEnds) {
  if (testos::UnderWine()) GTEST_SKIP() << "GNU patch is a Linux program, which a Windows program under Wine cannot start";
  // Left: UTF-8 with CR LF; right: UTF-8 with LF and no final line end.
  const QString Left = WriteFile("left.txt", "caf\xc3\xa9\r\nsame\r\nold\r\n");
  const QString Right = WriteFile("right.txt", "caf\xc3\xa9\nsame\nnew");
  W.CompareTextFiles(Left, Right);
  EXPECT_TRUE(WaitForCommand());
  EXPECT_EQ(Patched(Left, W.ComparisonAsPatch(), DirPath() + "/work.txt"),
            QByteArray("caf\xc3\xa9\nsame\nnew"));  // every line end changed, so every line

  // An edit of the right side, not saved yet, is in the patch.
  SideLines(W, TPane::Right)[2] = QStringLiteral("edited");
  W.RecomputeDiff();
  const QByteArray Patch = W.ComparisonAsPatch();
  EXPECT_TRUE(Patch.startsWith("--- " + Left.toUtf8() + "\t")) << Patch.toStdString();
  EXPECT_TRUE(Patch.contains("+edited\n\\ No newline at end of file\n")) << Patch.toStdString();

  const QString Saved = DirPath() + "/comparison.patch";
  W.SaveComparisonAsPatch(Saved);
  QFile File(Saved);
  ASSERT_TRUE(File.open(QIODevice::ReadOnly));
  EXPECT_EQ(File.readAll(), Patch);
}

TEST_F(WorkspacePatchTest, AnOpenCellEditIsCommittedIntoThePatch) {
  const QString Left = WriteFile("left.txt", "one\r\ntwo\r\n");
  const QString Right = WriteFile("right.txt", "one\r\ntwo\r\n");
  W.CompareTextFiles(Left, Right);
  EXPECT_TRUE(WaitForCommand());
  W.BeginCellEdit(2, 2);
  View.EditorText = QStringLiteral("typed");
  const QString Saved = DirPath() + "/comparison.patch";
  W.SaveComparisonAsPatch(Saved);
  EXPECT_FALSE(W.IsEditingCell());
  EXPECT_EQ(W.RightLines(), Lines("one,typed"));
  QFile File(Saved);
  ASSERT_TRUE(File.open(QIODevice::ReadOnly));
  const QByteArray Patch = File.readAll();
  EXPECT_TRUE(Patch.contains("-two\r\n+typed\r\n")) << Patch.toStdString();
}

TEST_F(WorkspacePatchTest, AnAnsiSideIsWrittenInUtf8) {
  W.CompareTextFiles(WriteFile("left.txt", "caf\xe9\r\nold\r\n"), WriteFile("right.txt", "caf\xe9\r\nnew\r\n"));
  EXPECT_TRUE(WaitForCommand());
  const QByteArray Patch = W.ComparisonAsPatch();
  EXPECT_TRUE(Patch.contains("\n caf\xc3\xa9\r\n-old\r\n+new\r\n")) << Patch.toStdString();
}

TEST_F(WorkspacePatchTest, SameSidesGiveAnEmptyPatch) {
  const QString Left = WriteFile("left.txt", "a\r\nb\r\n");
  W.CompareTextFiles(Left, WriteFile("right.txt", "a\r\nb\r\n"));
  EXPECT_TRUE(WaitForCommand());
  EXPECT_TRUE(W.ComparisonAsPatch().isEmpty());
}

TEST_F(WorkspacePatchTest, RefusedInFolderModeAndReportsAFailedWrite) {
  W.CompareTextFiles(WriteFile("left.txt", "a\n"), WriteFile("right.txt", "b\n"));
  EXPECT_TRUE(WaitForCommand());
  const QString Unwritable = DirPath() + "/no such folder/comparison.patch";
  try {
    W.SaveComparisonAsPatch(Unwritable);
    ADD_FAILURE() << "no error for a file in a missing folder";
  } catch (const ECommandError& Error) {
    EXPECT_TRUE(Error.Message().startsWith(QStringLiteral("Cannot write file \"%1\".").arg(Unwritable)))
        << Error.Message().toStdString();
  }
  EXPECT_FALSE(QFile::exists(Unwritable));

  // A disk that fills up during the write (the file-size limit of a child
  // process stands in for it) is reported, and an earlier patch stays.
  const QString Earlier = WriteFile("earlier.patch", "old patch\n");
  const int Status = testos::RunWithFileSizeLimit(8, [&] {
    try {
      W.SaveComparisonAsPatch(Earlier);
    } catch (const ECommandError& Error) {
      // The reason is the system's, not "Unknown error".
      return Error.Message().contains(testos::FileTooLargeReason()) ? 0 : 4;
    }
    return 2;  // reported success
  });
  if (Status < 0) GTEST_SKIP() << testos::NoFileSizeLimitReason();
  EXPECT_EQ(Status, 0) << "2: success reported; 3: no limit; 4: no reason";
  QFile Kept(Earlier);
  ASSERT_TRUE(Kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(Kept.readAll(), QByteArray("old patch\n"));

  Mutable(W).FFolderMode = true;
  EXPECT_THROW(W.ComparisonAsPatch(), ECommandError);
}

}  // namespace
