#include "LineInterner.h"

#include "LineNormalizer.h"
#include "RunInParallel.h"

#include <QStringView>

#include <algorithm>
#include <cstring>
#include <thread>

namespace {

// Below this many lines in total a second thread costs more than it saves.
constexpr qsizetype ParallelLineThreshold = 200000;

// Lines interned per batch: their slots, then their candidates' lines, are
// fetched from memory ahead of the batch.
constexpr std::size_t Batch = 32;

inline std::uint64_t Mix(std::uint64_t H) {
  H ^= H >> 33;
  H *= 0xff51afd7ed558ccdull;
  H ^= H >> 33;
  H *= 0xc4ceb9fe1a85ec53ull;
  H ^= H >> 33;
  return H;
}

// A hash of the code units, four at a time.
std::uint32_t HashUnits(const char16_t* Text, std::size_t Len) {
  std::uint64_t H = 0x9e3779b97f4a7c15ull ^ Len;
  std::size_t I = 0;
  for (; I + 4 <= Len; I += 4) {
    std::uint64_t Word;
    std::memcpy(&Word, Text + I, sizeof Word);
    H = (H ^ Word) * 0x100000001b3ull;
    H ^= H >> 29;
  }
  std::uint64_t Tail = 0;
  if (I < Len) std::memcpy(&Tail, Text + I, (Len - I) * sizeof(char16_t));
  return std::uint32_t(Mix(H ^ Tail));
}

inline void Prefetch(const void* Address) {
#if defined(__GNUC__)
  __builtin_prefetch(Address);
#else
  (void)Address;
#endif
}

// The lines of several lists as one sequence: the first list's lines, then
// the second's, and so on.
class TAllLines {
 public:
  TAllLines(const QStringList* const* Lists, std::size_t Count) {
    for (std::size_t K = 0; K < Count; ++K) {
      FLists[K] = Lists[K];
      FStarts[K] = FSize;
      FSize += std::size_t(Lists[K]->size());
    }
    FCount = Count;
  }
  std::size_t Size() const { return FSize; }
  std::size_t ListCount() const { return FCount; }
  std::size_t ListStart(std::size_t List) const { return FStarts[List]; }
  std::size_t ListSize(std::size_t List) const { return std::size_t(FLists[List]->size()); }
  // The list that holds line I.
  std::size_t ListOf(std::size_t I) const {
    std::size_t K = FCount - 1;
    while (K > 0 && I < FStarts[K]) --K;
    return K;
  }
  const QString& operator[](std::size_t I) const {
    const std::size_t K = ListOf(I);
    return FLists[K]->at(qsizetype(I - FStarts[K]));
  }

 private:
  const QStringList* FLists[MaxInternedLists] = {};
  std::size_t FStarts[MaxInternedLists] = {};
  std::size_t FCount = 0;
  std::size_t FSize = 0;
};

// The comparison keys of lines, kept only while two are compared.
class TKeys {
 public:
  explicit TKeys(const TDiffOptions& Options) : FOptions(Options), FIdentity(NormalizationIsIdentity(Options)) {}

  std::uint32_t Hash(const QString& Line) {
    if (FIdentity) return HashUnits(reinterpret_cast<const char16_t*>(Line.constData()), std::size_t(Line.size()));
    NormalizeLineInto(Line, FOptions, FFirst);
    return HashUnits(FFirst.data(), FFirst.size());
  }

  bool Equal(const QString& A, const QString& B) {
    if (FIdentity) return A == B;
    NormalizeLineInto(A, FOptions, FFirst);
    NormalizeLineInto(B, FOptions, FSecond);
    return FFirst == FSecond;
  }

