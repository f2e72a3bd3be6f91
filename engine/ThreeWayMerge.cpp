#include "ThreeWayMerge.h"

#include "LineAlignment.h"
#include "LineInterner.h"
#include "RunInParallel.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace {

// Below this many lines in all three lists the two alignments run one after the other.
constexpr qsizetype ParallelMergeLines = 200000;

std::vector<TMatch> Align(std::vector<std::int32_t> A, std::vector<std::int32_t> B, std::int32_t SymbolCount) {
  if (A.empty() || B.empty()) return {};
  const auto Budget = DefaultWalkBudget(std::int64_t(A.size()), std::int64_t(B.size()));
  return AlignLines(std::move(A), std::move(B), SymbolCount, Budget);
}

bool SameSymbols(const std::vector<std::int32_t>& A, TLineRange RangeA, const std::vector<std::int32_t>& B,
                 TLineRange RangeB) {
  return RangeA.Count == RangeB.Count &&
         std::equal(A.begin() + RangeA.Start, A.begin() + RangeA.End(), B.begin() + RangeB.Start);
}

// The conflict in pieces: the lines its local and remote parts align on
// become SameBoth hunks, the rest smaller conflicts.
void AppendSplitConflict(const TMergeHunk& Whole, const std::vector<std::int32_t>& LocalSymbols,
                         const std::vector<std::int32_t>& RemoteSymbols, TMergeHunks& Out) {
  // The two parts numbered afresh, so the alignment's tables are as small as they are.
  std::unordered_map<std::int32_t, std::int32_t> Renumber;
  auto Part = [&](const std::vector<std::int32_t>& Symbols, TLineRange Range) {
    std::vector<std::int32_t> Result(std::size_t(Range.Count));
    for (std::int32_t I = 0; I < Range.Count; ++I)
      Result[std::size_t(I)] =
          Renumber.try_emplace(Symbols[std::size_t(Range.Start + I)], std::int32_t(Renumber.size())).first->second;
    return Result;
  };
  std::vector<std::int32_t> L = Part(LocalSymbols, Whole.Local);
  std::vector<std::int32_t> R = Part(RemoteSymbols, Whole.Remote);
  const auto SymbolCount = std::int32_t(Renumber.size());
  const std::vector<TMatch> Matches = Align(std::move(L), std::move(R), SymbolCount);

  bool BaseGiven = false;
  std::int32_t LocalAt = 0;
  std::int32_t RemoteAt = 0;
  auto Piece = [&](TMergeHunkKind Kind, std::int32_t LocalEnd, std::int32_t RemoteEnd) {
    TMergeHunk H;
    H.Kind = Kind;
    H.Local = {Whole.Local.Start + LocalAt, LocalEnd - LocalAt};
    H.Remote = {Whole.Remote.Start + RemoteAt, RemoteEnd - RemoteAt};
    const bool TakesBase = Kind == TMergeHunkKind::Conflict && !BaseGiven;
    H.Base = TakesBase ? Whole.Base : TLineRange{BaseGiven ? Whole.Base.End() : Whole.Base.Start, 0};
    BaseGiven = BaseGiven || TakesBase;
    // A run of aligned lines continues the SameBoth hunk before it.
    if (Kind == TMergeHunkKind::SameBoth && !Out.empty() && Out.back().Kind == TMergeHunkKind::SameBoth &&
        Out.back().Local.End() == H.Local.Start && Out.back().Remote.End() == H.Remote.Start &&
        Out.back().Base.End() == H.Base.Start) {
      Out.back().Local.Count += H.Local.Count;
      Out.back().Remote.Count += H.Remote.Count;
    } else {
      Out.push_back(H);
    }
    LocalAt = LocalEnd;
    RemoteAt = RemoteEnd;
  };
  for (const TMatch& M : Matches) {
    if (M.L > LocalAt || M.R > RemoteAt) Piece(TMergeHunkKind::Conflict, M.L, M.R);
    Piece(TMergeHunkKind::SameBoth, M.L + 1, M.R + 1);
  }
  if (Whole.Local.Count > LocalAt || Whole.Remote.Count > RemoteAt)
    Piece(TMergeHunkKind::Conflict, Whole.Local.Count, Whole.Remote.Count);
}

}  // namespace

