// The settings file: its exact bytes, reading back, damaged and cut-off
// files, the atomic write and where the file lies.
#include "SettingsFile.h"
#include "TestOs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Little-endian helpers for building files by hand.
QByteArray Int32(std::int32_t Value) {
  // The shifts work on the unsigned value, so a negative number comes out in two's complement:
  // 1138 (0x472) gives 72 04 00 00, and -5 gives FB FF FF FF.
  QByteArray Bytes(4, '\0');
  for (int I = 0; I < 4; ++I) Bytes[I] = char((std::uint32_t(Value) >> (8 * I)) & 0xFF);
  return Bytes;
}

QByteArray Utf16String(const QString& Text) {
  // The length in front counts UTF-16 code units, not bytes: "left" gives 04 00 00 00 followed by
  // eight bytes, the low byte of each unit first.
  QByteArray Bytes = Int32(std::int32_t(Text.size()));
  for (const QChar C : Text) Bytes.append(char(C.unicode() & 0xFF)).append(char(C.unicode() >> 8));
  return Bytes;
}

// Every field away from its default, so each one shows in a round trip.
TSettingsValues EveryFieldSet() {
  TSettingsValues V;
  V.LeftDialogFolder = QStringLiteral("C:\\Users\\Ana\\Left");
  V.RightDialogFolder = QStringLiteral("/home/jürgen/right");
  V.fIgnoreWhitespace = true;
  V.fIgnoreWSAmount = false;
  V.fIgnoreLeadingWS = true;
  V.fIgnoreTrailingWS = false;
  V.fIgnoreBlankLiness = true;
  V.fIgnoreCase = true;
  V.ShowLineNumbers = false;
  V.ShowGridLines = false;
  V.GridFontColor = 0x00123456;
  V.GridFontSize = 14;
  V.GridFontName = QStringLiteral("DejaVu Sans Mono");
  V.fColorAddedLines = 0x00010203;
  V.fColorRemovedLines = 0x00040506;
  V.fColorChangedLines = 0xFF00000F;
  V.fColorDifferentTextInLine = 0x00ABCDEF;
  V.LeftHistory = {QStringLiteral("a.txt"), QString(), QStringLiteral("日本語\U0001F600.txt")};
  V.RightHistory = {QStringLiteral("b.txt"), QStringLiteral("c.txt")};
  V.WindowMaximized = true;
  V.WindowLeft = -1920;
  V.WindowTop = 37;
  V.WindowWidth = 1300;
  V.WindowHeight = 700;
  V.ColWidth1 = 510;
  V.ColWidth2 = -3;
  V.CompareFolderContents = false;
  V.FolderExcludePatterns = QStringLiteral("*.o;build/");
  V.ShowSummary = false;
  V.FolderIncludePatterns = QStringLiteral("*.c");
  V.FolderUseGitIgnore = true;
  return V;
}

}  // namespace

TEST(SettingsFile, EmptyStateIsThe81ByteFileFieldByField) {
  TSettingsValues V;
  V.GridFontName.clear();
  V.GridFontColor = 0xFF000008;
  V.GridFontSize = 11;
  V.WindowLeft = 10;
  V.WindowTop = 20;
  V.WindowWidth = 1138;
  V.WindowHeight = 650;
  V.ColWidth1 = 432;
  V.ColWidth2 = 573;
  V.fIgnoreCase = true;  // the sixth option byte
  V.ShowLineNumbers = true;
  V.ShowGridLines = false;
  V.FolderExcludePatterns.clear();
  const QByteArray Expected = Int32(1) + Int32(0) + Int32(0) + QByteArray("\0\0\0\0\0\1\1\0", 8) +
                              QByteArray::fromHex("080000ff") + Int32(11) + Int32(0) +
                              QByteArray::fromHex("e0f0ff00fff0e000ffe0e000ffff0000") + Int32(0) + Int32(0) +
                              QByteArray(1, '\0') + Int32(10) + Int32(20) + Int32(1138) + Int32(650) +
                              Int32(432) + Int32(573) + QByteArray(1, '\1') +  // then: compare folder contents
                              Int32(0) +  // and the folder exclude patterns,
                              QByteArray(1, '\1') +  // show the summary,
                              Int32(0) + QByteArray(1, '\0');  // the include patterns and the .gitignore flag
  ASSERT_EQ(Expected.size(), 81 + 1 + 4 + 1 + 4 + 1);
  EXPECT_EQ(EncodeSettings(V).toHex(' '), Expected.toHex(' '));
}