 private:
  const TDiffOptions& FOptions;
  bool FIdentity;
  std::vector<char16_t> FFirst;
  std::vector<char16_t> FSecond;
};

// The hash of every line of Lines[Offset .. Offset + Count) into Hashes, in
// two parallel halves for large inputs.
void HashLines(const TAllLines& Lines, std::size_t Offset, std::size_t Count, const TDiffOptions& Options,
               std::uint32_t* Hashes) {
  auto HashRange = [&](std::size_t Begin, std::size_t End) {
    TKeys Keys(Options);
    for (std::size_t I = Begin; I < End; ++I) Hashes[I] = Keys.Hash(Lines[Offset + I]);
  };
  RunInParallel(
      qsizetype(Count) >= ParallelLineThreshold / 2, [&] { HashRange(0, Count / 2); },
      [&] { HashRange(Count / 2, Count); });
}

// Open addressing over the hashes; each symbol remembers its first line.
class TSymbolTable {
 public:
  // For at most Count lines whose hashes share their top PartBits bits.
  TSymbolTable(const TAllLines& Lines, const TDiffOptions& Options, std::size_t Count, int PartBits)
      : FLines(Lines), FKeys(Options), FPartBits(PartBits) {
    // At most two in three slots are ever used.
    FSlots.assign(Count + Count / 2 + 1, {0, -1});
  }

  std::int32_t SymbolCount() const { return std::int32_t(FFirstLine.size()); }

  // Symbols of the lines LineOf[0 .. Count) (at most Batch), whose hashes
  // are Hashes[0 .. Count).
  void InternBatch(const std::uint32_t* Hashes, const std::size_t* LineOf, std::size_t Count, std::int32_t* Symbols) {
    // Fetch ahead, stage by stage: the slots, the first line of the symbol
    // each slot holds, that line's text. Only the last stage decides.
    std::int32_t Candidate[Batch];
    for (std::size_t K = 0; K < Count; ++K) Prefetch(&FSlots[Home(Hashes[K])]);
    for (std::size_t K = 0; K < Count; ++K) {
      Candidate[K] = Peek(Hashes[K]);
      if (Candidate[K] >= 0) Prefetch(&FFirstLine[std::size_t(Candidate[K])]);
    }
    for (std::size_t K = 0; K < Count; ++K)
      if (Candidate[K] >= 0) Prefetch(&FLines[std::size_t(FFirstLine[std::size_t(Candidate[K])])]);
    for (std::size_t K = 0; K < Count; ++K)
      if (Candidate[K] >= 0) Prefetch(FLines[std::size_t(FFirstLine[std::size_t(Candidate[K])])].constData());
    for (std::size_t K = 0; K < Count; ++K) Symbols[K] = Intern(Hashes[K], LineOf[K]);
  }

 private:
  struct TSlot {
    std::uint32_t Hash;
    std::int32_t Symbol;  // -1: empty
  };

  // The symbol of the first slot with this hash, or -1.
  std::int32_t Peek(std::uint32_t Hash) const {
    for (std::size_t S = Home(Hash);; S = Next(S))
      if (FSlots[S].Symbol < 0 || FSlots[S].Hash == Hash) return FSlots[S].Symbol;
  }

  // The first slot to probe for a hash: its place in the table by its top
  // bits below those the table's hashes share.
  std::size_t Home(std::uint32_t Hash) const {
    return std::size_t((std::uint64_t(std::uint32_t(Hash << FPartBits)) * FSlots.size()) >> 32);
  }
  std::size_t Next(std::size_t Slot) const { return Slot + 1 == FSlots.size() ? 0 : Slot + 1; }

  std::int32_t Intern(std::uint32_t Hash, std::size_t Line) {
    std::size_t S = Home(Hash);
    for (;; S = Next(S)) {
      const TSlot& Slot = FSlots[S];
      if (Slot.Symbol < 0) break;
      if (Slot.Hash == Hash && FKeys.Equal(FLines[std::size_t(FFirstLine[std::size_t(Slot.Symbol)])], FLines[Line]))
        return Slot.Symbol;
    }
    const auto Symbol = std::int32_t(FFirstLine.size());
    FFirstLine.push_back(std::int32_t(Line));
    FSlots[S] = {Hash, Symbol};
    return Symbol;
  }

  const TAllLines& FLines;
  TKeys FKeys;
  int FPartBits;
  std::vector<TSlot> FSlots;
  std::vector<std::int32_t> FFirstLine;  // of each symbol, as an index into FLines
};

}  // namespace

