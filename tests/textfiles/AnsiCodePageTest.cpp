// The ANSI code page (Windows-1252 here): the portable half, or the system's
// on Windows, which writes a similar character where it has one.
#include "AnsiCodePage.h"
#include "TestOs.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(AnsiCodePage, EveryByteDecodesAndEncodesBackToItself) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(char(b));
  const std::u16string text = platform::AnsiDecode(all);
  ASSERT_EQ(text.size(), all.size());
  for (char16_t c : text) EXPECT_NE(c, u'\uFFFD');
  EXPECT_EQ(platform::AnsiEncode(text), all);
}

TEST(AnsiCodePage, DecodesWindows1252) {
  struct Case {
    unsigned char Byte;
    char16_t Expected;
  };
  const Case cases[] = {
      {0x00, 0x0000}, {0x41, 0x0041}, {0x7F, 0x007F}, {0x80, 0x20AC}, {0x81, 0x0081}, {0x82, 0x201A},
      {0x8A, 0x0160}, {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x93, 0x201C}, {0x99, 0x2122},
      {0x9D, 0x009D}, {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF},
  };
  for (const Case& c : cases) {
    const std::u16string text = platform::AnsiDecode(std::string(1, char(c.Byte)));
    ASSERT_EQ(text.size(), 1u);
    EXPECT_EQ(text[0], c.Expected) << "byte " << int(c.Byte);
  }
}

TEST(AnsiCodePage, CharactersOutsideTheCodePageEncodeAsQuestionMark) {
  struct Case {
    std::u16string Text;
    std::string Expected;
  };
  const bool BestFit = testos::AnsiBestFit();
  const Case cases[] = {
      {u"caf\u00E9 \u20AC5", "caf\xE9 \x80" "5"},
      {u"\u0100", BestFit ? "A" : "?"},  // Latin Extended-A, not in the code page; best fit drops the macron
      {u"a\u4E2Db", "a?b"},            // CJK
      {u"\U0001F600", BestFit ? "??" : "?"},  // a surrogate pair: one character, two marks on Windows
      {u"x\xD800y", "x?y"},            // a lone surrogate
      {u"\u2122\u0178\u02DC", "\x99\x9F\x98"},
      {u"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::AnsiEncode(c.Text), c.Expected);
}

}  // namespace