// Every field set, as the file has always been written: existing files read
// and write the same, byte for byte.
TEST(SettingsFile, EveryFieldSetIsWrittenAsItAlwaysWas) {
  const QByteArray Expected = QByteArray::fromHex(
      "010000001100000043003a005c00550073006500720073005c0041006e0061005c004c00650066007400120000002f00"
      "68006f006d0065002f006a00fc007200670065006e002f00720069006700680074000100010001010000563412000e00"
      "000010000000440065006a006100560075002000530061006e00730020004d006f006e006f0003020100060504000f00"
      "00ffefcdab00030000000500000061002e007400780074000000000009000000e5652c679e8a3dd800de2e0074007800"
      "7400020000000500000062002e007400780074000500000063002e007400780074000180f8ffff2500000014050000bc"
      "020000fe010000fdffffff000a0000002a002e006f003b006200750069006c0064002f0000"
      "030000002a002e00630001");
  EXPECT_EQ(EncodeSettings(EveryFieldSet()).toHex(), Expected.toHex());
  TSettingsValues Read;
  EXPECT_EQ(DecodeSettings(Expected, Read), SettingsFieldCount);
  EXPECT_EQ(EncodeSettings(Read), Expected);
}

// A file cut after each field reaches exactly the fields up to the cut, and
// writes its beginning again as it was.
TEST(SettingsFile, EachFieldIsReadFromItsPositionOn) {
  const QByteArray Full = EncodeSettings(EveryFieldSet());
  int Positions = 0;
  for (const TSettingsField& Field : SettingsFields()) Positions += Field.Kind == TSettingsFieldKind::History ? 2 : 1;
  EXPECT_EQ(Positions, SettingsFieldCount);
  // The shortest beginning of the file holding each number of fields: the
  // file an older version wrote, which ended there.
  for (int Fields = 0; Fields <= SettingsFieldCount; ++Fields) {
    SCOPED_TRACE(Fields);
    QByteArray Cut;
    for (qsizetype Length = 0; Length <= Full.size() && Cut.isNull(); ++Length) {
      TSettingsValues Read;
      if (DecodeSettings(Full.left(Length), Read) == Fields) Cut = Full.left(Length);
    }
    ASSERT_FALSE(Cut.isNull());
    TSettingsValues Read;
    ASSERT_EQ(DecodeSettings(Cut, Read), Fields);
    for (const TSettingsField& Field : SettingsFields())
      EXPECT_EQ(SettingsFieldRead(Fields, Field.Member), Field.Position <= Fields) << Field.Position;
    // The fields read are written back as they stood (a history whose count
    // alone was read holds no entries yet).
    if (Fields != 19 && Fields != 21) {
      EXPECT_EQ(EncodeSettings(Read).left(Cut.size()).toHex(), Cut.toHex());
    }
  }
}

TEST(SettingsFile, StringsAreLengthInCodeUnitsThenUtf16LE) {
  TSettingsValues V;
  V.LeftDialogFolder = QStringLiteral("A\U0001F600");  // 3 code units
  const QByteArray Bytes = EncodeSettings(V);
  // The folder's length starts at offset 4, behind the format number. U+1F600 is the surrogate
  // pair D83D DE00, so three units follow: 41 00, 3d d8, 00 de. That makes 4 + 6 = 10 bytes to
  // compare.
  EXPECT_EQ(Bytes.mid(4, 10).toHex(' '), QByteArray("03 00 00 00 41 00 3d d8 00 de"));
}

