#include "CommandLine.h"

#include "WideText_win.h"

#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>

namespace platform {

std::vector<std::u16string> WideCommandLineArguments() {
  int Count = 0;
  wchar_t** Arguments = CommandLineToArgvW(GetCommandLineW(), &Count);
  std::vector<std::u16string> Result;
  if (!Arguments) return Result;
  for (int I = 0; I < Count; ++I) Result.push_back(detail::FromWide(Arguments[I], wcslen(Arguments[I])));
  LocalFree(Arguments);
  return Result;
}

namespace {

HANDLE HandleOf(StandardStream Stream) {
  return GetStdHandle(Stream == StandardStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

bool IsConsole(HANDLE Handle) {
  DWORD Mode = 0;
  return Handle != nullptr && Handle != INVALID_HANDLE_VALUE && GetConsoleMode(Handle, &Mode) != 0;
}

// UTF-8 as UTF-16 with every LF (after no CR) made CR LF; ill-formed bytes
// become U+FFFD.
std::wstring ConsoleText(std::string_view Utf8) {
  std::wstring Wide;
  if (!Utf8.empty()) {
    const int Length = MultiByteToWideChar(CP_UTF8, 0, Utf8.data(), int(Utf8.size()), nullptr, 0);
    Wide.resize(std::size_t(Length));
    MultiByteToWideChar(CP_UTF8, 0, Utf8.data(), int(Utf8.size()), Wide.data(), Length);
  }
  std::wstring Lines;
  Lines.reserve(Wide.size() + Wide.size() / 16);
  for (std::size_t I = 0; I < Wide.size(); ++I) {
    if (Wide[I] == L'\n' && (I == 0 || Wide[I - 1] != L'\r')) Lines.push_back(L'\r');
    Lines.push_back(Wide[I]);
  }
  return Lines;
}

}  // namespace

bool WriteStandardText(StandardStream Stream, std::string_view Utf8) {
  std::FILE* File = Stream == StandardStream::Output ? stdout : stderr;
  const HANDLE Handle = HandleOf(Stream);
  if (!IsConsole(Handle)) return std::fwrite(Utf8.data(), 1, Utf8.size(), File) == Utf8.size() && std::fflush(File) == 0;
  // What the C library holds goes first, so that the order stays.
  std::fflush(File);
  const std::wstring Text = ConsoleText(Utf8);
  std::size_t Done = 0;
  while (Done < Text.size()) {
    // WriteConsoleW takes a limited amount at once.
    const DWORD Part = DWORD(std::min<std::size_t>(Text.size() - Done, 8192));
    DWORD Written = 0;
    if (!WriteConsoleW(Handle, Text.data() + Done, Part, &Written, nullptr) || Written == 0) return false;
    Done += Written;
  }
  return true;
}

void AttachParentConsole() {
  // A stream already redirected to a file or pipe keeps going there.
  const bool OutputFree = HandleOf(StandardStream::Output) == nullptr;
  const bool ErrorFree = HandleOf(StandardStream::Error) == nullptr;
  if (!OutputFree && !ErrorFree) return;
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
  if (OutputFree && std::freopen("CONOUT$", "w", stdout))
    SetStdHandle(STD_OUTPUT_HANDLE, CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE, nullptr,
                                                OPEN_EXISTING, 0, nullptr));
  if (ErrorFree && std::freopen("CONOUT$", "w", stderr))
    SetStdHandle(STD_ERROR_HANDLE, CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE, nullptr,
                                               OPEN_EXISTING, 0, nullptr));
}

}  // namespace platform
