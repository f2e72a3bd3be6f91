#pragma once
// The form of one side's file: everything besides its lines that writing the
// side back needs to give the same bytes. The reader fills it in, a save and
// a patch write by it; a side with no file read has the default form (ANSI,
// no mark, the system's line ends).

#include "LineEndStyle.h"
#include "TextEncoding.h"

struct TTextForm {
  TTextEncoding Encoding = TTextEncoding::Ansi;
  bool HasBOM = false;  // the file starts with a byte-order mark
  TLineEndStyle LineEnds;

  friend bool operator==(const TTextForm&, const TTextForm&) = default;
};

// What sets apart two files whose lines are the same: their line ends, their
// byte-order marks, or nothing. BytesDiffer tells whether the files' bytes
// differ; in one encoding with the same mark that can only be line ends (of
// mixed files, whose forms keep only the most common kind).
enum class TFormDifference { None, LineEnds, ByteOrderMark };

inline TFormDifference FormDifference(const TTextForm& Left, const TTextForm& Right, bool BytesDiffer) {
  if (Left.LineEnds != Right.LineEnds) return TFormDifference::LineEnds;
  if (Left.HasBOM != Right.HasBOM) return TFormDifference::ByteOrderMark;
  if (BytesDiffer && Left.Encoding == Right.Encoding) return TFormDifference::LineEnds;
  return TFormDifference::None;
}