TEST(SettingsFile, EveryFieldRoundTrips) {
  const TSettingsValues Written = EveryFieldSet();
  TSettingsValues Read;
  EXPECT_EQ(DecodeSettings(EncodeSettings(Written), Read), SettingsFieldCount);
  EXPECT_EQ(Read, Written);
}

TEST(SettingsFile, BytesAfterTheLastFieldAreIgnored) {
  const TSettingsValues Written = EveryFieldSet();
  TSettingsValues Read;
  EXPECT_EQ(DecodeSettings(EncodeSettings(Written) + QByteArray(100, '\x7F'), Read), SettingsFieldCount);
  EXPECT_EQ(Read, Written);
}

// 0x80 is negative where char is signed, so a reader that tested for greater than zero would take
// it for false. Offset 12 holds the first option only because both default folders are empty and
// take 4 bytes each.
TEST(SettingsFile, AnyNonZeroByteIsTrueAndTheFormatNumberIsNotChecked) {
  QByteArray Bytes = EncodeSettings(TSettingsValues());
  Bytes.replace(0, 4, Int32(7));
  Bytes[12] = char(0x80);  // field 4, all white space
  TSettingsValues Read;
  EXPECT_EQ(DecodeSettings(Bytes, Read), SettingsFieldCount);
  EXPECT_EQ(Read.FormatNumber, 7);
  EXPECT_TRUE(Read.fIgnoreWhitespace);
}

// A negative length must use up its own 4 bytes and nothing more. The source folder is empty, so
// no text bytes lie behind the length, and the last column width comes out right only if every
// later field is still in step. The "before" text shows that the field is really overwritten.
TEST(SettingsFile, NegativeStringLengthReadsEmptyAndGoesOn) {
  TSettingsValues Source;
  Source.GridFontName.clear();
  QByteArray Bytes = EncodeSettings(Source);
  Bytes.replace(4, 4, Int32(-5));  // field 2
  TSettingsValues Read;
  Read.LeftDialogFolder = QStringLiteral("before");
  EXPECT_EQ(DecodeSettings(Bytes, Read), SettingsFieldCount);
  EXPECT_EQ(Read.LeftDialogFolder, QString());
  EXPECT_EQ(Read.ColWidth2, Source.ColWidth2);
}

// A file cut at a given length keeps the fields before the cut and leaves
// the rest as they were.
struct TCutCase {
  const char* Name;
  std::function<qsizetype(const QByteArray& Full)> CutAt;
  int FieldsRead;
  // Read is what the cut file gave and Written is what the uncut file held; a check compares the
  // fields before the cut with Written and those behind it with the defaults.
  std::function<void(const TSettingsValues& Read, const TSettingsValues& Written)> Check;
};

