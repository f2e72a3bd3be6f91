// The cell editor as a real widget: the text it gives back is the line it
// was opened on, character for character, and pasting takes plain text
// without ever crashing.
#include "DiffGrid.h"
#include "GridTestSupport.h"
#include "Workspace.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

inline void PrintTo(const QString& Text, std::ostream* Out) {
  *Out << '"';
  for (const QChar C : Text) {
    if (C.unicode() >= 0x20 && C.unicode() < 0x7F)
      *Out << char(C.unicode());
    else
      *Out << "\\u" << std::hex << unsigned(C.unicode()) << std::dec;
  }
  *Out << '"';
}

struct TEditorFixture : TGridFixture {
  TEditorFixture() { SetRows({{"a", "b", dkDifferent}}); }
  QPlainTextEdit* Open(const QString& Text) {
    Grid->ShowCellEditor(1, 1, Text);
    return Grid->CellEditor();
  }
  // Puts Data on the clipboard (taken over by it) and presses Keys in the editor.
  void Paste(QMimeData* Data, QKeySequence Keys) {
    QGuiApplication::clipboard()->setMimeData(Data);
    QTest::keySequence(Grid->CellEditor(), Keys);
  }
};

TEST(GridCellEditor, GivesBackExactlyTheLineItWasOpenedOn) {
  TEditorFixture F;
  const std::vector<std::pair<std::string, QString>> Lines = {
      {"no-break spaces and the euro", QStringLiteral("prix\u00A0100\u00A0\u20AC")},
      {"line separator", QStringLiteral("a\u2028b")},
      {"paragraph separator", QStringLiteral("a\u2029b")},
      {"paragraph separators at both ends and doubled", QStringLiteral("\u2029a\u2029\u2029b\u2029")},
      {"the two frame marks", QStringLiteral("\uFDD0x\uFDD1")},
      {"a tab", QStringLiteral("a\tb")},
      {"a NUL", QString(QStringLiteral("a")) + QChar(0) + QStringLiteral("b")},
      {"a lone surrogate", QString(QChar(0xD800)) + QStringLiteral("x")},
      {"empty", QString()},
  };
  for (const auto& [Name, Line] : Lines) {
    SCOPED_TRACE(Name);
    F.Open(Line);
    EXPECT_EQ(F.Grid->CellEditorText(), Line);
  }
}

TEST(GridCellEditor, TypingAroundKeptSeparatorsKeepsThem) {
  TEditorFixture F;
  QPlainTextEdit* Editor = F.Open(QStringLiteral("a\u2029b"));
  QTextCursor Cursor = Editor->textCursor();
  Cursor.movePosition(QTextCursor::End);
  Editor->setTextCursor(Cursor);
  QTest::keyClicks(Editor, QStringLiteral("c"));
  QTest::keyClick(Editor, Qt::Key_Home);  // start of the second block
  QTest::keyClicks(Editor, QStringLiteral("x"));
  EXPECT_EQ(F.Grid->CellEditorText(), QStringLiteral("a\u2029xbc"));
}

TEST(GridCellEditor, PastingTakesPlainTextAndNeverCrashes) {
  struct TCase {
    std::string Name;
    QString Text;  // set as the clipboard's text unless Empty
    bool Empty;    // the clipboard holds data without any text
    QString Html;
    QString Expected;  // the editor's text after pasting at the end of "a\u2029b"
  };
  const std::vector<TCase> Cases = {
      {"no data at all", QString(), true, QString(), QStringLiteral("a\u2029b")},
      {"rich text only", QString(), true, QStringLiteral("<b>bold</b>"), QStringLiteral("a\u2029b")},
      {"plain text beside rich text", QStringLiteral("plain"), false, QStringLiteral("<b>rich</b>"),
       QStringLiteral("a\u2029bplain")},
      // A pasted line break stays a break (the commit makes a new line of
      // what follows it); a pasted separator stays the character it is.
      {"two lines and a separator", QStringLiteral("x\r\ny\u2029z"), false, QString(),
       QStringLiteral("a\u2029bx\ny\u2029z")},
  };
  for (const QKeySequence& Keys : {QKeySequence(QKeySequence::Paste), QKeySequence(Qt::SHIFT | Qt::Key_Insert)}) {
    for (const TCase& Case : Cases) {
      SCOPED_TRACE(Case.Name + " with " + Keys.toString().toStdString());
      TEditorFixture F;
      QPlainTextEdit* Editor = F.Open(QStringLiteral("a\u2029b"));
      QTextCursor Cursor = Editor->textCursor();
      Cursor.movePosition(QTextCursor::End);
      Editor->setTextCursor(Cursor);
      auto* Data = new QMimeData;
      if (!Case.Empty) Data->setText(Case.Text);
      if (!Case.Html.isEmpty()) Data->setHtml(Case.Html);
      F.Paste(Data, Keys);
      EXPECT_EQ(F.Grid->CellEditorText(), Case.Expected);
    }
  }
  QGuiApplication::clipboard()->clear();
}

