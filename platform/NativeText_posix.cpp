#include "NativeText_posix.h"

#include <cstdlib>
#include <cstring>

namespace platform::detail {

namespace {

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(char(c));
  } else if (c < 0x800) {
    out.push_back(char(0xC0 | (c >> 6)));
    out.push_back(char(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(char(0xE0 | (c >> 12)));
    out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(char(0x80 | (c & 0x3F)));
  } else {
    out.push_back(char(0xF0 | (c >> 18)));
    out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(char(0x80 | (c & 0x3F)));
  }
}

void AppendUtf16(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out.push_back(char16_t(c));
  } else {
    c -= 0x10000;
    out.push_back(char16_t(0xD800 + (c >> 10)));
    out.push_back(char16_t(0xDC00 + (c & 0x3FF)));
  }
}

// The GNU strerror_r returns the text; the POSIX one fills the buffer.
[[maybe_unused]] const char* StrerrorText(const char* Result, const char*) { return Result; }
[[maybe_unused]] const char* StrerrorText(int, const char* Buffer) { return Buffer; }

}  // namespace

std::string ToUtf8(std::u16string_view Text) {
  std::string out;
  out.reserve(Text.size());
  for (std::size_t i = 0; i < Text.size(); ++i) {
    char32_t c = Text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < Text.size() && Text[i + 1] >= 0xDC00 && Text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (Text[++i] - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    AppendUtf8(out, c);
  }
  return out;
}

std::u16string FromUtf8(std::string_view Bytes, bool* Valid) {
  std::u16string out;
  out.reserve(Bytes.size());
  bool valid = true;
  std::size_t i = 0;
  while (i < Bytes.size()) {
    const unsigned char b = Bytes[i];
    int extra = 0;
    char32_t c = 0, min = 0;
    if (b < 0x80) { out.push_back(b); ++i; continue; }
    if ((b & 0xE0) == 0xC0) { extra = 1; c = b & 0x1F; min = 0x80; }
    else if ((b & 0xF0) == 0xE0) { extra = 2; c = b & 0x0F; min = 0x800; }
    else if ((b & 0xF8) == 0xF0) { extra = 3; c = b & 0x07; min = 0x10000; }
    else { valid = false; out.push_back(0xFFFD); ++i; continue; }
    bool ok = i + extra < Bytes.size();
    for (int k = 1; ok && k <= extra; ++k) {
      const unsigned char next = Bytes[i + k];
      if ((next & 0xC0) != 0x80) ok = false;
      else c = (c << 6) | (next & 0x3F);
    }
    if (!ok || c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      valid = false;
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    AppendUtf16(out, c);
    i += extra + 1;
  }
  if (Valid) *Valid = valid;
  return out;
}

std::u16string FileNameFromBytes(std::string_view Bytes) {
  std::u16string out;
  out.reserve(Bytes.size());
  std::size_t i = 0;
  while (i < Bytes.size()) {
    const unsigned char b = Bytes[i];
    if (b < 0x80) {
      out.push_back(b);
      ++i;
      continue;
    }
    int extra = 0;
    char32_t c = 0, min = 0;
    if ((b & 0xE0) == 0xC0) { extra = 1; c = b & 0x1F; min = 0x80; }
    else if ((b & 0xF0) == 0xE0) { extra = 2; c = b & 0x0F; min = 0x800; }
    else if ((b & 0xF8) == 0xF0) { extra = 3; c = b & 0x07; min = 0x10000; }
    bool ok = extra > 0 && i + std::size_t(extra) < Bytes.size();
    for (int k = 1; ok && k <= extra; ++k) {
      const unsigned char next = Bytes[i + k];
      if ((next & 0xC0) != 0x80) ok = false;
      else c = (c << 6) | (next & 0x3F);
    }
    if (!ok || c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      out.push_back(char16_t(0xDC00 + b));  // kept as it is
      ++i;
      continue;
    }
    AppendUtf16(out, c);
    i += std::size_t(extra) + 1;
  }
  return out;
}

std::string FileNameToBytes(std::u16string_view Name) {
  std::string out;
  out.reserve(Name.size());
  std::size_t start = 0;
  for (std::size_t i = 0; i <= Name.size(); ++i) {
    const bool kept = i < Name.size() && Name[i] >= 0xDC80 && Name[i] <= 0xDCFF &&
                      (i == 0 || Name[i - 1] < 0xD800 || Name[i - 1] > 0xDBFF);
    if (i < Name.size() && !kept) continue;
    out += ToUtf8(Name.substr(start, i - start));
    if (kept) out.push_back(char(Name[i] - 0xDC00));
    start = i + 1;
  }
  return out;
}

std::u16string ErrnoText(int Error) {
  char buffer[256] = {};
  return FromUtf8(StrerrorText(strerror_r(Error, buffer, sizeof buffer), buffer));
}

std::string EnvironmentValue(const char* Name) {
  const char* value = std::getenv(Name);
  return value ? std::string(value) : std::string();
}

}  // namespace platform::detail
