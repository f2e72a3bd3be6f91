// The three-way merge: its hunks on small cases, the merged text in each
// conflict style, the final line end, and on generated triples the shape
// every merge has (hunks that tile all three lists, taken lines that are
// really unchanged on the other side).

#include "ThreeWayMerge.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using K = TMergeHunkKind;

QStringList Split(const char* Text) {
  const QString S = QString::fromUtf8(Text);
  return S.isEmpty() ? QStringList() : S.split(QLatin1Char(' '));
}

QString Show(const TMergeHunks& Hunks) {
  static const char* const Names[] = {"Unchanged", "TakenLocal", "TakenRemote", "SameBoth", "Conflict"};
  QString Out;
  for (const TMergeHunk& H : Hunks)
    Out += QStringLiteral("%1 b%2+%3 l%4+%5 r%6+%7; ")
               .arg(QString::fromLatin1(Names[int(H.Kind)]))
               .arg(H.Base.Start).arg(H.Base.Count)
               .arg(H.Local.Start).arg(H.Local.Count)
               .arg(H.Remote.Start).arg(H.Remote.Count);
  return Out;
}

struct TMergeCase {
  const char* Name;
  const char* Base;
  const char* Local;
  const char* Remote;
  TMergeHunks Expected;
  const char* Merged;  // with markers "<" "=" ">" (labels empty), lines joined by spaces
};

TEST(ThreeWayMerge, HunksAndMergedLines) {
  const TMergeCase Cases[] = {
      {"all equal", "a b c", "a b c", "a b c", {{K::Unchanged, {0, 3}, {0, 3}, {0, 3}}}, "a b c"},
      {"all empty", "", "", "", {}, ""},
      {"local only", "a b c", "a X c", "a b c",
       {{K::Unchanged, {0, 1}, {0, 1}, {0, 1}}, {K::TakenLocal, {1, 1}, {1, 1}, {1, 1}},
        {K::Unchanged, {2, 1}, {2, 1}, {2, 1}}},
       "a X c"},
      {"remote only, insertion", "a b", "a b", "a N b",
       {{K::Unchanged, {0, 1}, {0, 1}, {0, 1}}, {K::TakenRemote, {1, 0}, {1, 0}, {1, 1}},
        {K::Unchanged, {1, 1}, {1, 1}, {2, 1}}},
       "a N b"},
      {"both sides, apart", "a b c d e", "A b c d e", "a b c d E",
       {{K::TakenLocal, {0, 1}, {0, 1}, {0, 1}}, {K::Unchanged, {1, 3}, {1, 3}, {1, 3}},
        {K::TakenRemote, {4, 1}, {4, 1}, {4, 1}}},
       "A b c d E"},
      {"local deletes, remote inserts elsewhere", "a b c d", "a d", "a b c d e",
       {{K::Unchanged, {0, 1}, {0, 1}, {0, 1}}, {K::TakenLocal, {1, 2}, {1, 0}, {1, 2}},
        {K::Unchanged, {3, 1}, {1, 1}, {3, 1}}, {K::TakenRemote, {4, 0}, {2, 0}, {4, 1}}},
       "a d e"},
      {"the same change on both sides", "a b c", "a X c", "a X c",
       {{K::Unchanged, {0, 1}, {0, 1}, {0, 1}}, {K::SameBoth, {1, 1}, {1, 1}, {1, 1}},
        {K::Unchanged, {2, 1}, {2, 1}, {2, 1}}},
       "a X c"},
      {"overlapping changes", "a b c", "a X c", "a Y c",
       {{K::Unchanged, {0, 1}, {0, 1}, {0, 1}}, {K::Conflict, {1, 1}, {1, 1}, {1, 1}},
        {K::Unchanged, {2, 1}, {2, 1}, {2, 1}}},
       "a < X = Y > c"},
      // As git counts them: changes that touch in the base conflict.
      {"adjacent changes", "a b c d", "A b c d", "a B c d",
       {{K::Conflict, {0, 2}, {0, 2}, {0, 2}}, {K::Unchanged, {2, 2}, {2, 2}, {2, 2}}},
       "< A b = a B > c d"},
      {"insertions at the same place", "a b", "a X b", "a Y b",
       {{K::Unchanged, {0, 1}, {0, 1}, {0, 1}}, {K::Conflict, {1, 0}, {1, 1}, {1, 1}},
        {K::Unchanged, {1, 1}, {2, 1}, {2, 1}}},
       "a < X = Y > b"},
      {"add/add on an empty base", "", "x y", "x z",
       {{K::SameBoth, {0, 0}, {0, 1}, {0, 1}}, {K::Conflict, {0, 0}, {1, 1}, {1, 1}}},
       "x < y = z >"},
      {"add/add, the same text", "", "x y", "x y", {{K::SameBoth, {0, 0}, {0, 2}, {0, 2}}}, "x y"},
      {"conflict split where its sides agree", "a b c d e", "1 s1 s2 2", "3 s1 s2 4",
       {{K::Conflict, {0, 5}, {0, 1}, {0, 1}}, {K::SameBoth, {5, 0}, {1, 2}, {1, 2}},
        {K::Conflict, {5, 0}, {3, 1}, {3, 1}}},
       "< 1 = 3 > s1 s2 < 2 = 4 >"},
      {"conflict trimmed at both ends", "a b c", "s X t", "s Y t",
       {{K::SameBoth, {0, 0}, {0, 1}, {0, 1}}, {K::Conflict, {0, 3}, {1, 1}, {1, 1}},
        {K::SameBoth, {3, 0}, {2, 1}, {2, 1}}},
       "s < X = Y > t"},
      {"one side of a piece empty", "a b c", "x s b c", "s b c",
       {{K::Conflict, {0, 1}, {0, 1}, {0, 0}}, {K::SameBoth, {1, 0}, {1, 1}, {0, 1}},
        {K::Unchanged, {1, 2}, {2, 2}, {1, 2}}},
       "< x = > s b c"},
      {"delete against change", "a b c", "a c", "a B c",
       {{K::Unchanged, {0, 1}, {0, 1}, {0, 1}}, {K::Conflict, {1, 1}, {1, 0}, {1, 1}},
        {K::Unchanged, {2, 1}, {1, 1}, {2, 1}}},
       "a < = B > c"},
      {"both delete everything", "a b", "", "",
       {{K::SameBoth, {0, 2}, {0, 0}, {0, 0}}}, ""},
  };
  for (const TMergeCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const QStringList Base = Split(C.Base), Local = Split(C.Local), Remote = Split(C.Remote);
    const TMergeHunks Hunks = MergeThreeWay(Base, Local, Remote);
    EXPECT_EQ(Show(Hunks), Show(C.Expected));
    QStringList Merged = MergedLines(Hunks, Base, Local, Remote, TConflictOutput::Markers);
    for (QString& Line : Merged)
      if (Line.size() == 7 && Line.count(Line[0]) == 7) Line.truncate(1);
    EXPECT_EQ(Merged, Split(C.Merged));
  }
}

