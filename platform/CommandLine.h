#pragma once
// The program's own command line and its console.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The arguments as the user typed them, program name first, in UTF-16 when
// the system keeps them so (Windows: GetCommandLineW split by
// CommandLineToArgvW; the C library's char** holds them in the ANSI code
// page, which loses every character it lacks). Empty where char** is the
// system's own form (elsewhere): the caller decodes argv itself.
std::vector<std::u16string> WideCommandLineArguments();

enum class StandardStream { Output, Error };

// Writes UTF-8 text to standard output or standard error. To a Windows
// console it goes as characters (WriteConsoleW, whatever the console's code
// page) with every line ending in CR LF; anywhere else as the bytes given.
// False when the write failed.
bool WriteStandardText(StandardStream Stream, std::string_view Utf8);

// A program built for the window subsystem has no console of its own; this
// attaches it to the console of the program that started it (cmd,
// PowerShell), when there is one and the stream is not redirected, so that
// what it writes next reaches the user. Nothing to do elsewhere.
void AttachParentConsole();

}  // namespace platform
