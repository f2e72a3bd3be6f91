// The per-user string value the interface language is remembered in.
#include "UserStringValue.h"

#include "MiniTest.h"
#include "TestFiles.h"

using platform::ReadUserStringValue;
using platform::UserValueRead;
using platform::WriteUserStringValue;

TEST_CASE(UserStringValue_AbsentWrittenReadBackOtherTypeIgnored) {
  // Takes away a value the user may really have, so the first read finds nothing even where the
  // program has been used.
  testfiles::UserValueSandbox sandbox(u"Velmarch", u"CurrentLanguage");
  std::u16string value = u"unchanged";

  CHECK_EQ(ReadUserStringValue(u"Velmarch", u"CurrentLanguage", value), UserValueRead::Absent);
  CHECK_EQ(value, u"unchanged");

  // An empty string must come back as Found, not as Absent. The last text has Greek letters and an
  // emoji that takes two UTF-16 units, so a conversion that loses characters shows.
  for (const std::u16string written : {u"de", u"", u"\u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC \U0001F600"}) {
    REQUIRE(WriteUserStringValue(u"Velmarch", u"CurrentLanguage", written));
    // Reset before each read, so a read that reports Found without filling the value fails the
    // next check.
    value = u"unchanged";
    CHECK_EQ(ReadUserStringValue(u"Velmarch", u"CurrentLanguage", value), UserValueRead::Found);
    CHECK_EQ(value, written);
  }

  // A value of another type is reported and left alone; the caller keeps its default.
  REQUIRE(sandbox.StoreNonString());
  value = u"default";
  CHECK_EQ(ReadUserStringValue(u"Velmarch", u"CurrentLanguage", value), UserValueRead::NotAString);
  CHECK_EQ(value, u"default");

  // Writing the string again replaces it.
  REQUIRE(WriteUserStringValue(u"Velmarch", u"CurrentLanguage", u"fr"));
  CHECK_EQ(ReadUserStringValue(u"Velmarch", u"CurrentLanguage", value), UserValueRead::Found);
  CHECK_EQ(value, u"fr");
}

TEST_CASE(UserStringValue_OtherNamesAndTitlesAreSeparate) {
  testfiles::UserValueSandbox sandbox(u"Velmarch", u"CurrentLanguage");
  // Both sandboxes stand before the first write, so each records the user's state and not the
  // test's.
  testfiles::UserValueSandbox other(u"Velmarch", u"OtherValue");
  REQUIRE(WriteUserStringValue(u"Velmarch", u"CurrentLanguage", u"nl"));
  std::u16string value;
  CHECK_EQ(ReadUserStringValue(u"Velmarch", u"OtherValue", value), UserValueRead::Absent);
  // No sandbox covers this title, so it must be one that nothing stores under.
  CHECK_EQ(ReadUserStringValue(u"VelmarchNoSuchTitle", u"CurrentLanguage", value), UserValueRead::Absent);
}