// A paste is refused when a line it makes (with what stands before and after
// it on the edited line) is longer than the editor opens on; the editor's
// text stays, and the grid says how long the line would have been.
TEST(GridCellEditor, APasteThatMakesALineTooLongIsRefused) {
  const qsizetype Limit = MaxCellEditLength;
  struct TCase {
    std::string Name;
    QString Line;      // the editor's text, the cursor at its end (nothing selected)
    QString Pasted;
    qsizetype Refused;  // the length reported, 0: pasted
  };
  const QString X(Limit - 2, QLatin1Char('x'));
  const std::vector<TCase> Cases = {
      {"up to the limit", QStringLiteral("ab"), X, 0},
      {"one past the limit", QStringLiteral("abc"), X, Limit + 1},
      {"one past with a separator in the line", QStringLiteral("a\u2029b"), X + QStringLiteral("c"), Limit + 2},
      {"short lines of a long clipboard", QStringLiteral("ab"), X + QStringLiteral("\n") + X + QStringLiteral("\r\n") + X, 0},
      {"a long line in the middle", QString(), QStringLiteral("a\n") + X + QStringLiteral("xyz\nb"), Limit + 1},
      {"the line before a break the edited one ends", QStringLiteral("p\nabc"), X, Limit + 1},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TEditorFixture F;
    std::vector<qsizetype> Reported;
    QObject::connect(F.Grid.get(), &TDiffGrid::CellEditRefused, [&](qsizetype Length) { Reported.push_back(Length); });
    QPlainTextEdit* Editor = F.Open(Case.Line);
    QTextCursor Cursor = Editor->textCursor();
    Cursor.movePosition(QTextCursor::End);
    Editor->setTextCursor(Cursor);
    auto* Data = new QMimeData;
    Data->setText(Case.Pasted);
    F.Paste(Data, QKeySequence::Paste);
    QCoreApplication::processEvents();  // the refusal is told from the event loop
    if (Case.Refused == 0) {
      EXPECT_EQ(F.Grid->CellEditorText(), Case.Line + QString(Case.Pasted).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
      EXPECT_TRUE(Reported.empty());
    } else {
      EXPECT_EQ(F.Grid->CellEditorText(), Case.Line);
      EXPECT_EQ(Reported, std::vector<qsizetype>{Case.Refused});
    }
  }
  // Pasting over a selection counts what stays only.
  TEditorFixture F;
  QPlainTextEdit* Editor = F.Open(QStringLiteral("abc"));  // all of it selected
  auto* Data = new QMimeData;
  Data->setText(QString(Limit, QLatin1Char('y')));
  F.Paste(Data, QKeySequence::Paste);
  EXPECT_EQ(Editor->document()->characterCount() - 1, Limit);
  QGuiApplication::clipboard()->clear();
}

TEST(GridCellEditor, UndoInsideTheEditorBringsKeptSeparatorsBack) {
  TEditorFixture F;
  QPlainTextEdit* Editor = F.Open(QStringLiteral("a\u2029b\uFDD0c"));  // all of it selected
  QTest::keyClicks(Editor, QStringLiteral("x"));
  EXPECT_EQ(F.Grid->CellEditorText(), QStringLiteral("x"));
  QTest::keySequence(Editor, QKeySequence::Undo);
  EXPECT_EQ(F.Grid->CellEditorText(), QStringLiteral("a\u2029b\uFDD0c"));
  QTest::keySequence(Editor, QKeySequence::Undo);  // nothing before the opening to undo
  EXPECT_EQ(F.Grid->CellEditorText(), QStringLiteral("a\u2029b\uFDD0c"));
}

TEST(GridCellEditor, PastingInsideAKeptBlockKeepsItsSeparatorInFront) {
  TEditorFixture F;
  QPlainTextEdit* Editor = F.Open(QStringLiteral("a\u2029bc"));
  QTextCursor Cursor = Editor->textCursor();
  Cursor.movePosition(QTextCursor::End);
  Cursor.movePosition(QTextCursor::Left);  // between b and c
  Editor->setTextCursor(Cursor);
  auto* Data = new QMimeData;
  Data->setText(QStringLiteral("p\nq\uFDD0r"));
  F.Paste(Data, QKeySequence::Paste);
  EXPECT_EQ(F.Grid->CellEditorText(), QStringLiteral("a\u2029bp\nq\uFDD0rc"));
  QGuiApplication::clipboard()->clear();
}

TEST(GridCellEditor, CopyCutAndPasteKeepEveryCharacter) {
  TEditorFixture F;
  const QString Line = QStringLiteral("x\u00A0y\u2029z\uFDD1\u2028w");
  QPlainTextEdit* Editor = F.Open(Line);  // all of it selected
  QTest::keySequence(Editor, QKeySequence::Copy);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), Line);
  QTest::keySequence(Editor, QKeySequence::Cut);
  EXPECT_EQ(F.Grid->CellEditorText(), QString());
  QTest::keySequence(Editor, QKeySequence::Paste);
  QTest::keySequence(Editor, QKeySequence::Paste);
  EXPECT_EQ(F.Grid->CellEditorText(), Line + Line);
  QGuiApplication::clipboard()->clear();
}

}  // namespace
