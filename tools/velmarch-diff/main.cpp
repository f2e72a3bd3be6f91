// velmarch-diff: aligns two text files as the program does and prints one
// line per result row, fields separated by TAB:
// LeftIndex RightIndex Kind LeftChangeStart LeftChangeLen RightChangeStart RightChangeLen

#include "CommandError.h"
#include "DiffEngine.h"
#include "TextEncoding.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

namespace {

constexpr const char* Usage =
    "usage: velmarch-diff [--ignore-case] [--ignore-all-space] [--ignore-space-amount]\n"
    "                     [--ignore-leading-space] [--ignore-trailing-space] [--ignore-blank-lines]\n"
    "                     [--] LEFT RIGHT";

int Fail(const std::string& Message) {
  std::fprintf(stderr, "velmarch-diff: %s\n", Message.c_str());
  return 2;
}

QStringList Load(const QString& FileName) {
  QStringList Lines;
  TTextEncoding Encoding;
  bool HasBOM = false;
  QString EncName;
  LoadTextFile(FileName, Lines, Encoding, HasBOM, EncName);
  return Lines;
}

void AppendNumber(std::string& Out, std::int32_t Value, char Separator) {
  char Buffer[16];
  const auto End = std::to_chars(Buffer, Buffer + sizeof Buffer, Value).ptr;
  Out.append(Buffer, End);
  Out.push_back(Separator);
}

}  // namespace

int main(int argc, char** argv) {
  TDiffOptions Options;
  QStringList Files;
  bool OptionsEnded = false;
  for (int I = 1; I < argc; ++I) {
    const char* Arg = argv[I];
    if (!OptionsEnded && Arg[0] == '-' && Arg[1] != '\0') {
      if (std::strcmp(Arg, "--") == 0) OptionsEnded = true;
      else if (std::strcmp(Arg, "--ignore-case") == 0) Options.IgnoreCase = true;
      else if (std::strcmp(Arg, "--ignore-all-space") == 0) Options.IgnoreAllWhiteSpace = true;
      else if (std::strcmp(Arg, "--ignore-space-amount") == 0) Options.IgnoreWsAmount = true;
      else if (std::strcmp(Arg, "--ignore-leading-space") == 0) Options.IgnoreLeadingWhiteSpace = true;
      else if (std::strcmp(Arg, "--ignore-trailing-space") == 0) Options.IgnoreTrailingWhiteSpace = true;
      else if (std::strcmp(Arg, "--ignore-blank-lines") == 0) Options.IgnoreBlankLines = true;
      else return Fail(std::string("unknown option ") + Arg + "\n" + Usage);
    } else {
      Files << QString::fromLocal8Bit(Arg);
    }
  }
  if (Files.size() != 2) return Fail(std::string("expected two files, got ") + std::to_string(Files.size()) + "\n" + Usage);

  try {
    const QStringList Left = Load(Files[0]);
    const QStringList Right = Load(Files[1]);
    const TDiffItems Items = ComputeDiff(Left, Right, Options);

    std::string Out;
    Out.reserve(Items.size() * 24);
    for (const TDiffItem& Item : Items) {
      AppendNumber(Out, Item.LeftIndex, '\t');
      AppendNumber(Out, Item.RightIndex, '\t');
      AppendNumber(Out, std::int32_t(Item.Kind), '\t');
      AppendNumber(Out, Item.LeftChangeStart, '\t');
      AppendNumber(Out, Item.LeftChangeLen, '\t');
      AppendNumber(Out, Item.RightChangeStart, '\t');
      AppendNumber(Out, Item.RightChangeLen, '\n');
    }
    if (std::fwrite(Out.data(), 1, Out.size(), stdout) != Out.size() || std::fflush(stdout) != 0)
      return Fail("cannot write the output");
  } catch (const ECommandError& Error) {
    return Fail(Error.Message().toLocal8Bit().toStdString());
  } catch (const std::exception& Error) {
    return Fail(Error.what());
  }
  return 0;
}
