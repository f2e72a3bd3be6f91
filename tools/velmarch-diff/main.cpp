// velmarch-diff: aligns two text files as the program does and prints one
// line per result row (with --changes only the rows that are not equal),
// fields separated by TAB:
// LeftIndex RightIndex Kind LeftChangeStart LeftChangeLen RightChangeStart RightChangeLen
// With -u (or --unified=N) it prints the comparison as a unified diff with 3
// (or N) lines of context instead.
// Exit status as diff's: 0 when the files compare equal under the options,
// 1 when they differ (also when only their line ends or byte-order marks do,
// which the rows do not show), 2 on trouble. With -u, 1 exactly when a hunk
// is printed.

#include "AppInfo.h"
#include "CommandError.h"
#include "DiffEngine.h"
#include "FileIdentity.h"
#include "FileWriting.h"
#include "RunInParallel.h"
#include "PatchExport.h"
#include "StandardOutput.h"
#include "TextEncoding.h"
#include "TextForm.h"

#include <QFileInfo>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#ifdef VELMARCH_HAVE_MALLOPT
#include <malloc.h>
#endif

namespace {

constexpr const char* Usage =
    "usage: velmarch-diff [--ignore-case] [--ignore-all-space] [--ignore-space-amount]\n"
    "                     [--ignore-leading-space] [--ignore-trailing-space] [--ignore-blank-lines]\n"
    "                     [--changes | -u | --unified[=N]] [--] LEFT RIGHT\n"
    "       velmarch-diff --help | --version";

int Fail(const std::string& Message) {
  std::fprintf(stderr, "velmarch-diff: %s\n", Message.c_str());
  return 2;
}

// Files of this many bytes together are read on two threads.
constexpr qint64 ParallelLoadBytes = qint64(8) << 20;

// A file as one side of a patch: its lines, encoding, line ends and time.
TPatchSide Load(const QString& FileName) {
  TPatchSide Side;
  Side.Path = FileName;
  QString EncName;
  LoadTextFile(FileName, Side.Lines, Side.Form, EncName);
  return Side;
}

void AddPatchDetails(TPatchSide& Side) { Side.Modified = QFileInfo(Side.Path).lastModified(); }

// N of --unified=N: a whole number from 0 up; -1 when it is not one.
int ParseContext(const char* Text) {
  int Value = -1;
  const char* End = Text + std::strlen(Text);
  const auto Result = std::from_chars(Text, End, Value);
  return Result.ec == std::errc() && Result.ptr == End && *Text != '\0' && Value >= 0 ? Value : -1;
}

// Rows written to stdout in blocks of about 64 KiB.
class TOutput {
 public:
  TOutput() { FBuffer.reserve(BlockSize + 128); }

  void Row(const TDiffItem& Item) {
    Number(Item.LeftIndex, '\t');
    Number(Item.RightIndex, '\t');
    Number(std::int32_t(Item.Kind), '\t');
    Number(Item.LeftChangeStart, '\t');
    Number(Item.LeftChangeLen, '\t');
    Number(Item.RightChangeStart, '\t');
    Number(Item.RightChangeLen, '\n');
    if (FBuffer.size() >= BlockSize) Flush();
  }

  // False when any write failed.
  bool Finish() {
    Flush();
    return FOk && std::fflush(stdout) == 0;
  }

 private:
  static constexpr std::size_t BlockSize = 1 << 16;

  void Number(std::int32_t Value, char Separator) {
    char Digits[16];
    const auto End = std::to_chars(Digits, Digits + sizeof Digits, Value).ptr;
    FBuffer.append(Digits, End);
    FBuffer.push_back(Separator);
  }

  void Flush() {
    if (FOk && !FBuffer.empty()) FOk = std::fwrite(FBuffer.data(), 1, FBuffer.size(), stdout) == FBuffer.size();
    FBuffer.clear();
  }

  std::string FBuffer;
  bool FOk = true;
};

}  // namespace

