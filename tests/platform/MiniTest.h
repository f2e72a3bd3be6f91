#pragma once
// A minimal self-contained test runner: GoogleTest is not available for the
// Windows cross build, so the platform tests use these few macros on both
// systems. main() runs every TEST_CASE, prints "N passed, N failed" and
// returns non-zero when one failed.

#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace minitest {

struct TestCase {
  const char* Name;
  std::function<void()> Body;
};

std::vector<TestCase>& Registry();

struct Registrar {
  Registrar(const char* Name, std::function<void()> Body) { Registry().push_back({Name, std::move(Body)}); }
};

// Records one failed check of the running test case.
void Fail(const char* File, int Line, const std::string& Message);

// Marks the running test case as skipped, with the reason.
void Skip(const std::string& Reason);

// Printable forms for failure messages.
std::string Show(const std::u16string& Text);
std::string Show(const std::string& Text);
inline std::string Show(std::u16string_view Text) { return Show(std::u16string(Text)); }
inline std::string Show(const char16_t* Text) { return Show(std::u16string(Text)); }
inline std::string Show(const char* Text) { return Show(std::string(Text)); }
inline std::string Show(bool Value) { return Value ? "true" : "false"; }
template <typename T>
std::string Show(const T& Value) {
  std::ostringstream out;
  if constexpr (std::is_enum_v<T>)
    out << static_cast<long long>(Value);
  else
    out << Value;
  return out.str();
}

}  // namespace minitest

#define MINITEST_CAT2(a, b) a##b
#define MINITEST_CAT(a, b) MINITEST_CAT2(a, b)

#define TEST_CASE(Name)                                                                 \
  static void Name();                                                                   \
  static ::minitest::Registrar MINITEST_CAT(Name, _registrar)(#Name, Name);             \
  static void Name()

#define CHECK(Condition)                                                                \
  do {                                                                                  \
    if (!(Condition)) ::minitest::Fail(__FILE__, __LINE__, "CHECK(" #Condition ")");    \
  } while (0)

#define CHECK_EQ(Actual, Expected)                                                      \
  do {                                                                                  \
    const auto& minitest_actual = (Actual);                                             \
    const auto& minitest_expected = (Expected);                                         \
    if (!(minitest_actual == minitest_expected))                                        \
      ::minitest::Fail(__FILE__, __LINE__,                                              \
                       "CHECK_EQ(" #Actual ", " #Expected "): got " +                   \
                           ::minitest::Show(minitest_actual) + ", expected " +          \
                           ::minitest::Show(minitest_expected));                        \
  } while (0)

// Ends the test case at once when the check fails (later steps need it).
#define REQUIRE(Condition)                                                              \
  do {                                                                                  \
    if (!(Condition)) {                                                                 \
      ::minitest::Fail(__FILE__, __LINE__, "REQUIRE(" #Condition ")");                  \
      return;                                                                           \
    }                                                                                   \
  } while (0)

#define SKIP(Reason)                                                                    \
  do {                                                                                  \
    ::minitest::Skip(Reason);                                                           \
    return;                                                                             \
  } while (0)