TEST(SettingsFile, CutOffFilesKeepTheFieldsBeforeTheCut) {
  const TSettingsValues Written = EveryFieldSet();
  const TSettingsValues Defaults;
  // The fields after the contents flag: the exclude patterns.
  // The exclude patterns and the summary flag, the fields after the column widths' flag.
  // The include patterns and the .gitignore flag, the last fields.
  const qsizetype Last = 4 + 2 * Written.FolderIncludePatterns.size() + 1;
  const qsizetype Tail = 4 + 2 * Written.FolderExcludePatterns.size() + 1 + Last;
  // Offset of the right history: after the left history's last entry.
  const auto RightHistoryStart = [&](const QByteArray& Full) {
    return Full.size() - (4 + 4 + 2 * 5 + 4 + 2 * 5) - (1 + 6 * 4) - 1 - Tail;
  };
  const TCutCase Cases[] = {
      {"empty file", [](const QByteArray&) { return 0; }, 0,
       [&](const TSettingsValues& R, const TSettingsValues&) { EXPECT_EQ(R, Defaults); }},
      {"only the format number", [](const QByteArray&) { return 4; }, 1,
       [&](const TSettingsValues& R, const TSettingsValues&) { EXPECT_EQ(R, Defaults); }},
      {"inside the left folder", [](const QByteArray&) { return 9; }, 1,
       [&](const TSettingsValues& R, const TSettingsValues&) { EXPECT_EQ(R.LeftDialogFolder, QString()); }},
      {"inside the right history's second entry",
       [&](const QByteArray& Full) { return RightHistoryStart(Full) + 4 + 4 + 10 + 4 + 3; }, 21,
       [&](const TSettingsValues& R, const TSettingsValues& W) {
         EXPECT_EQ(R.LeftHistory, W.LeftHistory);
         EXPECT_EQ(R.RightHistory, QStringList{QStringLiteral("b.txt")});
         EXPECT_TRUE(R.fIgnoreCase);
         EXPECT_EQ(R.GridFontName, W.GridFontName);
         EXPECT_EQ(R.fColorDifferentTextInLine, W.fColorDifferentTextInLine);
         EXPECT_EQ(R.WindowMaximized, Defaults.WindowMaximized);
         EXPECT_EQ(R.ColWidth1, Defaults.ColWidth1);
       }},
      {"inside the last column width", [&](const QByteArray& Full) { return Full.size() - Tail - 2; }, 28,
       [&](const TSettingsValues& R, const TSettingsValues& W) {
         EXPECT_EQ(R.ColWidth1, W.ColWidth1);
         EXPECT_EQ(R.ColWidth2, Defaults.ColWidth2);
       }},
      // A file written before the contents flag existed compares contents.
      {"without the contents flag", [&](const QByteArray& Full) { return Full.size() - Tail - 1; }, 29,
       [&](const TSettingsValues& R, const TSettingsValues& W) {
         EXPECT_EQ(R.ColWidth2, W.ColWidth2);
         EXPECT_FALSE(W.CompareFolderContents);
         EXPECT_TRUE(R.CompareFolderContents);
       }},
      // A file written before the exclude patterns existed leaves out the version-control folders.
      {"without the exclude patterns", [&](const QByteArray& Full) { return Full.size() - Tail; }, 30,
       [&](const TSettingsValues& R, const TSettingsValues& W) {
         EXPECT_FALSE(R.CompareFolderContents);
         EXPECT_EQ(W.FolderExcludePatterns, "*.o;build/");
         EXPECT_EQ(R.FolderExcludePatterns, ".git/;.hg/;.svn/");
       }},
      // A file written before the summary switch existed shows the summary.
      {"without the summary flag", [&](const QByteArray& Full) { return Full.size() - Last - 1; }, 31,
       [&](const TSettingsValues& R, const TSettingsValues& W) {
         EXPECT_EQ(R.FolderExcludePatterns, W.FolderExcludePatterns);
         EXPECT_FALSE(W.ShowSummary);
         EXPECT_TRUE(R.ShowSummary);
       }},
      // A file written before the include patterns existed compares every file, .gitignore files aside.
      {"without the include patterns", [&](const QByteArray& Full) { return Full.size() - Last; }, 32,
       [&](const TSettingsValues& R, const TSettingsValues& W) {
         EXPECT_EQ(R.ShowSummary, W.ShowSummary);
         EXPECT_EQ(R.FolderIncludePatterns, QString());
         EXPECT_FALSE(R.FolderUseGitIgnore);
       }},
      {"without the .gitignore flag", [](const QByteArray& Full) { return Full.size() - 1; }, 33,
       [&](const TSettingsValues& R, const TSettingsValues& W) {
         EXPECT_EQ(R.FolderIncludePatterns, W.FolderIncludePatterns);
         EXPECT_FALSE(R.FolderUseGitIgnore);
       }},
  };
  const QByteArray Full = EncodeSettings(Written);
  for (const TCutCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TSettingsValues Read;
    EXPECT_EQ(DecodeSettings(Full.left(Case.CutAt(Full)), Read), Case.FieldsRead);
    Case.Check(Read, Written);
  }
}

