#pragma once
// The result types of the line alignment and the options it compares under.

#include <cstdint>
#include <vector>

// Lines [Start, Start + Count) of one list.
struct TLineRange {
  std::int32_t Start = 0;
  std::int32_t Count = 0;
  std::int32_t End() const { return Start + Count; }
  friend bool operator==(const TLineRange&, const TLineRange&) = default;
};

// One stretch where the two lists differ: Left's lines became Right's. A
// side's range may be empty (an insertion or a deletion); its Start is then
// the line before which the other side's lines stand. Between two hunks the
// lists are equal line for line under the options.
struct TDiffHunk {
  TLineRange Left;
  TLineRange Right;
  friend bool operator==(const TDiffHunk&, const TDiffHunk&) = default;
};

// The hunks of a comparison in ascending order on both sides.
using TDiffHunks = std::vector<TDiffHunk>;

struct TDiffOptions {
  bool IgnoreCase = false;
  bool IgnoreAllWhiteSpace = false;
  bool IgnoreWsAmount = false;
  bool IgnoreLeadingWhiteSpace = false;
  bool IgnoreTrailingWhiteSpace = false;
  bool IgnoreBlankLines = false;

  friend bool operator==(const TDiffOptions&, const TDiffOptions&) = default;
};
