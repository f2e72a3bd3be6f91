// Save Left and Save Right: the dialog's proposal, the bytes in the side's
// form (encoding, mark, line ends), the mode bits, the status line, the
// unsaved state per side, a failing write, and the question before
// characters the ANSI code page lacks are replaced.
#include "CommandError.h"
#include "TestOs.h"
#include "WorkspaceTestAccess.h"
#include "WorkspaceTestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <string>
#include <vector>

namespace {

QByteArray ReadAll(const QString& Path) {
  QFile File(Path);
  return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("<missing>");
}

QDateTime LastWrite(const QString& Path) {
  QFile File(Path);
  return File.fileTime(QFileDevice::FileModificationTime);
}

void SetLastWrite(const QString& Path, const QDateTime& Time) {
  QFile File(Path);
  ASSERT_TRUE(File.open(QIODevice::ReadWrite));
  ASSERT_TRUE(File.setFileTime(Time, QFileDevice::FileModificationTime));
}

// Makes a file impossible to replace for as long as it lives: without the
// write permission, and for root (whom permissions do not stop) immutable.
class TReadOnlyFile {
 public:
  explicit TReadOnlyFile(const QString& Path) : FPath(Path) {
    QFile(Path).setPermissions(QFileDevice::ReadOwner);
    if (testos::IgnoresFilePermissions()) FImmutable = testos::SetImmutable(Path, true);
  }
  ~TReadOnlyFile() {
    if (FImmutable) testos::SetImmutable(FPath, false);
    QFile(FPath).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  }
  // False when the file system cannot make the file read-only for this user.
  bool Holds() const { return !testos::IgnoresFilePermissions() || FImmutable; }

 private:
  QString FPath;
  bool FImmutable = false;
};

// Text in one of the encodings, for files written by the tests.
struct TEncodingCase {
  const char* Name;
  TTextEncoding Encoding;
  QByteArray Preamble;

