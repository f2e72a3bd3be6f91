// The ANSI code page on the system the tests run on: every byte decodes and
// decoded text encodes back to the same bytes.
#include "AnsiCodePage.h"

#include "MiniTest.h"
#include "TestFiles.h"

#include <string>

using platform::AnsiDecode;
using platform::AnsiEncode;

namespace {

std::string AllBytes() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes.push_back(char(b));
  return bytes;
}

}  // namespace

TEST_CASE(AnsiCodePage_EveryByteDecodesAndEncodesBack) {
  if (!testfiles::AnsiCodePageIsSingleByte()) SKIP("the ANSI code page has more than one byte per character");
  const std::string bytes = AllBytes();
  const std::u16string text = AnsiDecode(bytes);
  REQUIRE(text.size() == 256);
  CHECK(text.find(u'\uFFFD') == std::u16string::npos);
  CHECK(AnsiEncode(text) == bytes);
  for (int b = 0; b < 256; ++b) {
    const std::string one(1, char(b));
    const std::u16string decoded = AnsiDecode(one);
    CHECK_EQ(decoded.size(), std::size_t(1));
    if (AnsiEncode(decoded) != one) CHECK_EQ(AnsiEncode(decoded), one);
  }
}

TEST_CASE(AnsiCodePage_Windows1252Characters) {
  if (testfiles::AnsiCodePageNumber() != 1252) SKIP("the ANSI code page is not Windows-1252");
  // Bytes that differ from Latin-1, the undefined ones that keep their value,
  // and plain ASCII and Latin-1 letters.
  const struct {
    unsigned char Byte;
    char16_t Character;
  } cases[] = {{0x41, u'A'},     {0x80, u'\u20AC'}, {0x81, u'\u0081'}, {0x8D, u'\u008D'}, {0x8F, u'\u008F'},
               {0x90, u'\u0090'}, {0x9D, u'\u009D'}, {0x9F, u'\u0178'}, {0xA0, u'\u00A0'}, {0xE9, u'\u00E9'},
               {0xFF, u'\u00FF'}};
  for (const auto& c : cases) {
    const std::string byte(1, char(c.Byte));
    CHECK_EQ(AnsiDecode(byte), std::u16string(1, c.Character));
    CHECK_EQ(AnsiEncode(std::u16string(1, c.Character)), byte);
  }
}

TEST_CASE(AnsiCodePage_MissingCharactersAndEmptyText) {
  CHECK_EQ(AnsiDecode(""), std::u16string());
  CHECK_EQ(AnsiEncode(u""), std::string());
  // CJK and a character from the Private Use Area have no byte here.
  if (testfiles::AnsiCodePageNumber() == 1252) {
    CHECK_EQ(AnsiEncode(u"a\u4E00b"), std::string("a?b"));
    CHECK_EQ(AnsiEncode(u"\uE000"), std::string("?"));
  }
  // Embedded NUL characters travel both ways.
  CHECK_EQ(AnsiDecode(std::string("a\0b", 3)), std::u16string(u"a\0b", 3));
  CHECK_EQ(AnsiEncode(std::u16string(u"a\0b", 3)), std::string("a\0b", 3));
}