TEST(SettingsFile, LengthsBeyondTheRemainingBytesStopWithoutAllocating) {
  struct {
    const char* Name;
    qsizetype Offset;  // where the damaged length goes
    std::int32_t Length;
    int FieldsRead;
  } const Cases[] = {
      {"huge folder length", 4, 0x7FFFFFFF, 1},
      {"folder one code unit too long", 4, 50, 1},
      {"huge history count", 56, 0x7FFFFFFF, 19},
      {"huge history entry", 60, 0x40000000, 19},
  };
  TSettingsValues Source;
  Source.GridFontName = QStringLiteral("Mono");  // 4 + 8 bytes: the left history starts at 56; 106 bytes in all
  Source.LeftHistory = {QStringLiteral("x")};
  Source.FolderExcludePatterns.clear();
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    QByteArray Bytes = EncodeSettings(Source);
    Bytes.replace(Case.Offset, 4, Int32(Case.Length));
    TSettingsValues Read;
    EXPECT_EQ(DecodeSettings(Bytes, Read), Case.FieldsRead);
  }
}

// 0x80000000 is the smallest 32-bit integer. The source history is empty, so no entry bytes follow
// the count and the remaining fields stay in step. The font name is cleared to put the count at
// 48.
TEST(SettingsFile, HistoryCountOfZeroOrLessEmptiesTheList) {
  for (const std::int32_t Count : {0, -1, std::int32_t(0x80000000)}) {
    TSettingsValues Source;
    Source.GridFontName.clear();
    QByteArray Bytes = EncodeSettings(Source);
    Bytes.replace(48, 4, Int32(Count));  // the left history's count
    TSettingsValues Read;
    Read.LeftHistory = {QStringLiteral("old")};
    EXPECT_EQ(DecodeSettings(Bytes, Read), SettingsFieldCount) << Count;
    EXPECT_TRUE(Read.LeftHistory.isEmpty()) << Count;
  }
}

TEST(SettingsFile, WriteReplacesTheWholeFileAndReadsBack) {
  QTemporaryDir Dir;
  const QString FileName = Dir.filePath(QStringLiteral("settings.dt"));
  // The longer file goes first, so that a write which did not shorten the file would leave a tail.
  // Reading back alone would not show it, because bytes after the last field are ignored; the size
  // comparison does.
  TSettingsValues Long = EveryFieldSet();
  Long.LeftHistory = QStringList(50, QStringLiteral("a long history entry"));
  ASSERT_TRUE(WriteSettingsFile(FileName, Long));
  const TSettingsValues Short = EveryFieldSet();
  ASSERT_TRUE(WriteSettingsFile(FileName, Short));
  EXPECT_EQ(QFileInfo(FileName).size(), EncodeSettings(Short).size());
  TSettingsValues Read;
  const TSettingsRead Result = ReadSettingsFile(FileName, Read);
  EXPECT_EQ(Result.Status, TSettingsReadStatus::Read);
  EXPECT_EQ(Result.FieldsRead, SettingsFieldCount);
  EXPECT_EQ(Read, Short);
  // Nothing but the file is left in the folder.
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("settings.dt")});
}

TEST(SettingsFile, MissingUnreadableAndUnwritableFiles) {
  QTemporaryDir Dir;
  TSettingsValues Read;
  EXPECT_EQ(ReadSettingsFile(Dir.filePath(QStringLiteral("none.dt")), Read).Status, TSettingsReadStatus::NoFile);
  // A folder where the file should be cannot be opened, nor replaced.
  ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("settings.dt")));
  const QString FolderInTheWay = Dir.filePath(QStringLiteral("settings.dt"));
  EXPECT_EQ(ReadSettingsFile(FolderInTheWay, Read).Status, TSettingsReadStatus::OpenFailed);
  EXPECT_FALSE(WriteSettingsFile(FolderInTheWay, TSettingsValues()));
  EXPECT_FALSE(WriteSettingsFile(Dir.filePath(QStringLiteral("no/such/folder/settings.dt")), TSettingsValues()));
  // None of the failed reads above may have changed the values.
  EXPECT_EQ(Read, TSettingsValues());
}