  QByteArray Encode(const QString& Text) const {
    QByteArray Out = Preamble;
    switch (Encoding) {
      case TTextEncoding::Utf8: return Out + Text.toUtf8();
      case TTextEncoding::Ansi: return Out + Text.toLatin1();  // Latin-1 text: the same in Windows-1252
      case TTextEncoding::Utf16LE:
      case TTextEncoding::Utf16BE: break;
    }
    for (const QChar C : Text) {
      const char Unit[2] = {char(C.unicode() >> 8), char(C.unicode() & 0xFF)};
      const bool Le = Encoding == TTextEncoding::Utf16LE;
      Out.append(Unit[Le ? 1 : 0]).append(Unit[Le ? 0 : 1]);
    }
    return Out;
  }
};

class SaveTest : public WorkspaceFixture {
 protected:
  // Compares two real files, then marks both sides as edited.
  void Load(const QByteArray& Left, const QByteArray& Right) {
    View.LeftPath = WriteFile(QStringLiteral("left.txt"), Left);
    View.RightPath = WriteFile(QStringLiteral("right.txt"), Right);
    W.CompareTextFiles(View.LeftPath, View.RightPath);
    EXPECT_TRUE(WaitForCommand());
    SetUnsaved(W, true);
    View.Calls.clear();
  }
};

TEST_F(SaveTest, EachSideInItsEncoding) {
  struct TCase {
    std::string Name;
    QByteArray File;
    QByteArray Saved;  // after the first line was changed to "Z"
    QString Status;
  };
  const std::vector<TCase> Cases = {
      {"UTF-8 with BOM", QByteArray("\xEF\xBB\xBF" "a\xC3\xA9\nb"), QByteArray("\xEF\xBB\xBFZ\nb"),
       QStringLiteral("UTF-8 with BOM")},
      {"UTF-8", QByteArray("a\xC3\xA9\r\nb\r\n"), QByteArray("Z\r\nb\r\n"), QStringLiteral("UTF-8")},
      {"UTF-16 BE", QByteArray("\xFE\xFF\0a\0\r\0\n\0b", 10), QByteArray("\xFE\xFF\0Z\0\r\0\n\0b", 10),
       QStringLiteral("UTF-16 BE with BOM")},
      {"ANSI", QByteArray("a\xE9\rb\r"), QByteArray("Z\rb\r"), QStringLiteral("ANSI")},
      {"ANSI/ASCII", QByteArray("a\nb\n"), QByteArray("Z\nb\n"), QStringLiteral("ANSI/ASCII")},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Load(Case.File, Case.File);
    SideLines(W, TPane::Left)[0] = QStringLiteral("Z");
    SideLines(W, TPane::Right)[0] = QStringLiteral("Z");
    View.SaveFileName = DirPath() + QStringLiteral("/saved-left.txt");
    W.SaveLeft();
    EXPECT_EQ(ReadAll(View.SaveFileName), Case.Saved);
    EXPECT_EQ(View.CallsStartingWith(QStringLiteral("Status")),
              QStringList{QStringLiteral("Status: Left file saved as %1.").arg(Case.Status)});
    EXPECT_FALSE(W.LeftUnsavedChanges());
    EXPECT_TRUE(W.RightUnsavedChanges()) << "the other side keeps its edits";
    EXPECT_TRUE(W.UnsavedChanges());

    View.Calls.clear();
    View.SaveFileName = DirPath() + QStringLiteral("/saved-right.txt");
    W.SaveRight();
    EXPECT_EQ(ReadAll(View.SaveFileName), Case.Saved);
    EXPECT_EQ(View.CallsStartingWith(QStringLiteral("Status")),
              QStringList{QStringLiteral("Status: Right file saved as %1.").arg(Case.Status)});
    EXPECT_FALSE(W.UnsavedChanges());
    // Nothing else changes.
    EXPECT_EQ(W.LeftLines()[0], QStringLiteral("Z"));
  }
}

// The save table: each kind of line end, mixed ones and a missing final line
// end, in every encoding. Read and saved unchanged over itself, a file gives
// its own bytes back (a mixed one takes the kind most of its lines end with);
// one line carried across from a CR LF file changes exactly that line, and
// takes the file's own line end.
TEST_F(SaveTest, EveryFileKeepsItsFormAndAMergedLineChangesOnlyItself) {
  struct TShape {
    const char* Name;
    const char16_t* Text;
    const char16_t* Saved;  // saved unchanged, when not the same text
  };
  const TShape Shapes[] = {
      {"LF", u"#!/bin/sh\necho caf\u00E9\nexit 0\n", nullptr},
      {"CR LF", u"#!/bin/sh\r\necho caf\u00E9\r\nexit 0\r\n", nullptr},
      {"CR", u"#!/bin/sh\recho caf\u00E9\rexit 0\r", nullptr},
      {"mixed, mostly LF", u"#!/bin/sh\necho caf\u00E9\r\nexit 0\n", u"#!/bin/sh\necho caf\u00E9\nexit 0\n"},
      {"mixed, mostly CR", u"#!/bin/sh\recho caf\u00E9\nexit 0\r", u"#!/bin/sh\recho caf\u00E9\rexit 0\r"},
      {"LF, no final line end", u"#!/bin/sh\necho caf\u00E9\nexit 0", nullptr},
      {"CR LF, no final line end", u"#!/bin/sh\r\necho caf\u00E9\r\nexit 0", nullptr},
  };
  const TEncodingCase Encodings[] = {
      {"UTF-8", TTextEncoding::Utf8, {}},
      {"UTF-8 with BOM", TTextEncoding::Utf8, "\xEF\xBB\xBF"},
      {"UTF-16 LE", TTextEncoding::Utf16LE, "\xFF\xFE"},
      {"UTF-16 BE", TTextEncoding::Utf16BE, "\xFE\xFF"},
      {"ANSI", TTextEncoding::Ansi, {}},
  };
  const TEncodingCase Utf8 = Encodings[0];
  for (const TShape& Shape : Shapes) {
    for (const TEncodingCase& E : Encodings) {
      SCOPED_TRACE(std::string(Shape.Name) + ", " + E.Name);
      const QString Text = QString::fromUtf16(Shape.Text);
      Load(E.Encode(Text), Utf8.Encode(QStringLiteral("#!/bin/sh\r\necho merged\r\nexit 0\r\n")));
      ASSERT_EQ(W.LeftEncoding(), E.Encoding) << W.LeftEncName().toStdString();
      View.SaveFileName = View.LeftPath;
      W.SaveLeft();
      const QString Unchanged = Shape.Saved ? QString::fromUtf16(Shape.Saved) : Text;
      EXPECT_EQ(ReadAll(View.LeftPath), E.Encode(Unchanged));

      View.SelectedRow = 2;
      W.CopyToLeft();
      W.FinishPendingRecompute();
      W.SaveLeft();
      QString Merged = Unchanged;
      Merged.replace(QStringLiteral("echo caf\u00E9"), QStringLiteral("echo merged"));
      EXPECT_EQ(ReadAll(View.LeftPath), E.Encode(Merged));
    }
  }
}

// An LF shell script with one line merged in from a CR LF copy still runs,
// and keeps its run bit and its other mode bits.
TEST_F(SaveTest, AShellScriptStillRunsAfterAMerge) {
  if (testos::IsWindows()) GTEST_SKIP() << "no shell scripts and no run bit on Windows";
  Load("#!/bin/sh\necho one\nexit 0\n", "#!/bin/sh\r\necho two\r\nexit 0\r\n");
  const QFileDevice::Permissions Mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                        QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ExeOther;
  ASSERT_TRUE(QFile::setPermissions(View.LeftPath, Mode));
  View.SelectedRow = 2;
  W.CopyToLeft();
  W.FinishPendingRecompute();
  View.SaveFileName = View.LeftPath;
  W.SaveLeft();
  EXPECT_EQ(ReadAll(View.LeftPath), QByteArray("#!/bin/sh\necho two\nexit 0\n"));
  EXPECT_EQ(QFile::permissions(View.LeftPath) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
            Mode);
  QProcess Script;
  Script.start(View.LeftPath, {});
  ASSERT_TRUE(Script.waitForFinished(30000)) << Script.errorString().toStdString();
  EXPECT_EQ(Script.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(Script.exitCode(), 0);
  EXPECT_EQ(Script.readAllStandardOutput(), QByteArray("two\n"));
}

// A large LF C file saved unchanged is the same file: version control sees no change.
TEST_F(SaveTest, ALargeLfFileSavedUnchangedIsTheSameFile) {
  QByteArray Source;
  for (int I = 0; I < 20000; ++I)
    Source += "static int f" + QByteArray::number(I) + "(int x)\n{\n\treturn x * " + QByteArray::number(I) + ";\n}\n\n";
  Load(Source, "int main(void) { return 0; }\n");
  View.SaveFileName = View.LeftPath;
  W.SaveLeft();
  EXPECT_TRUE(ReadAll(View.LeftPath) == Source);
}

TEST_F(SaveTest, TheDialogProposesTheFileTheSideWasReadFrom) {
  Load("a\n", "b\n");
  // The path boxes were edited since the comparison; they name other files.
  View.LeftPath = QStringLiteral("/elsewhere/other.txt");
  View.RightPath = QString();
  W.SaveLeft();  // cancelled: no path chosen
  W.SaveRight();
  const QString Folder = QDir::toNativeSeparators(DirPath() + QLatin1Char('/'));
  EXPECT_EQ(View.Calls, (QStringList{QStringLiteral("AskSaveFileName %1|left.txt").arg(Folder),
                                     QStringLiteral("AskSaveFileName %1|right.txt").arg(Folder)}));
}

// Save (Ctrl+S): each side with changes over its own file, no dialog; the
// status line names each side written.
TEST_F(SaveTest, SaveWritesEachChangedSideOverTheFileItWasReadFrom) {
  Load("a\n", "b\r\n");
  SideLines(W, TPane::Left) = QStringList{QStringLiteral("A")};
  SideLines(W, TPane::Right) = QStringList{QStringLiteral("B")};
  SetUnsaved(W, TPane::Left, false);
  W.SaveChangedSides();
  EXPECT_TRUE(View.CallsStartingWith(QStringLiteral("AskSaveFileName")).isEmpty());
  EXPECT_EQ(ReadAll(View.LeftPath), QByteArray("a\n"));
  EXPECT_EQ(ReadAll(View.RightPath), QByteArray("B\r\n"));
  EXPECT_FALSE(W.UnsavedChanges());
  EXPECT_EQ(View.Status, QStringLiteral("Right file saved as %1.").arg(W.RightEncName()));

  SetUnsaved(W, true);
  W.SaveChangedSides();
  EXPECT_EQ(ReadAll(View.LeftPath), QByteArray("A\n"));
  EXPECT_EQ(View.Status,
            QStringLiteral("Left file saved as %1. Right file saved as %2.").arg(W.LeftEncName(), W.RightEncName()));
  View.Calls.clear();
  W.SaveChangedSides();
  EXPECT_EQ(View.Calls, QStringList{QStringLiteral("Status: There are no unsaved changes.")});
}

TEST_F(SaveTest, ASideWithNoFileReadIsNeverSaved) {
  // Nothing compared yet, then a comparison whose right file fails to
  // decode (UTF-8 with a stray byte): the file that could not be read must
  // never be replaced by an empty one.
  View.SaveFileName = WriteFile(QStringLiteral("target.txt"), "kept\r\n");
  W.SaveLeft();
  const QByteArray Broken("\xEF\xBB\xBF" "caf\xC3\xA9\nna\xE9ve\nend\n");
  View.LeftPath = WriteFile(QStringLiteral("left.txt"), "one\n");
  View.RightPath = WriteFile(QStringLiteral("right.txt"), Broken);
  W.CompareTextFiles(View.LeftPath, View.RightPath);
  ASSERT_TRUE(WaitForCommand());
  const QStringList Failure = View.CallsStartingWith(QStringLiteral("Message Error: The right file is not valid UTF-8"));
  EXPECT_EQ(Failure.size(), 1);
  View.Calls.removeAll(Failure.value(0));
  View.SaveFileName = View.RightPath;  // what the user would accept
  W.SaveRight();
  W.SaveLeft();
  const QString Refusal =
      QStringLiteral("Message Warning: No file was read for this side; there is nothing to save.");
  EXPECT_EQ(View.CallsStartingWith(QStringLiteral("Message")), (QStringList{Refusal, Refusal, Refusal}));
  EXPECT_TRUE(View.CallsStartingWith(QStringLiteral("AskSaveFileName")).isEmpty());
  EXPECT_EQ(ReadAll(View.RightPath), Broken);
  EXPECT_EQ(ReadAll(DirPath() + QStringLiteral("/target.txt")), QByteArray("kept\r\n"));
}

TEST_F(SaveTest, ACancelledDialogChangesNothing) {
  Load("a\n", "b\n");
  View.SaveFileName.clear();
  W.SaveLeft();
  W.SaveRight();
  EXPECT_TRUE(W.LeftUnsavedChanges());
  EXPECT_TRUE(W.RightUnsavedChanges());
  EXPECT_TRUE(View.CallsStartingWith(QStringLiteral("Status")).isEmpty());
}

TEST_F(SaveTest, AFailedWriteKeepsTheUnsavedStateAndTheStatusLine) {
  Load("a\n", "b\n");
  View.SaveFileName = DirPath() + QStringLiteral("/missing folder/out.txt");
  EXPECT_THROW(W.SaveLeft(), ECommandError);
  EXPECT_TRUE(W.LeftUnsavedChanges());
  EXPECT_TRUE(W.RightUnsavedChanges());
  EXPECT_TRUE(View.CallsStartingWith(QStringLiteral("Status")).isEmpty());
}

TEST_F(SaveTest, FolderModeSaysSaveIsNotAvailable) {
  Load("a\n", "b\n");
  Mutable(W).FFolderMode = true;
  View.SaveFileName = DirPath() + QStringLiteral("/out.txt");
  W.SaveRight();
  EXPECT_EQ(View.Calls,
            QStringList{QStringLiteral("Message Information: Save is not available in folder comparison mode.")});
  EXPECT_EQ(ReadAll(View.SaveFileName), QByteArray("<missing>"));
}

TEST_F(SaveTest, AnsiAsksBeforeCharactersAreReplaced) {
  Load("a\n", "b\n");
  SideLines(W, TPane::Left) = {QStringLiteral("\u0101\u4E2D \u20AC")};  // two characters Windows-1252 lacks
  const QString Target = WriteFile(QStringLiteral("target.txt"), "old\r\n");
  View.SaveFileName = Target;

  View.ConfirmAnswer = false;
  W.SaveLeft();
  EXPECT_EQ(View.CallsStartingWith(QStringLiteral("Message")),
            QStringList{QStringLiteral("Message Confirmation: 2 characters cannot be written in the ANSI code page "
                                       "and will be replaced by similar characters or question marks. Save anyway?")});
  EXPECT_EQ(ReadAll(Target), QByteArray("old\r\n"));
  EXPECT_TRUE(W.LeftUnsavedChanges());

  View.ConfirmAnswer = true;
  W.SaveLeft();
  // Windows' best fit writes 'a' for U+0101; the CJK character has no similar one.
  EXPECT_EQ(ReadAll(Target), QByteArray(testos::AnsiBestFit() ? "a? \x80\n" : "?? \x80\n"));
  EXPECT_FALSE(W.LeftUnsavedChanges());

  // No question when every character fits.
  View.Calls.clear();
  SideLines(W, TPane::Left) = {QStringLiteral("\u00E9")};
  W.SaveLeft();
  EXPECT_TRUE(View.CallsStartingWith(QStringLiteral("Message")).isEmpty());
}

TEST_F(SaveTest, AFileChangedOnDiskSinceItWasReadIsOverwrittenOnlyWhenTheUserSaysSo) {
  struct TCase {
    std::string Name;
    QByteArray OtherProgramWrote;  // empty: the file was deleted
    bool KeepTime;                  // the other program kept the last-write time
    bool Asks;
  };
  const std::vector<TCase> Cases = {
      {"unchanged", QByteArray(), true, false},
      {"longer", QByteArray("one\r\ntwo\r\nthree\r\n"), false, true},
      {"same size, new time", QByteArray("ONE\r\n"), false, true},
      {"same size and time, other bytes", QByteArray("0NE\r\n"), true, true},
      {"only the time changed", QByteArray("one\r\n"), false, true},
      {"deleted", QByteArray(), false, false},
  };
  const QString Question = QStringLiteral(
      "Message Confirmation: %1 has changed on disk since it was compared. Overwrite it and lose those changes?");
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Load("one\r\n", "two\r\n");
    SideLines(W, TPane::Left) = {QStringLiteral("edited")};
    const QString Own = View.LeftPath;
    const QDateTime ReadTime = LastWrite(Own);
    if (Case.Name == "deleted") {
      ASSERT_TRUE(QFile::remove(Own));
    } else if (!Case.OtherProgramWrote.isEmpty()) {
      WriteFile(QStringLiteral("left.txt"), Case.OtherProgramWrote);
      SetLastWrite(Own, Case.KeepTime ? ReadTime : ReadTime.addSecs(5));
    }
    View.SaveFileName = Own;

    View.ConfirmAnswer = false;
    W.SaveLeft();
    EXPECT_EQ(View.CallsStartingWith(QStringLiteral("Message")),
              Case.Asks ? QStringList{Question.arg(QDir::toNativeSeparators(Own))} : QStringList());
    if (Case.Asks) {
      EXPECT_EQ(ReadAll(Own), Case.OtherProgramWrote) << "Cancel saves nothing";
      EXPECT_TRUE(W.LeftUnsavedChanges());
      EXPECT_TRUE(View.CallsStartingWith(QStringLiteral("Status")).isEmpty());
      View.ConfirmAnswer = true;
      W.SaveLeft();
    }
    EXPECT_EQ(ReadAll(Own), QByteArray("edited\r\n"));
    EXPECT_FALSE(W.LeftUnsavedChanges());

    // The file is now what this save wrote: saving again asks nothing.
    View.Calls.clear();
    View.ConfirmAnswer = false;
    SideLines(W, TPane::Left) = {QStringLiteral("again")};
    W.SaveLeft();
    EXPECT_TRUE(View.CallsStartingWith(QStringLiteral("Message")).isEmpty());
    EXPECT_EQ(ReadAll(Own), QByteArray("again\r\n"));
    View.ConfirmAnswer = true;
  }
}

// Either side's file is what that side's last save wrote: saving it again asks nothing.
TEST_F(SaveTest, ASideSavedTwiceOverItsFileIsNotAskedAbout) {
  for (const bool Left : {true, false}) {
    SCOPED_TRACE(Left ? "left" : "right");
    Load("one\r\n", "two\r\n");
    const QString Own = Left ? View.LeftPath : View.RightPath;
    View.SaveFileName = Own;
    View.ConfirmAnswer = false;
    for (const QByteArray Text : {"first save", "second save"}) {
      SideLines(W, PaneOf(Left)) = {QString::fromLatin1(Text)};
      Left ? W.SaveLeft() : W.SaveRight();
      EXPECT_EQ(ReadAll(Own), Text + "\r\n");
    }
    EXPECT_TRUE(View.CallsStartingWith(QStringLiteral("Message")).isEmpty());
  }
}

TEST_F(SaveTest, OnlyComparedFilesAreCheckedAgainstTheDisk) {
  Load("one\r\n", "two\r\n");
  WriteFile(QStringLiteral("right.txt"), "changed by another program\r\n");
  View.ConfirmAnswer = false;

  // Another file: no question.
  View.SaveFileName = WriteFile(QStringLiteral("elsewhere.txt"), "old\r\n");
  W.SaveLeft();
  EXPECT_TRUE(View.CallsStartingWith(QStringLiteral("Message")).isEmpty());
  EXPECT_EQ(ReadAll(View.SaveFileName), QByteArray("one\r\n"));

  // The left text over the right file, which another program has changed: asked.
  View.SaveFileName = View.RightPath;
  W.SaveLeft();
  EXPECT_EQ(View.CallsStartingWith(QStringLiteral("Message")).size(), 1);
  EXPECT_EQ(ReadAll(View.RightPath), QByteArray("changed by another program\r\n"));
}

TEST_F(SaveTest, AnAnsiSideHoldingNulCharactersAsksFirst) {
  // A UTF-16 file without a byte-order mark, read as ANSI: saved without a
  // question, its line end 0D 00 0A 00 would come back as 0A 00 0A 00.
  const QByteArray Utf16("a\0b\0\r\0\n\0", 8);
  Load(Utf16, "ab\r\n");
  ASSERT_EQ(W.LeftEncoding(), TTextEncoding::Ansi);
  SetUnsaved(W, false);
  View.SaveFileName = View.LeftPath;

  View.ConfirmAnswer = false;
  W.SaveLeft();
  EXPECT_EQ(View.CallsStartingWith(QStringLiteral("Message")),
            QStringList{QStringLiteral(
                "Message Confirmation: This text holds 4 NUL characters: it is probably a UTF-16 file without a "
                "byte-order mark, read as ANSI. Its line ends were read byte by byte and would not be written back "
                "as they were, which corrupts such a file. Save anyway?")});
  EXPECT_EQ(ReadAll(View.LeftPath), Utf16);

  View.ConfirmAnswer = true;
  W.SaveLeft();
  EXPECT_EQ(ReadAll(View.LeftPath), QByteArray("a\0b\0\n\0\n\0", 8)) << "what the question warned of";
}

TEST_F(SaveTest, UnpairedSurrogatesAskBeforeUtf8ReplacesThem) {
  struct TCase {
    std::string Name;
    QByteArray File;
    bool Asks;
  };
  const std::vector<TCase> Cases = {
      {"UTF-8", QByteArray("caf\xC3\xA9\n"), true},
      {"UTF-8 with BOM", QByteArray("\xEF\xBB\xBF" "x\n"), true},
      {"UTF-16 keeps them", QByteArray("\xFF\xFEx\0\n\0", 6), false},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Load(Case.File, "b\n");
    // A high half alone, a low half alone, and one whole pair.
    SideLines(W, TPane::Left) = {QString(QChar(0xD800)) + QStringLiteral("x") + QChar(0xDC00) +
                             QString::fromUcs4(U"\U0001F600")};
    const QString Target = WriteFile(QStringLiteral("target.txt"), "old\r\n");
    View.SaveFileName = Target;
    View.ConfirmAnswer = false;
    W.SaveLeft();
    if (Case.Asks) {
      EXPECT_EQ(View.CallsStartingWith(QStringLiteral("Message")),
                QStringList{QStringLiteral("Message Confirmation: 2 characters (halves of a surrogate pair without "
                                           "their partner) cannot be written in UTF-8 and will be replaced by "
                                           "question marks. Save anyway?")});
      EXPECT_EQ(ReadAll(Target), QByteArray("old\r\n"));
      EXPECT_TRUE(W.LeftUnsavedChanges());
    } else {
      EXPECT_TRUE(View.CallsStartingWith(QStringLiteral("Message")).isEmpty());
      EXPECT_EQ(ReadAll(Target), QByteArray("\xFF\xFE\0\xD8x\0\0\xDC=\xD8\0\xDE\n\0", 14));
    }
  }
}

TEST_F(SaveTest, AReadOnlyFileIsReportedAndKept) {
  Load("one\r\n", "two\r\n");
  SideLines(W, TPane::Left) = {QStringLiteral("edited")};
  const TReadOnlyFile ReadOnly(View.LeftPath);
  if (!ReadOnly.Holds()) GTEST_SKIP() << "the file system cannot make the file read-only for root";
  View.SaveFileName = View.LeftPath;
  EXPECT_THROW(W.SaveLeft(), ECommandError);
  EXPECT_EQ(ReadAll(View.LeftPath), QByteArray("one\r\n"));
  EXPECT_TRUE(W.LeftUnsavedChanges());
  EXPECT_TRUE(View.CallsStartingWith(QStringLiteral("Status")).isEmpty());
}

// A disk that fills up while the side is written over its own file (the
// file-size limit of a child process, as a full disk would): the old file
// stays, the error is reported and the side keeps its unsaved state.
TEST_F(SaveTest, AFullDiskKeepsTheFileAndTheUnsavedState) {
  Load("one\r\n", "two\r\n");
  SideLines(W, TPane::Left) = QStringList(2000, QString(100, QLatin1Char('x')));
  View.SaveFileName = View.LeftPath;
  const int Status = testos::RunWithFileSizeLimit(64 * 1024, [this] {
    try {
      W.SaveLeft();
    } catch (const ECommandError& Error) {
      const bool Named = Error.Message().startsWith(QStringLiteral("Cannot write file \""));
      return !Named ? 4 : W.LeftUnsavedChanges() ? 0 : 5;
    }
    return 2;
  });
  if (Status == -1) GTEST_SKIP() << testos::NoFileSizeLimitReason();
  EXPECT_EQ(Status, 0) << "2: success reported; 3: no limit; 4: wrong message; 5: unsaved state lost";
  EXPECT_EQ(ReadAll(View.LeftPath), QByteArray("one\r\n"));
}

// A real full disk: a small drive (VELMARCH_TEST_FULL_DRIVE names its root;
// scripts/test-windows-full-disk.sh maps a small tmpfs as one under Wine,
// where no file-size limit stands in), saved over a file on it.
TEST_F(SaveTest, AFullDriveKeepsTheFileAndTheUnsavedState) {
  const QString Drive = qEnvironmentVariable("VELMARCH_TEST_FULL_DRIVE");
  if (Drive.isEmpty())
    GTEST_SKIP() << "no small drive to fill (VELMARCH_TEST_FULL_DRIVE; scripts/test-windows-full-disk.sh maps one)";
  Load("one\r\n", "two\r\n");
  const QString Target = QDir::toNativeSeparators(QDir(Drive).filePath(QStringLiteral("full-disk.txt")));
  QFile Old(Target);
  ASSERT_TRUE(Old.open(QIODevice::WriteOnly)) << Target.toStdString();
  ASSERT_EQ(Old.write("one\r\n"), 5);
  Old.close();
  // Far more than the drive holds.
  SideLines(W, TPane::Left) = QStringList(10000, QString(100, QLatin1Char('x')));
  View.SaveFileName = Target;
  try {
    W.SaveLeft();
    ADD_FAILURE() << "success reported";
  } catch (const ECommandError& Error) {
    EXPECT_TRUE(Error.Message().startsWith(QStringLiteral("Cannot write file \"") + Target)) << Error.Message().toStdString();
  }
  EXPECT_TRUE(W.LeftUnsavedChanges());
  EXPECT_EQ(ReadAll(Target), QByteArray("one\r\n"));
  EXPECT_EQ(QDir(Drive).entryList(QDir::Files | QDir::Hidden), QStringList({QStringLiteral("full-disk.txt")}));
  QFile::remove(Target);
}

}  // namespace
