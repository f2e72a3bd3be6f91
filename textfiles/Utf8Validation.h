#pragma once
// Strict UTF-8 well-formedness check (the Unicode standard's definition).

#include <QtGlobal>

// True when every byte is below 0x80 (also for no bytes).
bool IsAscii(const char* Bytes, qsizetype Count);

// Offset of the first byte that does not start a well-formed UTF-8 sequence
// (stray or missing continuation bytes, overlong forms, encoded surrogates,
// values above U+10FFFF, a sequence cut off by the end), or -1 when all
// Count bytes are well-formed.
qsizetype FindInvalidUtf8(const char* Bytes, qsizetype Count);
