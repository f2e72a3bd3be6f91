// Save Left and Save Right: the dialog's proposal, the bytes in the side's
// encoding, the status line, the unsaved state per side, a failing write,
// and the question before characters the ANSI code page lacks are replaced.
#include "CommandError.h"
#include "TestOs.h"
#include "WorkspaceTestAccess.h"
#include "WorkspaceTestSupport.h"

#include <QFile>

#include <string>
#include <vector>

namespace {

QByteArray ReadAll(const QString& Path) {
  QFile File(Path);
  return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("<missing>");
}

class SaveTest : public WorkspaceFixture {
 protected:
  // Compares two real files, then marks both sides as edited.
  void Load(const QByteArray& Left, const QByteArray& Right) {
    View.LeftPath = WriteFile(QStringLiteral("left.txt"), Left);
    View.RightPath = WriteFile(QStringLiteral("right.txt"), Right);
    W.CompareTextFiles(View.LeftPath, View.RightPath);
    Mutable(W).FUnsavedChanges = true;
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
      {"UTF-8 with BOM", QByteArray("\xEF\xBB\xBF" "a\xC3\xA9\nb"), QByteArray("\xEF\xBB\xBFZ\r\nb\r\n"),
       QStringLiteral("UTF-8 with BOM")},
      {"UTF-8", QByteArray("a\xC3\xA9\nb"), QByteArray("Z\r\nb\r\n"), QStringLiteral("UTF-8")},
      {"UTF-16 BE", QByteArray("\xFE\xFF\0a\0\r\0\n\0b", 10), QByteArray("\xFE\xFF\0Z\0\r\0\n\0b\0\r\0\n", 14),
       QStringLiteral("UTF-16 BE with BOM")},
      {"ANSI", QByteArray("a\xE9\nb"), QByteArray("Z\r\nb\r\n"), QStringLiteral("ANSI")},
      {"ANSI/ASCII", QByteArray("a\nb"), QByteArray("Z\r\nb\r\n"), QStringLiteral("ANSI/ASCII")},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Load(Case.File, Case.File);
    Mutable(W).FLeftLines[0] = QStringLiteral("Z");
    Mutable(W).FRightLines[0] = QStringLiteral("Z");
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

TEST_F(SaveTest, TheDialogProposesThePathBoxsFolderAndName) {
  Load("a\n", "b\n");
  struct TCase {
    QString Box, Expected;
  };
  const std::vector<TCase> Cases = {{QStringLiteral("/data/in/left.txt"), QStringLiteral("/data/in/|left.txt")},
                                    {QStringLiteral("C:\\texts\\a.txt"), QStringLiteral("C:\\texts\\|a.txt")},
                                    {QStringLiteral("  name.txt "), QStringLiteral("|name.txt")},
                                    {QString(), QStringLiteral("|")}};
  for (const TCase& Case : Cases) {
    View.LeftPath = Case.Box;
    View.Calls.clear();
    W.SaveLeft();  // cancelled: no path chosen
    EXPECT_EQ(View.Calls, QStringList{QStringLiteral("AskSaveFileName ") + Case.Expected});
  }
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
  Mutable(W).FLeftLines = {QStringLiteral("\u0101\u4E2D \u20AC")};  // two characters Windows-1252 lacks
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
  EXPECT_EQ(ReadAll(Target), QByteArray(testos::AnsiBestFit() ? "a? \x80\r\n" : "?? \x80\r\n"));
  EXPECT_FALSE(W.LeftUnsavedChanges());

  // No question when every character fits.
  View.Calls.clear();
  Mutable(W).FLeftLines = {QStringLiteral("\u00E9")};
  W.SaveLeft();
  EXPECT_TRUE(View.CallsStartingWith(QStringLiteral("Message")).isEmpty());
}

}  // namespace
