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
// With --merge LOCAL BASE REMOTE it prints the three-way merge with git's
// conflict markers (--diff3: with the base lines too; -L names the sides;
// --ours or --theirs: that side's lines for every conflict), in LOCAL's
// encoding and line ends, and exits 0 when it is clean (or a side was
// chosen), 1 when conflicts are left, 2 on trouble.

#include "AppInfo.h"
#include "CommandError.h"
#include "CommandLine.h"
#include "RowModel.h"
#include "FileIdentity.h"
#include "FileMerge.h"
#include "FileWriting.h"
#include "RunInParallel.h"
#include "PatchExport.h"
#include "PathText.h"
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
#include <string_view>
#include <vector>

#ifdef VELMARCH_HAVE_MALLOPT
#include <malloc.h>
#endif

namespace {

constexpr const char* Usage =
    "usage: velmarch-diff [--ignore-case] [--ignore-all-space] [--ignore-space-amount]\n"
    "                     [--ignore-leading-space] [--ignore-trailing-space] [--ignore-blank-lines]\n"
    "                     [--changes | -u | --unified[=N]] [--] LEFT RIGHT\n"
    "       velmarch-diff --merge [--diff3 | --ours | --theirs] [-L LABEL]... [--] LOCAL BASE REMOTE\n"
    "       velmarch-diff --help | --version";

// Text for the user, in UTF-8; a console shows it as characters.
void Print(const std::string& Text) { platform::WriteStandardText(platform::StandardStream::Output, Text + "\n"); }

int Fail(const std::string& Message) {
  platform::WriteStandardText(platform::StandardStream::Error, "velmarch-diff: " + Message + "\n");
  return 2;
}

// The I-th argument as the user typed it: from the system's UTF-16 command
// line where it keeps one (Windows), else argv's bytes in the locale's encoding.
QString Argument(const std::vector<std::u16string>& WideArgs, int argc, char** argv, int I) {
  if (int(WideArgs.size()) == argc) return QString::fromStdU16String(WideArgs[std::size_t(I)]);
  return QString::fromLocal8Bit(argv[I]);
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
    if (FOk && !FBuffer.empty()) FOk = platform::WriteStandardText(platform::StandardStream::Output, FBuffer);
    FBuffer.clear();
  }

  std::string FBuffer;
  bool FOk = true;
};

// The three-way merge printed; labels default to the file names.
int PrintMerge(const QStringList& Files, QStringList Labels, TConflictOutput Output) {
  if (Files.size() != 3) return Fail("--merge expects three files, got " + std::to_string(Files.size()) + "\n" + Usage);
  if (Labels.size() > 3) return Fail(std::string("at most three labels (-L) can be given\n") + Usage);
  while (Labels.size() < 3) Labels << Files[Labels.size()];
  try {
    const bool Diff3 = Output == TConflictOutput::Diff3Markers;
    const TFileMerge Merge = MergeFiles(Files[0], Files[1], Files[2], {.SplitConflicts = !Diff3});
    if (const TMergeSide* Binary = FirstBinarySide(Merge))
      return Fail("cannot merge binary files as text: " + Binary->Path.toStdString());
    const bool Written = WriteMergedFile(Merge, Output, {Labels[0], Labels[1], Labels[2]}, [](QByteArrayView Block) {
      return platform::WriteStandardText(platform::StandardStream::Output,
                                         std::string_view(Block.data(), std::size_t(Block.size())));
    });
    if (!Written || std::fflush(stdout) != 0) return Fail("cannot write the output");
    const bool Markers = Diff3 || Output == TConflictOutput::Markers;
    return Markers && CountConflicts(Merge.Hunks) > 0 ? 1 : 0;
  } catch (const ECommandError& Error) {
    return Fail(Error.Message().toStdString());
  } catch (const std::exception& Error) {
    return Fail(Error.what());
  }
}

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
  const std::vector<std::u16string> WideArgs = platform::WideCommandLineArguments();
  bool Merge = false;
  TConflictOutput MergeOutput = TConflictOutput::Markers;
  int MergeStyles = 0;  // of --diff3, --ours, --theirs: at most one
  bool OtherThanMerge = false;  // an option that only a two-file comparison takes
  QStringList Labels;
  bool OptionsEnded = false;
  for (int I = 1; I < argc; ++I) {
    const char* Arg = argv[I];
    if (!OptionsEnded && Arg[0] == '-' && Arg[1] != '\0') {
      if (std::strcmp(Arg, "--") == 0) OptionsEnded = true;
      else if (std::strcmp(Arg, "--help") == 0) {
        Print(Usage);
        return 0;
      } else if (std::strcmp(Arg, "--version") == 0) {
        Print("velmarch-diff " + ProgramVersion().toStdString());
        return 0;
      }
      else if (std::strcmp(Arg, "--merge") == 0) Merge = true;
      else if (std::strcmp(Arg, "--diff3") == 0) { MergeOutput = TConflictOutput::Diff3Markers; ++MergeStyles; }
      else if (std::strcmp(Arg, "--ours") == 0) { MergeOutput = TConflictOutput::Local; ++MergeStyles; }
      else if (std::strcmp(Arg, "--theirs") == 0) { MergeOutput = TConflictOutput::Remote; ++MergeStyles; }
      else if (std::strcmp(Arg, "-L") == 0 || std::strcmp(Arg, "--label") == 0) {
        if (++I == argc) return Fail(std::string(Arg) + " needs a label\n" + Usage);
        Labels << Argument(WideArgs, argc, argv, I);
      }
      else if (std::strncmp(Arg, "--label=", 8) == 0) Labels << Argument(WideArgs, argc, argv, I).mid(8);
      // Every option from here on belongs to a two-file comparison.
      else if ((OtherThanMerge = true, std::strcmp(Arg, "--ignore-case") == 0)) Options.IgnoreCase = true;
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
    } else if (!OptionsEnded && std::strcmp(Arg, "/?") == 0 && platform::PathDelimiter() == u'\\') {
      // Windows' own way of asking for help; no file there is named "?".
      Print(Usage);
      return 0;
    } else {
      Files << Argument(WideArgs, argc, argv, I);
    }
  }
  if (Merge && OtherThanMerge)
    return Fail(std::string("--merge compares lines exactly and takes only --diff3, --ours, --theirs and -L\n") + Usage);
  if (!Merge && (MergeStyles > 0 || !Labels.isEmpty()))
    return Fail(std::string("--diff3, --ours, --theirs and -L go with --merge\n") + Usage);
  if (MergeStyles > 1) return Fail(std::string("choose one of --diff3, --ours and --theirs\n") + Usage);
  if (Merge) return PrintMerge(Files, Labels, MergeOutput);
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
      if (!platform::WriteStandardText(platform::StandardStream::Output,
                                       std::string_view(Patch.constData(), std::size_t(Patch.size()))))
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
    return Fail(Error.Message().toStdString());
  } catch (const std::exception& Error) {
    return Fail(Error.what());
  }
}
