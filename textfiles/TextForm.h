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