TMergeHunks MergeThreeWay(const QStringList& Base, const QStringList& Local, const QStringList& Remote,
                          const TMergeOptions& Options) {
  std::vector<std::int32_t> BaseSymbols, LocalSymbols, RemoteSymbols;
  std::int32_t SymbolCount = 0;
  {
    const QStringList* Lists[] = {&Base, &Local, &Remote};
    std::vector<std::int32_t>* Symbols[] = {&BaseSymbols, &LocalSymbols, &RemoteSymbols};
    InternLineLists(Lists, Symbols, 3, TDiffOptions{}, SymbolCount);
  }
  const auto BaseCount = std::int32_t(Base.size());
  TDiffHunks LocalChanges, RemoteChanges;  // base is the left side of each
  RunInParallel(
      Base.size() + Local.size() + Remote.size() >= ParallelMergeLines,
      [&] {
        LocalChanges = HunksFromMatches(Align(BaseSymbols, LocalSymbols, SymbolCount), BaseCount, std::int32_t(Local.size()));
      },
      [&] {
        RemoteChanges =
            HunksFromMatches(Align(BaseSymbols, RemoteSymbols, SymbolCount), BaseCount, std::int32_t(Remote.size()));
      });

  TMergeHunks Hunks;
  std::int32_t At = 0;           // base lines before this one are done
  std::int32_t LocalShift = 0;   // local line = base line + LocalShift where both are unchanged
  std::int32_t RemoteShift = 0;  // the same for remote
  std::size_t NextLocal = 0;
  std::size_t NextRemote = 0;
  auto Unchanged = [&](std::int32_t End) {
    if (End > At)
      Hunks.push_back({TMergeHunkKind::Unchanged, {At, End - At}, {At + LocalShift, End - At},
                       {At + RemoteShift, End - At}});
    At = End;
  };
  while (NextLocal < LocalChanges.size() || NextRemote < RemoteChanges.size()) {
    const std::int32_t Start =
        std::min(NextLocal < LocalChanges.size() ? LocalChanges[NextLocal].Left.Start : BaseCount,
                 NextRemote < RemoteChanges.size() ? RemoteChanges[NextRemote].Left.Start : BaseCount);
    Unchanged(Start);
    // Changes join the group while they overlap or touch its base lines.
    std::int32_t End = Start;
    const std::int32_t LocalShiftBefore = LocalShift;
    const std::int32_t RemoteShiftBefore = RemoteShift;
    bool LocalChanged = false;
    bool RemoteChanged = false;
    for (bool Joined = true; Joined;) {
      Joined = false;
      auto Join = [&](const TDiffHunks& Changes, std::size_t& Next, std::int32_t& Shift, bool& Changed) {
        while (Next < Changes.size() && Changes[Next].Left.Start <= End) {
          const TDiffHunk& C = Changes[Next++];
          End = std::max(End, C.Left.End());
          Shift += C.Right.Count - C.Left.Count;
          Changed = Joined = true;
        }
      };
      Join(LocalChanges, NextLocal, LocalShift, LocalChanged);
      Join(RemoteChanges, NextRemote, RemoteShift, RemoteChanged);
    }
    TMergeHunk H;
    H.Base = {Start, End - Start};
    H.Local = {Start + LocalShiftBefore, End + LocalShift - (Start + LocalShiftBefore)};
    H.Remote = {Start + RemoteShiftBefore, End + RemoteShift - (Start + RemoteShiftBefore)};
    if (!RemoteChanged) H.Kind = TMergeHunkKind::TakenLocal;
    else if (!LocalChanged) H.Kind = TMergeHunkKind::TakenRemote;
    else if (SameSymbols(LocalSymbols, H.Local, RemoteSymbols, H.Remote)) H.Kind = TMergeHunkKind::SameBoth;
    else H.Kind = TMergeHunkKind::Conflict;
    if (H.Kind == TMergeHunkKind::Conflict && Options.SplitConflicts)
      AppendSplitConflict(H, LocalSymbols, RemoteSymbols, Hunks);
    else
      Hunks.push_back(H);
    At = End;
  }
  Unchanged(BaseCount);
  return Hunks;
}

