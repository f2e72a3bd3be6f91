#include "MiniTest.h"

#include <cstdio>
#include <exception>

namespace minitest {

namespace {

int gFailures = 0;
std::string gSkipReason;

}  // namespace

std::vector<TestCase>& Registry() {
  static std::vector<TestCase> cases;
  return cases;
}

void Fail(const char* File, int Line, const std::string& Message) {
  ++gFailures;
  std::printf("    %s:%d: %s\n", File, Line, Message.c_str());
}

void Skip(const std::string& Reason) { gSkipReason = Reason; }

std::string Show(const std::string& Text) {
  std::string out = "\"";
  for (unsigned char c : Text) {
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      out.push_back(char(c));
    } else {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
      out += buffer;
    }
  }
  return out + "\"";
}

std::string Show(const std::u16string& Text) {
  std::string out = "u\"";
  for (char16_t c : Text) {
    if (c >= 0x20 && c < 0x7F && c != u'"' && c != u'\\') {
      out.push_back(char(c));
    } else {
      char buffer[12];
      std::snprintf(buffer, sizeof buffer, "\\u%04X", unsigned(c));
      out += buffer;
    }
  }
  return out + "\"";
}

}  // namespace minitest

// Runs every test case, or those whose name contains the first argument.
int main(int argc, char** argv) {
  const std::string filter = argc > 1 ? argv[1] : "";
  int passed = 0, failed = 0, skipped = 0;
  for (const auto& test : minitest::Registry()) {
    if (!filter.empty() && std::string(test.Name).find(filter) == std::string::npos) continue;
    std::printf("[ RUN  ] %s\n", test.Name);
    std::fflush(stdout);
    const int before = minitest::gFailures;
    minitest::gSkipReason.clear();
    try {
      test.Body();
    } catch (const std::exception& error) {
      minitest::Fail(__FILE__, __LINE__, std::string("exception: ") + error.what());
    } catch (...) {
      minitest::Fail(__FILE__, __LINE__, "unknown exception");
    }
    if (minitest::gFailures != before) {
      ++failed;
      std::printf("[ FAIL ] %s\n", test.Name);
    } else if (!minitest::gSkipReason.empty()) {
      ++skipped;
      std::printf("[ SKIP ] %s: %s\n", test.Name, minitest::gSkipReason.c_str());
    } else {
      ++passed;
      std::printf("[  OK  ] %s\n", test.Name);
    }
    std::fflush(stdout);
  }
  std::printf("%d passed, %d failed", passed, failed);
  if (skipped) std::printf(", %d skipped", skipped);
  std::printf("\n");
  return failed == 0 && passed > 0 ? 0 : 1;
}