int main(int argc, char** argv) {
#ifdef VELMARCH_HAVE_MALLOPT
  // Large blocks (file texts, line symbols, search rows) are mapped and go
  // back to the system when freed, instead of the threshold rising to the
  // size of the first one freed and later ones staying in the heap: the
  // peak memory is then what is alive at once.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
  platform::WriteStandardOutputAsBytes();
  // Output past the file-size limit is a failed write, reported, not the end of the process.
  platform::KeepRunningPastFileSizeLimit();
  TDiffOptions Options;
  bool ChangesOnly = false;
  int UnifiedContext = -1;  // -1: the TAB rows
  QStringList Files;
  bool OptionsEnded = false;
  for (int I = 1; I < argc; ++I) {
    const char* Arg = argv[I];
    if (!OptionsEnded && Arg[0] == '-' && Arg[1] != '\0') {
      if (std::strcmp(Arg, "--") == 0) OptionsEnded = true;
      else if (std::strcmp(Arg, "--help") == 0) {
        std::printf("%s\n", Usage);
        return 0;
      } else if (std::strcmp(Arg, "--version") == 0) {
        std::printf("velmarch-diff %s\n", ProgramVersion().toLocal8Bit().constData());
        return 0;
      }
      else if (std::strcmp(Arg, "--ignore-case") == 0) Options.IgnoreCase = true;
      else if (std::strcmp(Arg, "--ignore-all-space") == 0) Options.IgnoreAllWhiteSpace = true;
      else if (std::strcmp(Arg, "--ignore-space-amount") == 0) Options.IgnoreWsAmount = true;
      else if (std::strcmp(Arg, "--ignore-leading-space") == 0) Options.IgnoreLeadingWhiteSpace = true;
      else if (std::strcmp(Arg, "--ignore-trailing-space") == 0) Options.IgnoreTrailingWhiteSpace = true;
      else if (std::strcmp(Arg, "--ignore-blank-lines") == 0) Options.IgnoreBlankLines = true;
      else if (std::strcmp(Arg, "--changes") == 0) ChangesOnly = true;
      else if (std::strcmp(Arg, "-u") == 0 || std::strcmp(Arg, "--unified") == 0) UnifiedContext = DefaultPatchContext;
      else if (std::strncmp(Arg, "--unified=", 10) == 0) {
        UnifiedContext = ParseContext(Arg + 10);
        if (UnifiedContext < 0) return Fail(std::string("--unified takes a whole number of lines: ") + Arg + "\n" + Usage);
      }
      else return Fail(std::string("unknown option ") + Arg + "\n" + Usage);
    } else {
      Files << QString::fromLocal8Bit(Arg);
    }
  }
  if (Files.size() != 2) return Fail(std::string("expected two files, got ") + std::to_string(Files.size()) + "\n" + Usage);

  try {
    TPatchSide Left, Right;
    // Large files are read and decoded at the same time; when both fail, the
    // left file's error is the one reported.
    const bool Large = QFileInfo(Files[0]).size() + QFileInfo(Files[1]).size() >= ParallelLoadBytes;
    RunInParallel(Large, [&] { Right = Load(Files[1]); }, [&] { Left = Load(Files[0]); });
    const TDiffItems Items = ComputeDiff(Left.Lines, Right.Lines, Options);

    if (UnifiedContext >= 0) {
      AddPatchDetails(Left);
      AddPatchDetails(Right);
      const QByteArray Patch = FormatUnifiedDiff(Left, Right, Items, Options, UnifiedContext);
      if (std::fwrite(Patch.constData(), 1, std::size_t(Patch.size()), stdout) != std::size_t(Patch.size()) ||
          std::fflush(stdout) != 0)
        return Fail("cannot write the output");
      // The patch decides: a hunk means there is something to change, be it
      // only a line end or a byte-order mark the rows do not show.
      return Patch.isEmpty() ? 0 : 1;
    }

    bool Differ = false;
    TOutput Out;
    for (const TDiffItem& Item : Items) {
      if (Item.Kind != dkEqual) Differ = true;
      else if (ChangesOnly) continue;
      Out.Row(Item);
    }
    if (!Out.Finish()) return Fail("cannot write the output");
    if (!Differ && Left.Lines == Right.Lines) {
      // The same lines (no option made them equal) in files of other bytes:
      // line ends or marks differ, and diff and cmp call that a difference.
      const TFileIdentity L = FileIdentityOnDisk(Left.Path);
      const TFileIdentity R = FileIdentityOnDisk(Right.Path);
      const bool BytesDiffer = L.Size != R.Size || L.Hash != R.Hash;
      Differ = FormDifference(Left.Form, Right.Form, BytesDiffer) != TFormDifference::None;
    }
    return Differ ? 1 : 0;
  } catch (const ECommandError& Error) {
    return Fail(Error.Message().toLocal8Bit().toStdString());
  } catch (const std::exception& Error) {
    return Fail(Error.what());
  }
}