qsizetype CountConflicts(const TMergeHunks& Hunks) {
  return std::count_if(Hunks.begin(), Hunks.end(), [](const TMergeHunk& H) { return H.Kind == TMergeHunkKind::Conflict; });
}

namespace {

void AppendRange(QStringList& Out, const QStringList& Lines, TLineRange Range) {
  for (std::int32_t I = Range.Start; I < Range.End(); ++I) Out.append(Lines.at(I));
}

QString Marker(char Sign, const QString& Label) {
  QString Text(7, QLatin1Char(Sign));
  if (!Label.isEmpty()) Text += QLatin1Char(' ') + Label;
  return Text;
}

}  // namespace

QStringList MergedLines(const TMergeHunks& Hunks, const QStringList& Base, const QStringList& Local,
                        const QStringList& Remote, TConflictOutput Output, const TMergeLabels& Labels) {
  QStringList Out;
  qsizetype Size = 0;
  for (const TMergeHunk& H : Hunks) Size += std::max(H.Local.Count, H.Remote.Count) + 4;
  Out.reserve(Size);
  for (const TMergeHunk& H : Hunks) {
    switch (H.Kind) {
      case TMergeHunkKind::Unchanged:
      case TMergeHunkKind::TakenLocal:
      case TMergeHunkKind::SameBoth: AppendRange(Out, Local, H.Local); break;
      case TMergeHunkKind::TakenRemote: AppendRange(Out, Remote, H.Remote); break;
      case TMergeHunkKind::Conflict:
        switch (Output) {
          case TConflictOutput::Local: AppendRange(Out, Local, H.Local); break;
          case TConflictOutput::Remote: AppendRange(Out, Remote, H.Remote); break;
          case TConflictOutput::Markers:
          case TConflictOutput::Diff3Markers:
            Out.append(Marker('<', Labels.Local));
            AppendRange(Out, Local, H.Local);
            if (Output == TConflictOutput::Diff3Markers) {
              Out.append(Marker('|', Labels.Base));
              AppendRange(Out, Base, H.Base);
            }
            Out.append(QString(7, QLatin1Char('=')));
            AppendRange(Out, Remote, H.Remote);
            Out.append(Marker('>', Labels.Remote));
            break;
        }
        break;
    }
  }
  return Out;
}

bool MergedFinalLineEnd(const TMergeHunks& Hunks, TConflictOutput Output, bool BaseFinal, bool LocalFinal,
                        bool RemoteFinal) {
  const bool EitherSide = LocalFinal == BaseFinal ? RemoteFinal : LocalFinal;
  const bool ConflictTakesLocal = Output == TConflictOutput::Local;
  for (auto H = Hunks.rbegin(); H != Hunks.rend(); ++H) {
    switch (H->Kind) {
      case TMergeHunkKind::Unchanged:
      case TMergeHunkKind::SameBoth:
        if (H->Local.Count > 0) return EitherSide;
        break;
      case TMergeHunkKind::TakenLocal:
        if (H->Local.Count > 0) return LocalFinal;
        break;
      case TMergeHunkKind::TakenRemote:
        if (H->Remote.Count > 0) return RemoteFinal;
        break;
      case TMergeHunkKind::Conflict:
        if (Output == TConflictOutput::Markers || Output == TConflictOutput::Diff3Markers) return true;
        if (ConflictTakesLocal ? H->Local.Count > 0 : H->Remote.Count > 0) return ConflictTakesLocal ? LocalFinal : RemoteFinal;
        break;
    }
  }
  return EitherSide;
}
