#include "LineInterner.h"

#include "LineNormalizer.h"
#include "RunInParallel.h"

#include <QHash>
#include <QStringView>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Below this many lines in total a second thread costs more than it saves.
constexpr qsizetype ParallelLineThreshold = 20000;

// Distinct comparison keys of one side, numbered in order of first appearance.
// Keys are either views of the caller's lines (identity normalisation) or
// copies in a chunked arena whose addresses never move.
class TKeyTable {
 public:
  explicit TKeyTable(qsizetype ExpectedKeys) {
    std::size_t Capacity = 16;
    while (Capacity < std::size_t(ExpectedKeys) * 2) Capacity *= 2;
    FSlots.assign(Capacity, -1);
  }

  // Returns the number of the key, adding it when new. Copy says whether the
  // text must be copied (it lives in a scratch buffer).
  std::int32_t Intern(const char16_t* Text, qsizetype Len, std::size_t Hash, bool Copy) {
    const std::size_t Slot = Probe(Text, Len, Hash);
    if (FSlots[Slot] >= 0) return FSlots[Slot];
    const auto Id = std::int32_t(FKeys.size());
    FKeys.push_back({Copy ? Store(Text, Len) : Text, Len, Hash});
    FSlots[Slot] = Id;
    if (FKeys.size() * 2 > FSlots.size()) Grow();
    return Id;
  }

  // The number of the key, or -1.
  std::int32_t Find(const char16_t* Text, qsizetype Len, std::size_t Hash) const {
    return FSlots[Probe(Text, Len, Hash)];
  }

  struct TKey {
    const char16_t* Text;
    qsizetype Len;
    std::size_t Hash;
  };
  const std::vector<TKey>& Keys() const { return FKeys; }

 private:
  // The slot holding the key, or the empty slot where it belongs.
  std::size_t Probe(const char16_t* Text, qsizetype Len, std::size_t Hash) const {
    std::size_t Slot = Hash & (FSlots.size() - 1);
    while (FSlots[Slot] >= 0) {
      const TKey& Key = FKeys[std::size_t(FSlots[Slot])];
      if (Key.Hash == Hash && SameText(Key, Text, Len)) break;
      Slot = (Slot + 1) & (FSlots.size() - 1);
    }
    return Slot;
  }

  static bool SameText(const TKey& Key, const char16_t* Text, qsizetype Len) {
    return Key.Len == Len && (Len == 0 || std::memcmp(Key.Text, Text, std::size_t(Len) * sizeof(char16_t)) == 0);
  }

  const char16_t* Store(const char16_t* Text, qsizetype Len) {
    constexpr qsizetype ChunkSize = 1 << 16;
    if (FChunks.empty() || FChunkUsed + Len > FChunkSize) {
      FChunkSize = std::max(ChunkSize, Len);
      FChunks.push_back(std::make_unique<char16_t[]>(std::size_t(FChunkSize)));
      FChunkUsed = 0;
    }
    char16_t* Dest = FChunks.back().get() + FChunkUsed;
    if (Len > 0) std::memcpy(Dest, Text, std::size_t(Len) * sizeof(char16_t));
    FChunkUsed += Len;
    return Dest;
  }

  void Grow() {
    std::vector<std::int32_t> Slots(FSlots.size() * 2, -1);
    for (std::size_t Id = 0; Id < FKeys.size(); ++Id) {
      std::size_t Slot = FKeys[Id].Hash & (Slots.size() - 1);
      while (Slots[Slot] >= 0) Slot = (Slot + 1) & (Slots.size() - 1);
      Slots[Slot] = std::int32_t(Id);
    }
    FSlots.swap(Slots);
  }

  std::vector<std::int32_t> FSlots;
  std::vector<TKey> FKeys;
  std::vector<std::unique_ptr<char16_t[]>> FChunks;
  qsizetype FChunkUsed = 0;
  qsizetype FChunkSize = 0;
};

inline std::size_t HashText(const char16_t* Text, qsizetype Len) { return qHash(QStringView(Text, Len), 0); }

// Interns one side into its own table; Ids receives the side-local numbers.
void InternSide(const QStringList& Lines, const TDiffOptions& Options, TKeyTable& Table,
                std::vector<std::int32_t>& Ids) {
  Ids.resize(std::size_t(Lines.size()));
  if (NormalizationIsIdentity(Options)) {
    for (qsizetype I = 0; I < Lines.size(); ++I) {
      const QString& Line = Lines.at(I);
      const auto* Text = reinterpret_cast<const char16_t*>(Line.constData());
      Ids[std::size_t(I)] = Table.Intern(Text, Line.size(), HashText(Text, Line.size()), false);
    }
    return;
  }
  std::vector<char16_t> Key;
  for (qsizetype I = 0; I < Lines.size(); ++I) {
    NormalizeLineInto(Lines.at(I), Options, Key);
    const auto Len = qsizetype(Key.size());
    Ids[std::size_t(I)] = Table.Intern(Key.data(), Len, HashText(Key.data(), Len), true);
  }
}

}  // namespace

TInternedLines InternLines(const QStringList& Left, const QStringList& Right, const TDiffOptions& Options) {
  TInternedLines Result;
  TKeyTable LeftTable(Left.size());
  TKeyTable RightTable(Right.size());
  RunInParallel(
      Left.size() + Right.size() >= ParallelLineThreshold,
      [&] { InternSide(Left, Options, LeftTable, Result.Left); },
      [&] { InternSide(Right, Options, RightTable, Result.Right); });

  // Left numbers stay; each distinct right key takes the left number of the
  // same key, or a new one.
  auto Next = std::int32_t(LeftTable.Keys().size());
  std::vector<std::int32_t> RightToShared;
  RightToShared.reserve(RightTable.Keys().size());
  for (const auto& Key : RightTable.Keys()) {
    const std::int32_t Id = LeftTable.Find(Key.Text, Key.Len, Key.Hash);
    RightToShared.push_back(Id >= 0 ? Id : Next++);
  }
  for (std::int32_t& Id : Result.Right) Id = RightToShared[std::size_t(Id)];
  Result.SymbolCount = Next;
  return Result;
}
