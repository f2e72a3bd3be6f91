// The UTF-8 shape test used for detection and the strict check used for decoding.
#include "TextEncoding.h"
#include "Utf8Validation.h"

#include <gtest/gtest.h>

#include <QByteArray>

namespace {

// A QByteArray made from a plain literal ends at the first NUL, so a case with NUL bytes must pass
// its length, as the one with 4 bytes does.
struct ShapeCase {
  const char* Name;
  QByteArray Bytes;
  bool Expected;
};

// True needs at least one complete multi-byte sequence and no broken one. Empty input and pure
// ASCII therefore give false: they hold nothing that tells UTF-8 from an ANSI text.
TEST(IsValidUtf8, ChecksOnlyTheShapeOfSequences) {
  const ShapeCase cases[] = {
      {"empty", "", false},
      {"pure ASCII", "plain text\r\n", false},
      {"two-byte", "caf\xC3\xA9", true},
      {"three-byte", "\xE2\x82\xAC", true},
      {"four-byte", "\xF0\x9F\x98\x80", true},
      {"ASCII around a sequence", "a\xC3\xA9z", true},
      {"NUL bytes are ASCII", QByteArray("\0\xC3\xA9\0", 4), true},
      {"lone lead byte", "caf\xE9", false},
      {"lead followed by ASCII", "\xC3" "A", false},
      {"cut two-byte at end", "ok \xC3", false},
      {"cut three-byte at end", "\xE2\x82", false},
      {"cut four-byte at end", "\xF0\x9F\x98", false},
      {"lone continuation", "\x80", false},
      {"stray continuation after sequence", "\xC3\xA9\xA9", false},
      {"F8 lead", "\xF8\x80\x80\x80\x80", false},
      {"FF byte", "\xC3\xA9\xFF", false},
      // Shape only: these are accepted here and refused by the strict check.
      {"overlong C0 AF", "\xC0\xAF", true},
      {"overlong C1 BF", "\xC1\xBF", true},
      {"encoded surrogate", "\xED\xA0\x80", true},
      {"above U+10FFFF", "\xF4\x90\x80\x80", true},
      {"F5 lead", "\xF5\x80\x80\x80", true},
      {"F7 lead", "\xF7\xBF\xBF\xBF", true},
  };
  for (const ShapeCase& c : cases)
    EXPECT_EQ(IsValidUtf8(c.Bytes.constData(), c.Bytes.size()), c.Expected) << c.Name;
}

TEST(IsValidUtf8, StopsAtCount) {
  const QByteArray bytes = "ab\xC3\xA9";
  EXPECT_TRUE(IsValidUtf8(bytes.constData(), 4));
  EXPECT_FALSE(IsValidUtf8(bytes.constData(), 3));  // the sequence is cut by Count
  // False for another reason than the line above: "ab" is whole, but it has no multi-byte
  // sequence.
  EXPECT_FALSE(IsValidUtf8(bytes.constData(), 2));
}

struct StrictCase {
  const char* Name;
  QByteArray Bytes;
  // The offset names the first byte of the bad sequence, not the byte where the check failed: E2
  // 82 followed by "A" gives 0, not 2.
  qsizetype ExpectedOffset;  // -1: well-formed
};

// Unlike the shape test, this check accepts empty input and pure ASCII. The cases sit on both
// sides of each limit: E0 A0 80 is the lowest three-byte form and E0 9F BF is overlong, ED 9F BF
// is the last code point before the surrogates and ED A0 80 the first surrogate.
TEST(FindInvalidUtf8, AcceptsExactlyWellFormedUtf8) {
  // Offsets count from the start of the input, past everything already accepted: in the last case
  // 16 ASCII bytes and the two bytes C3 A9 precede C0 AF, which gives 18. The long ASCII runs make
  // sure that the position is still exact after many bytes.
  const StrictCase cases[] = {
      {"empty", "", -1},
      {"long ASCII", "0123456789abcdefghijklmnopqrstuvwxyz", -1},
      {"NUL bytes", QByteArray("a\0b\0c\0d\0e\0f\0", 12), -1},
      {"U+0080", "\xC2\x80", -1},
      {"U+07FF", "\xDF\xBF", -1},
      {"U+0800", "\xE0\xA0\x80", -1},
      {"U+D7FF", "\xED\x9F\xBF", -1},
      {"U+E000", "\xEE\x80\x80", -1},
      {"U+FFFF", "\xEF\xBF\xBF", -1},
      {"U+10000", "\xF0\x90\x80\x80", -1},
      {"U+10FFFF", "\xF4\x8F\xBF\xBF", -1},
      {"mixed", "caf\xC3\xA9 costs 5\xE2\x82\xAC, smile \xF0\x9F\x98\x80 done", -1},
      {"overlong C0 AF", "\xC0\xAF", 0},
      {"overlong C1 BF", "\xC1\xBF", 0},
      {"overlong three-byte", "\xE0\x9F\xBF", 0},
      {"overlong four-byte", "\xF0\x8F\xBF\xBF", 0},
      {"surrogate ED A0 80", "\xED\xA0\x80", 0},
      {"surrogate ED BF BF", "\xED\xBF\xBF", 0},
      {"above U+10FFFF", "\xF4\x90\x80\x80", 0},
      {"F5 lead", "\xF5\x80\x80\x80", 0},
      {"FF byte", "\xFF", 0},
      {"lone continuation", "abc\x80", 3},
      {"stray continuation", "\xC3\xA9\xA9", 2},
      {"lone lead", "ab\xE9" "cd", 2},
      {"bad second continuation", "\xE2\x82" "A", 0},
      {"bad third continuation", "\xF0\x9F\x98" "A", 0},
      {"cut at end after ASCII run", "abcdefghij\xC3", 10},
      {"cut three-byte after word", "aaaaaaaa\xE2\x82", 8},
      {"error after a long valid run", "0123456789abcdef\xC3\xA9\xC0\xAF", 18},
  };
  for (const StrictCase& c : cases)
    EXPECT_EQ(FindInvalidUtf8(c.Bytes.constData(), c.Bytes.size()), c.ExpectedOffset) << c.Name;
}

}  // namespace