// A disk that fills up while the file is written (the file-size limit of a
// child process stands in for it) reports failure and keeps the old file.
TEST(SettingsFile, AWriteThatFailsKeepsTheOldFile) {
  QTemporaryDir Dir;
  const QString FileName = Dir.filePath(QStringLiteral("settings.dt"));
  const TSettingsValues Old = EveryFieldSet();
  ASSERT_TRUE(WriteSettingsFile(FileName, Old));
  TSettingsValues Longer = Old;
  Longer.LeftHistory = QStringList(50, QStringLiteral("a long history entry"));

  // Even a file with empty strings and lists has 82 bytes, so no settings file fits under 64. The
  // lambda turns success into 2 and the expected failure into 0, and a negative status means that
  // the limit cannot be set here.
  const int Status = testos::RunWithFileSizeLimit(64, [&] { return WriteSettingsFile(FileName, Longer) ? 2 : 0; });
  if (Status < 0) GTEST_SKIP() << testos::NoFileSizeLimitReason();
  EXPECT_EQ(Status, 0) << "2: success reported; 3: no limit";
  TSettingsValues Read;
  EXPECT_EQ(ReadSettingsFile(FileName, Read).FieldsRead, SettingsFieldCount);
  EXPECT_EQ(Read, Old);
  // The partly written temporary file must be gone as well.
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("settings.dt")});
}

// A folder the user may not write in, holding a settings file they may:
// no temporary file can be made beside it, so it is written in place. A
// file they may not write either fails with the reason.
TEST(SettingsFile, AFolderThatCannotBeWrittenInHasItsFileWrittenInPlace) {
  QTemporaryDir Dir;
  const QString FileName = Dir.filePath(QStringLiteral("settings.dt"));
  // The file has to exist before the folder is closed to writing, since nothing can be created
  // there afterwards.
  ASSERT_TRUE(WriteSettingsFile(FileName, TSettingsValues()));
  // The owner's permissions for the group and the others too.
  const auto Everyone = [](QFileDevice::Permissions Own) {
    // Qt keeps the owner, user, group and other permissions in four groups of four bits, the
    // owner's on top. Shifting by 4, 8 and 12 copies them down: 0x6000 for read and write becomes
    // 0x6666.
    return Own | QFileDevice::Permissions::fromInt(Own.toInt() >> 4) |
           QFileDevice::Permissions::fromInt(Own.toInt() >> 8) | QFileDevice::Permissions::fromInt(Own.toInt() >> 12);
  };
  const QFileDevice::Permissions ReadWrite = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
  // On a folder the execute permission allows reaching the files inside; without it the settings
  // file could not be opened at all.
  const QFileDevice::Permissions ReadList = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
  ASSERT_TRUE(QFile::setPermissions(FileName, Everyone(ReadWrite)));
  ASSERT_TRUE(QFile::setPermissions(Dir.path(), Everyone(ReadList)));
  const TSettingsValues Written = EveryFieldSet();
  // 1: no write; 2: the file does not read back; 3: the folder took a file.
  const int Status = testos::RunAsOrdinaryUser([&] {
    // If the probe can be created, the folder is not closed to this user and the test would prove
    // nothing about writing in place.
    if (QFile(Dir.filePath(QStringLiteral("probe"))).open(QIODevice::WriteOnly)) return 3;
    if (!WriteSettingsFile(FileName, Written)) return 1;
    TSettingsValues Read;
    return ReadSettingsFile(FileName, Read).FieldsRead == SettingsFieldCount && Read == Written ? 0 : 2;
  });
  if (Status < 0) GTEST_SKIP() << testos::NoOrdinaryUserReason();
  EXPECT_EQ(Status, 0);
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("settings.dt")});

  ASSERT_TRUE(QFile::setPermissions(FileName, Everyone(QFileDevice::ReadOwner)));
  // Here 1 means that a write to the read-only file was reported as done, and 2 that it failed
  // without giving a reason.
  EXPECT_EQ(testos::RunAsOrdinaryUser([&] {
              QString Error;
              if (WriteSettingsFile(FileName, TSettingsValues(), &Error)) return 1;
              return Error.isEmpty() ? 2 : 0;
            }),
            0);
  TSettingsValues Read;
  EXPECT_EQ(ReadSettingsFile(FileName, Read).FieldsRead, SettingsFieldCount);
  // The refused write must not have emptied the file: it still holds the values from the write in
  // place.
  EXPECT_EQ(Read, Written);
  // QTemporaryDir deletes its folder when it goes out of scope, and removing the file inside needs
  // write permission on the folder.
  QFile::setPermissions(Dir.path(), Everyone(ReadList | QFileDevice::WriteOwner));
}

