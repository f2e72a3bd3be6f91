// The arithmetic of the column layout, the About text and the display check.
#include "MenuMnemonics.h"
#include "AboutBox.h"
#include "ColumnLayout.h"
#include "DisplayCheck.h"
#include "MainForm.h"

#include <gtest/gtest.h>

namespace {

TEST(ColumnLayout, HalvesRoundToTheEvenNeighbour) {
  const struct {
    int Value;
    int Half;
  } Cases[] = {
      {1019, 510},  // 509.5
      {1021, 510},  // 510.5
      {1020, 510}, {1, 0}, {3, 2}, {0, 0}, {-1, 0}, {-3, -2},
  };
  for (const auto& Case : Cases) EXPECT_EQ(HalfRoundedToEven(Case.Value), Case.Half) << Case.Value;
}

TEST(ColumnLayout, ColumnsShareTheGridWidth) {
  EXPECT_EQ(FittedColumn1Width(1139, 120), 510);
  EXPECT_EQ(FittedColumn1Width(1138, 100), 519);
  EXPECT_EQ(FittedColumn1Width(50, 100), 0);  // never negative
  EXPECT_EQ(FittedColumn2Width(1138, 100, 519, false), 519);
  EXPECT_EQ(FittedColumn2Width(1138, 100, 519, true), 499);  // room for the scroll bar
  EXPECT_EQ(FittedColumn2Width(100, 100, 519, true), 0);
}

TEST(ColumnLayout, PathBoxesStandOverTheirColumns) {
  const TPathRowLayout Shown = ComputePathRowLayout(100, 519, 499, 25, 25);
  EXPECT_EQ(Shown.LeftBoxLeft, 110);
  EXPECT_EQ(Shown.LeftBoxWidth, 519 - 25 - 20);
  EXPECT_EQ(Shown.LeftButtonLeft, 110 + 474 + 2);
  EXPECT_EQ(Shown.RightBoxLeft, 100 + 519 + 10);
  EXPECT_EQ(Shown.RightBoxWidth, 499 - 25 - 50);
  EXPECT_EQ(Shown.RightButtonLeft, 629 + 424 + 2);

  const TPathRowLayout NoLineNumbers = ComputePathRowLayout(0, 300, 300, 25, 25);
  EXPECT_EQ(NoLineNumbers.LeftBoxLeft, 10);
  EXPECT_EQ(NoLineNumbers.RightBoxLeft, 310);

  const TPathRowLayout Narrow = ComputePathRowLayout(100, 30, 40, 25, 25);
  EXPECT_EQ(Narrow.LeftBoxWidth, 0);
  EXPECT_EQ(Narrow.RightBoxWidth, 0);
}

// Stored window bounds come back inside the screen's work area: moved as
// little as needed, and shrunk only where they are larger than it.
TEST(StoredBounds, AreFittedToTheWorkArea) {
  const QRect WorkArea(0, 30, 1600, 970);
  const struct {
    QRect Stored, Fitted;
  } Cases[] = {
      {{100, 100, 900, 600}, {100, 100, 900, 600}},
      {{0, 0, 30000, 30000}, {0, 30, 1600, 970}},
      {{1300, 800, 900, 600}, {700, 400, 900, 600}},
      {{-500, 40, 900, 600}, {0, 40, 900, 600}},
      {{1000, -200, 2000, 300}, {0, 30, 1600, 300}},
  };
  for (const auto& Case : Cases) EXPECT_EQ(FittedToWorkArea(Case.Stored, WorkArea), Case.Fitted) << Case.Stored.x();
}

TEST(AboutBox, FiveLinesSeparatedByCrLf) {
  EXPECT_EQ(AboutText(), QStringLiteral("Velmarch\r\nVersion: 2.3\r\n\r\nWebsite: www.velmarch.app\r\n"));
}

TEST(DisplayCheck, TellsWhenNoDisplayCanBeReached) {
  const struct {
    const char* Kernel;
    const char* Platform;
    const char* Display;
    const char* Wayland;
    bool Refused;
  } Cases[] = {
      {"linux", "", "", "", true},
      {"linux", "xcb", "", "", true},
      {"linux", "xcb:someoption=1", "", "", true},
      {"linux", "", ":0", "", false},
      {"linux", "", "", "wayland-0", false},
      {"linux", "xcb", ":99", "", false},
      {"linux", "offscreen", "", "", false},
      {"linux", "wayland", "", "", false},
      {"winnt", "", "", "", false},
      {"darwin", "", "", "", false},
  };
  for (const auto& Case : Cases) {
    const QString Message = NoDisplayMessage({Case.Kernel, Case.Platform, Case.Display, Case.Wayland});
    EXPECT_EQ(!Message.isEmpty(), Case.Refused) << Case.Kernel << " '" << Case.Platform << "' '" << Case.Display << "'";
    if (Case.Refused) {
      EXPECT_TRUE(Message.startsWith(QStringLiteral("velmarch: no display found"))) << Message.toStdString();
      EXPECT_FALSE(Message.contains(QLatin1Char('\n')));
    }
  }
}

}  // namespace

TEST(MenuMnemonics, EachEntryTakesAFreeLetterWordStartsFirst) {
  struct TCase {
    const char* Name;
    QStringList Texts;
    QStringList English;
    QStringList Keyed;
  };
  const TCase Cases[] = {
      {"word starts first", {"Set Left Text...", "Set Right Text...", "Save Left Text As...", "Save Right Text As..."},
       {}, {"&Set Left Text...", "Set &Right Text...", "Save &Left Text As...", "Save Right &Text As..."}},
      {"then any letter", {"Copy", "Cut", "Close"}, {}, {"&Copy", "C&ut", "C&lose"}},
      {"case is one key", {"edit", "Exit"}, {}, {"&edit", "E&xit"}},
      {"an ampersand stays one", {"Q & A", "Quit"}, {}, {"&Q && A", "Q&uit"}},
      {"Greek keys are Greek letters", {QString::fromUtf8("Αρχείο"), QString::fromUtf8("Άνοιγμα")}, {},
       {QString::fromUtf8("&Αρχείο"), QString::fromUtf8("Ά&νοιγμα")}},
      {"Chinese takes the English key in brackets", {QString::fromUtf8("文件"), QString::fromUtf8("比较")},
       {"File", "Compare"}, {QString::fromUtf8("文件(&F)"), QString::fromUtf8("比较(&C)")}},
      {"a bracketed key is not taken twice", {QString::fromUtf8("复制到右侧"), QString::fromUtf8("复制到左侧")},
       {"Copy to Right", "Copy to Left"}, {QString::fromUtf8("复制到右侧(&C)"), QString::fromUtf8("复制到左侧(&T)")}},
  };
  for (const TCase& Case : Cases) {
    const QStringList Keyed = WithMnemonics(Case.Texts, Case.English);
    EXPECT_EQ(Keyed, Case.Keyed) << Case.Name;
    for (int I = 0; I < Keyed.size(); ++I) {
      EXPECT_EQ(WithoutMnemonic(Keyed[I]), Case.Texts[I]) << Case.Name;
      EXPECT_FALSE(MnemonicOf(Keyed[I]).isNull()) << Case.Name;
    }
  }
}