void InternLineLists(const QStringList* const* Lists, std::vector<std::int32_t>* const* Symbols, std::size_t Count,
                     const TDiffOptions& Options, std::int32_t& SymbolCount) {
  const TAllLines Lines(Lists, Count);
  // Each line's hash is written where its symbol goes, then replaced by it
  // (a signed and an unsigned view of the same numbers).
  std::uint32_t* Hashes[MaxInternedLists] = {};
  for (std::size_t K = 0; K < Count; ++K) {
    Symbols[K]->resize(Lines.ListSize(K));
    Hashes[K] = reinterpret_cast<std::uint32_t*>(Symbols[K]->data());
  }
  const bool ParallelHash = Lines.Size() >= std::size_t(ParallelLineThreshold);
  auto HashList = [&](std::size_t K) {
    if (K < Count) HashLines(Lines, Lines.ListStart(K), Lines.ListSize(K), Options, Hashes[K]);
  };
  RunInParallel(ParallelHash, [&] { HashList(0); }, [&] { for (std::size_t K = 1; K < Count; ++K) HashList(K); });

  // Large inputs are interned by four tables on four threads, each for the
  // lines whose hashes begin with its two bits; their symbols are numbered
  // one table after the other.
  const int PartBits = Lines.Size() >= std::size_t(ParallelLineThreshold) ? 2 : 0;
  const std::size_t Parts = std::size_t(1) << PartBits;
  auto PartOf = [&](std::uint32_t Hash) { return PartBits == 0 ? std::size_t(0) : std::size_t(Hash >> (32 - PartBits)); };
  std::vector<std::size_t> PartLines(Parts, 0);
  for (std::size_t K = 0; K < Count; ++K)
    for (std::size_t I = 0; I < Lines.ListSize(K); ++I) ++PartLines[PartOf(Hashes[K][I])];
  std::vector<std::vector<std::int32_t>> PartSymbols(Parts);  // of each part's lines, in line order
  std::vector<std::int32_t> PartSymbolCount(Parts, 0);
  auto InternPart = [&](std::size_t Part) {
    if (Part >= Parts) return;
    TSymbolTable Table(Lines, Options, PartLines[Part], PartBits);
    std::vector<std::int32_t>& PartOut = PartSymbols[Part];
    PartOut.resize(PartLines[Part]);
    std::uint32_t BatchHashes[Batch];
    std::size_t LineOf[Batch];
    std::size_t Pending = 0;
    std::size_t Done = 0;
    for (std::size_t K = 0; K < Count; ++K) {
      const std::size_t Start = Lines.ListStart(K);
      for (std::size_t I = 0; I < Lines.ListSize(K); ++I) {
        const std::uint32_t Hash = Hashes[K][I];
        if (PartOf(Hash) != Part) continue;
        BatchHashes[Pending] = Hash;
        LineOf[Pending] = Start + I;
        if (++Pending == Batch) {
          Table.InternBatch(BatchHashes, LineOf, Pending, PartOut.data() + Done);
          Done += Pending;
          Pending = 0;
        }
      }
    }
    Table.InternBatch(BatchHashes, LineOf, Pending, PartOut.data() + Done);
    PartSymbolCount[Part] = Table.SymbolCount();
  };
  const bool Parallel = PartBits > 0;
  RunInParallel(
      Parallel, [&] { RunInParallel(Parallel, [&] { InternPart(3); }, [&] { InternPart(2); }); },
      [&] { RunInParallel(Parallel, [&] { InternPart(1); }, [&] { InternPart(0); }); });

  std::vector<std::int32_t> Offset(Parts, 0);
  for (std::size_t Part = 1; Part < Parts; ++Part) Offset[Part] = Offset[Part - 1] + PartSymbolCount[Part - 1];
  std::vector<std::size_t> Next(Parts, 0);
  for (std::size_t K = 0; K < Count; ++K) {
    for (std::size_t I = 0; I < Lines.ListSize(K); ++I) {
      const std::size_t Part = PartOf(Hashes[K][I]);
      (*Symbols[K])[I] = Offset[Part] + PartSymbols[Part][Next[Part]++];
    }
  }
  SymbolCount = Offset[Parts - 1] + PartSymbolCount[Parts - 1];
}

TInternedLines InternLines(const QStringList& Left, const QStringList& Right, const TDiffOptions& Options) {
  TInternedLines Result;
  const QStringList* Lists[] = {&Left, &Right};
  std::vector<std::int32_t>* Symbols[] = {&Result.Left, &Result.Right};
  InternLineLists(Lists, Symbols, 2, Options, Result.SymbolCount);
  return Result;
}