TEST(SettingsFile, ADamagedFileOnDiskIsReadAsFarAsItGoes) {
  QTemporaryDir Dir;
  const QString FileName = Dir.filePath(QStringLiteral("settings.dt"));
  QFile File(FileName);
  ASSERT_TRUE(File.open(QIODevice::WriteOnly));
  // A format number, a whole left folder and then a length for the right folder with no bytes
  // behind it: two fields can be read, and the status is still Read.
  File.write(Int32(1) + Utf16String(QStringLiteral("left")) + Int32(0x7FFFFFF0));
  // Closing flushes the buffered bytes, so the read below sees the whole file.
  File.close();
  TSettingsValues Read;
  const TSettingsRead Result = ReadSettingsFile(FileName, Read);
  EXPECT_EQ(Result.Status, TSettingsReadStatus::Read);
  EXPECT_EQ(Result.FieldsRead, 2);
  EXPECT_EQ(Read.LeftDialogFolder, QStringLiteral("left"));
}

// APPDATA (set by the test main) when set; else Qt's per-user
// configuration folder for the application, or the program's folder on
// Windows.
TEST(SettingsFile, LocationFollowsAppDataElseQtsConfigFolder) {
  // Only EXPECT checks are used from here on, so a failure does not leave the test before the
  // variables are restored at the end.
  const QByteArray Saved = qgetenv("APPDATA");
  QTemporaryDir AppData;
  qputenv("APPDATA", AppData.path().toLocal8Bit());
  const QString Expected = QDir::toNativeSeparators(AppData.filePath(QStringLiteral("Velmarch/settings.dt")));
  EXPECT_EQ(GetSettingsFileName(), Expected);
  // The new temporary folder had no such subfolder, so asking for the file name has created it.
  EXPECT_TRUE(QFileInfo(AppData.filePath(QStringLiteral("Velmarch"))).isDir());

  QTemporaryDir ConfigHome;
  qunsetenv("APPDATA");
  const QByteArray SavedConfig = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", ConfigHome.path().toLocal8Bit());
  if (testos::IsWindows()) {
    // Windows without APPDATA: beside the program.
    const QString ProgramFolder = QCoreApplication::applicationDirPath() + QStringLiteral("/Velmarch");
    // Noted before the call, which may create the folder, so that the clean-up removes it only if
    // it was not there already.
    const bool Existed = QFileInfo::exists(ProgramFolder);
    EXPECT_EQ(GetSettingsFileName(), QDir::toNativeSeparators(ProgramFolder + QStringLiteral("/settings.dt")));
    if (!Existed) QDir(ProgramFolder).removeRecursively();
  } else {
    // Asked for after XDG_CONFIG_HOME has been redirected, so that the name lies in the temporary
    // folder and not in the user's own configuration.
    const QString QtFolder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    EXPECT_EQ(GetSettingsFileName(), QDir::toNativeSeparators(QtFolder + QStringLiteral("/settings.dt")));
    EXPECT_TRUE(QtFolder.startsWith(ConfigHome.path()));
  }
  // qgetenv returns an empty array for an unset variable too, so an empty value is restored by
  // unsetting it.
  if (SavedConfig.isEmpty())
    qunsetenv("XDG_CONFIG_HOME");
  else
    qputenv("XDG_CONFIG_HOME", SavedConfig);
  qputenv("APPDATA", Saved);
}
