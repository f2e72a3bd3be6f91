// What a file was when read: recorded by reading and saving, and compared
// with the disk again (unchanged, changed in size, time or bytes, deleted).
#include "CommandError.h"
#include "FileIdentity.h"
#include "TextEncoding.h"
#include "TextFileWriter.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace {

class FileIdentityTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(FDir.isValid()); }
  QString Write(const QString& Name, const QByteArray& Bytes) {
    const QString Path = FDir.filePath(Name);
    QFile File(Path);
    EXPECT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
    EXPECT_EQ(File.write(Bytes), Bytes.size());
    return Path;
  }
  static QDateTime LastWrite(const QString& Path) { return QFile(Path).fileTime(QFileDevice::FileModificationTime); }
  static void SetLastWrite(const QString& Path, const QDateTime& Time) {
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::ReadWrite));
    ASSERT_TRUE(File.setFileTime(Time, QFileDevice::FileModificationTime));
  }
  static TFileIdentity Load(const QString& Path) {
    QStringList Lines;
    TTextForm Form;
    QString EncName;
    TFileIdentity Identity;
    LoadTextFile(Path, Lines, Form, EncName, Identity);
    return Identity;
  }
  QTemporaryDir FDir;
};

TEST_F(FileIdentityTest, AReadFileIsComparedWithTheDiskBySizeTimeAndBytes) {
  // Small files and one of several hash pieces (the bytes are hashed in 1 MiB pieces).
  QByteArray Large(5 * 1024 * 1024 / 2, 'x');
  for (qsizetype I = 0; I < Large.size(); I += 61) Large[I] = '\n';
  struct TCase {
    std::string Name;
    QByteArray Read;
    QByteArray Written;  // what another program writes afterwards (empty: nothing)
    bool KeepTime;
    TFileOnDisk Expected;
  };
  QByteArray LargeLastByte = Large;
  LargeLastByte[LargeLastByte.size() - 1] = 'y';
  QByteArray LargeFirstByte = Large;
  LargeFirstByte[0] = 'y';
  const std::vector<TCase> Cases = {
      {"small, untouched", "one\r\ntwo\r\n", {}, true, TFileOnDisk::Unchanged},
      {"empty, untouched", {}, {}, true, TFileOnDisk::Unchanged},
      {"large, untouched", Large, {}, true, TFileOnDisk::Unchanged},
      {"other size", "one\r\n", "one\r\ntwo\r\n", false, TFileOnDisk::Changed},
      {"same size, other time", "one\r\n", "ONE\r\n", false, TFileOnDisk::Changed},
      {"same size and time, other bytes", "one\r\n", "ONE\r\n", true, TFileOnDisk::Changed},
      {"large, last byte, same time", Large, LargeLastByte, true, TFileOnDisk::Changed},
      {"large, first byte, same time", Large, LargeFirstByte, true, TFileOnDisk::Changed},
      {"the same bytes, a new time", "one\r\n", "one\r\n", false, TFileOnDisk::Changed},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const QString Path = Write(QStringLiteral("file.txt"), Case.Read);
    const QDateTime ReadTime = LastWrite(Path);
    const TFileIdentity Identity = Load(Path);
    ASSERT_TRUE(Identity.Recorded);
    EXPECT_EQ(Identity.Size, Case.Read.size());
    if (!Case.Written.isEmpty()) {
      Write(QStringLiteral("file.txt"), Case.Written);
      SetLastWrite(Path, Case.KeepTime ? ReadTime : ReadTime.addSecs(3));
    }
    EXPECT_EQ(CompareFileWithDisk(Path, Identity), Case.Expected);
  }
}

TEST_F(FileIdentityTest, ADeletedFileIsMissingAndNothingRecordedIsChanged) {
  const QString Path = Write(QStringLiteral("file.txt"), "one\r\n");
  const TFileIdentity Identity = Load(Path);
  EXPECT_EQ(CompareFileWithDisk(Path, TFileIdentity()), TFileOnDisk::Changed);
  ASSERT_TRUE(QFile::remove(Path));
  EXPECT_EQ(CompareFileWithDisk(Path, Identity), TFileOnDisk::Missing);
}

TEST_F(FileIdentityTest, AFailedReadLeavesTheIdentityAsItWas) {
  const QString Good = Write(QStringLiteral("good.txt"), "one\r\n");
  const QString Broken = Write(QStringLiteral("broken.txt"), "\xEF\xBB\xBF" "na\xE9ve\r\n");
  TFileIdentity Identity = Load(Good);
  QStringList Lines;
  TTextForm Form;
  QString EncName;
  EXPECT_THROW(LoadTextFile(Broken, Lines, Form, EncName, Identity), ECommandError);
  EXPECT_EQ(Identity.Size, 5);
  EXPECT_EQ(CompareFileWithDisk(Good, Identity), TFileOnDisk::Unchanged);
}

TEST_F(FileIdentityTest, ASavedFileIsWhatTheSaveReturns) {
  const QString Path = FDir.filePath(QStringLiteral("saved.txt"));
  const TFileIdentity Identity =
      SaveTextFile(Path, {QStringLiteral("caf\u00E9"), QStringLiteral("x")}, {TTextEncoding::Utf16LE, true, {TLineEnd::CrLf, true}});
  EXPECT_EQ(Identity.Size, 2 + 2 * 9);
  EXPECT_EQ(CompareFileWithDisk(Path, Identity), TFileOnDisk::Unchanged);
  EXPECT_EQ(Identity.Hash, Load(Path).Hash);
}

TEST(SaveQuestions, CountNulsAndUnpairedSurrogates) {
  struct TCase {
    QStringList Lines;
    qsizetype Nuls, Unpaired;
  };
  const QChar Nul(u'\0');
  const QChar High(0xD83D), Low(0xDE00);
  const std::vector<TCase> Cases = {
      {{QStringLiteral("plain")}, 0, 0},
      {{QString(Nul) + QStringLiteral("a") + Nul, QString(Nul)}, 3, 0},
      {{QString(High) + Low}, 0, 0},                      // a whole pair
      {{QString(High), QString(Low)}, 0, 2},              // the halves on two lines
      {{QString(Low) + High}, 0, 2},                      // in the wrong order
      {{QString(High) + High + Low + QStringLiteral("x")}, 0, 1},
  };
  for (const TCase& Case : Cases) {
    EXPECT_EQ(CountNulCharacters(Case.Lines), Case.Nuls);
    EXPECT_EQ(CountUnpairedSurrogates(Case.Lines), Case.Unpaired);
  }
}

}  // namespace