TEST(ThreeWayMerge, ConflictStyles) {
  const QStringList Base = Split("a b c"), Local = Split("x s1 c"), Remote = Split("y s1 c");
  const TMergeLabels Labels{"ours", "base", "theirs"};
  struct TCase {
    TConflictOutput Output;
    bool Split;
    QStringList Expected;
  };
  const TCase Cases[] = {
      {TConflictOutput::Markers, true,
       {"<<<<<<< ours", "x", "=======", "y", ">>>>>>> theirs", "s1", "c"}},
      // Unsplit, as the diff3 style shows it: the base lines between the whole sides.
      {TConflictOutput::Diff3Markers, false,
       {"<<<<<<< ours", "x", "s1", "||||||| base", "a", "b", "=======", "y", "s1", ">>>>>>> theirs", "c"}},
      {TConflictOutput::Local, true, {"x", "s1", "c"}},
      {TConflictOutput::Local, false, {"x", "s1", "c"}},
      {TConflictOutput::Remote, true, {"y", "s1", "c"}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(int(C.Output));
    const TMergeHunks Hunks = MergeThreeWay(Base, Local, Remote, {.SplitConflicts = C.Split});
    EXPECT_EQ(MergedLines(Hunks, Base, Local, Remote, C.Output, Labels), C.Expected);
  }
  EXPECT_EQ(MergedLines(MergeThreeWay(Base, Local, Remote), Base, Local, Remote, TConflictOutput::Markers).first(),
            "<<<<<<<");
}

TEST(ThreeWayMerge, FinalLineEnd) {
  struct TCase {
    const char* Name;
    const char* Base;
    const char* Local;
    const char* Remote;
    TConflictOutput Output;
    bool BaseFinal, LocalFinal, RemoteFinal;
    bool Expected;
  };
  const TCase Cases[] = {
      {"unchanged end, remote adds the line end", "a b", "a b", "a b", TConflictOutput::Markers, false, false, true, true},
      {"unchanged end, local drops it", "a b", "a b", "a b", TConflictOutput::Markers, true, false, true, false},
      {"remote appends lines", "a", "a", "a b", TConflictOutput::Markers, false, false, true, true},
      {"local appends lines without one", "a", "a b", "a", TConflictOutput::Markers, true, false, true, false},
      {"conflict at the end, markers", "a b", "a X", "a Y", TConflictOutput::Markers, true, false, false, true},
      {"conflict at the end, local taken", "a b", "a X", "a Y", TConflictOutput::Local, false, false, true, false},
      {"conflict at the end, remote taken", "a b", "a X", "a Y", TConflictOutput::Remote, false, false, true, true},
      {"remote deletes the last line", "a b", "a b", "a", TConflictOutput::Markers, false, false, true, true},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const QStringList Base = Split(C.Base), Local = Split(C.Local), Remote = Split(C.Remote);
    EXPECT_EQ(MergedFinalLineEnd(MergeThreeWay(Base, Local, Remote), C.Output, C.BaseFinal, C.LocalFinal,
                                 C.RemoteFinal),
              C.Expected);
  }
}

// Random edits of a random base over a small alphabet (many repeated lines,
// many overlaps), in both split styles.
TEST(ThreeWayMerge, GeneratedTriplesKeepTheMergeShape) {
  std::mt19937 Rng(27);
  auto Line = [&] { return QString(QChar(u'a' + std::uniform_int_distribution<int>(0, 5)(Rng))); };
  auto Edit = [&](QStringList Lines) {
    const int Edits = std::uniform_int_distribution<int>(0, 4)(Rng);
    for (int E = 0; E < Edits; ++E) {
      const int At = std::uniform_int_distribution<int>(0, int(Lines.size()))(Rng);
      switch (std::uniform_int_distribution<int>(0, 2)(Rng)) {
        case 0: Lines.insert(At, Line()); break;
        case 1: if (At < Lines.size()) Lines.removeAt(At); break;
        default: if (At < Lines.size()) Lines[At] = Line(); break;
      }
    }
    return Lines;
  };
  for (int Round = 0; Round < 2000; ++Round) {
    QStringList Base;
    const int Count = std::uniform_int_distribution<int>(0, 12)(Rng);
    for (int I = 0; I < Count; ++I) Base << Line();
    const QStringList Local = Edit(Base), Remote = Edit(Base);
    for (const bool SplitConflicts : {true, false}) {
      const TMergeHunks Hunks = MergeThreeWay(Base, Local, Remote, {.SplitConflicts = SplitConflicts});
      SCOPED_TRACE(QStringLiteral("base %1 local %2 remote %3: %4")
                       .arg(Base.join(' '), Local.join(' '), Remote.join(' '), Show(Hunks)).toStdString());
      TLineRange At{};
      TLineRange AtLocal{}, AtRemote{};
      for (const TMergeHunk& H : Hunks) {
        ASSERT_EQ(H.Base.Start, At.Start);
        ASSERT_EQ(H.Local.Start, AtLocal.Start);
        ASSERT_EQ(H.Remote.Start, AtRemote.Start);
        At.Start = H.Base.End();
        AtLocal.Start = H.Local.End();
        AtRemote.Start = H.Remote.End();
        const QStringList B = Base.mid(H.Base.Start, H.Base.Count), L = Local.mid(H.Local.Start, H.Local.Count),
                          R = Remote.mid(H.Remote.Start, H.Remote.Count);
        switch (H.Kind) {
          case K::Unchanged: EXPECT_TRUE(B == L && L == R && !B.isEmpty()); break;
          case K::TakenLocal: EXPECT_TRUE(B == R && B != L); break;
          case K::TakenRemote: EXPECT_TRUE(B == L && B != R); break;
          case K::SameBoth: EXPECT_EQ(L, R); break;
          case K::Conflict: EXPECT_NE(L, R); break;
        }
      }
      ASSERT_EQ(At.Start, Base.size());
      ASSERT_EQ(AtLocal.Start, Local.size());
      ASSERT_EQ(AtRemote.Start, Remote.size());
      // Taking one side for every conflict gives that side when the other changed nothing.
      if (Remote == Base) {
        EXPECT_EQ(MergedLines(Hunks, Base, Local, Remote, TConflictOutput::Markers), Local);
      }
      if (Local == Base) {
        EXPECT_EQ(MergedLines(Hunks, Base, Local, Remote, TConflictOutput::Markers), Remote);
      }
      if (SplitConflicts) {
        const TMergeHunks Whole = MergeThreeWay(Base, Local, Remote, {.SplitConflicts = false});
        for (const TConflictOutput Output : {TConflictOutput::Local, TConflictOutput::Remote})
          EXPECT_EQ(MergedLines(Hunks, Base, Local, Remote, Output), MergedLines(Whole, Base, Local, Remote, Output));
      }
    }
  }
}

}  // namespace
