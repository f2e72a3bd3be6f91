#include "MergeCommandLine.h"

#include "CommandError.h"
#include "CommandLine.h"
#include "FileMerge.h"

#include <QDir>

#include <cstdio>
#include <cstring>
#include <exception>
#include <new>

namespace {

// A console shows the text as characters, whatever its code page.
void Say(const QString& Message) {
  platform::WriteStandardText(platform::StandardStream::Error, ("velmarch: " + Message + '\n').toStdString());
}

QString Native(const QString& Path) { return QDir::toNativeSeparators(Path); }

// Qt's own options (for the window: the merge has none yet) are passed over,
// so that "-platform offscreen LEFT RIGHT" stays a comparison.
bool IsQtOptionWithValue(const char* Arg) {
  static const char* const Options[] = {"-platform", "-platformpluginpath", "-platformtheme", "-plugin",
                                        "-qwindowgeometry", "-qwindowicon", "-qwindowtitle", "-style",
                                        "-stylesheet", "-session", "-display", "-geometry", "-title", "-name"};
  for (const char* Option : Options)
    if (std::strcmp(Arg, Option) == 0) return true;
  return false;
}

bool IsQtFlag(const char* Arg) {
  static const char* const Flags[] = {"-reverse", "-nograb", "-dograb", "-sync", "-widgetcount"};
  for (const char* Flag : Flags)
    if (std::strcmp(Arg, Flag) == 0) return true;
  return false;
}

}  // namespace

TMergeCommandLine ParseMergeCommandLine(int argc, char* argv[]) {
  TMergeCommandLine Result;
  // The I-th argument as typed: from the system's UTF-16 command line where
  // it keeps one (Windows), else argv's bytes in the locale's encoding.
  const std::vector<std::u16string> Wide = platform::WideCommandLineArguments();
  const auto Text16 = [&](int I) {
    return int(Wide.size()) == argc ? QString::fromStdU16String(Wide[std::size_t(I)]) : QString::fromLocal8Bit(argv[I]);
  };
  QStringList Unknown;
  bool OptionsEnded = false;
  bool MergeOption = false;
  // The value of an option given as "-o VALUE", "--output VALUE" or "--output=VALUE".
  auto Value = [&](int& I, const char* Short, const char* Long, QString& Out, bool& Matched) {
    const char* Arg = argv[I];
    const std::size_t LongSize = std::strlen(Long);
    Matched = true;
    if (std::strcmp(Arg, Short) == 0 || std::strcmp(Arg, Long) == 0) {
      if (I + 1 == argc) {
        Result.Error = QStringLiteral("%1 needs a value").arg(Text16(I));
        return;
      }
      Out = Text16(++I);
    } else if (std::strncmp(Arg, Long, LongSize) == 0 && Arg[LongSize] == '=') {
      Out = Text16(I).mid(qsizetype(LongSize) + 1);
    } else {
      Matched = false;
    }
  };
  for (int I = 1; I < argc; ++I) {
    const char* Arg = argv[I];
    if (OptionsEnded || Arg[0] != '-' || Arg[1] == '\0') {
      Result.Files << Text16(I);
      continue;
    }
    if (std::strcmp(Arg, "--") == 0) {
      OptionsEnded = true;
      continue;
    }
    if (IsQtFlag(Arg)) continue;
    if (IsQtOptionWithValue(Arg)) {
      ++I;
      continue;
    }
    if (std::strcmp(Arg, "--auto") == 0) {
      Result.Auto = MergeOption = true;
      continue;
    }
    bool Matched = false;
    QString Text;
    Value(I, "-o", "--output", Text, Matched);
    if (Matched) {
      MergeOption = true;
      if (Result.Error.isEmpty() && Text.isEmpty()) Result.Error = QStringLiteral("-o needs a file name");
      Result.Output = Text;
      continue;
    }
    Value(I, "-L", "--label", Text, Matched);
    if (Matched) {
      MergeOption = true;
      Result.Labels << Text;
      continue;
    }
    Unknown << Text16(I);
  }
  Result.IsMerge = MergeOption || Result.Files.size() == 3;
  if (!Result.IsMerge || !Result.Error.isEmpty()) return Result;
  if (!Unknown.isEmpty()) Result.Error = QStringLiteral("unknown option %1").arg(Unknown.first());
  else if (Result.Files.size() != 3)
    Result.Error = QStringLiteral("a merge needs three files, LOCAL BASE REMOTE; got %1").arg(Result.Files.size());
  else if (Result.Labels.size() > 3) Result.Error = QStringLiteral("at most three labels (-L) can be given");
  return Result;
}

int RunMergeCommandLine(const TMergeCommandLine& CommandLine) {
  try {
    const QStringList& Files = CommandLine.Files;
    const TFileMerge Merge = MergeFiles(Files[0], Files[1], Files[2]);
    if (const TMergeSide* Binary = FirstBinarySide(Merge)) {
      Say(QStringLiteral("%1 and %2 cannot be merged as text: %3 is a binary file.")
              .arg(Native(Files[0]), Native(Files[2]), Native(Binary->Path)));
      return 1;
    }
    const qsizetype Conflicts = CountConflicts(Merge.Hunks);
    if (CommandLine.Auto && Conflicts == 0 && !CommandLine.Output.isEmpty()) {
      SaveMergedFile(CommandLine.Output, Merge, TConflictOutput::Markers, {});
      return 0;
    }
    // The window that resolves conflicts and saves is still to come.
    const QString Reason = Conflicts > 0 ? (Conflicts == 1 ? QStringLiteral("the automatic merge leaves 1 conflict")
                                                           : QStringLiteral("the automatic merge leaves %1 conflicts")
                                                                 .arg(Conflicts))
                                         : QStringLiteral("without --auto the merge is to be shown");
    const QString Output = CommandLine.Output.isEmpty() ? QStringLiteral("the merged file")
                                                        : Native(CommandLine.Output);
    Say(QStringLiteral("%1, but the merge view is not available yet; %2 was not written. "
                       "velmarch-diff --merge prints the merge with conflict markers.")
            .arg(Reason, Output));
    return 1;
  } catch (const ECommandError& Error) {
    Say(Error.Message());
    return 2;
  } catch (const std::bad_alloc&) {
    Say(QStringLiteral("not enough memory to merge these files"));
    return 2;
  } catch (const std::exception& Error) {
    Say(QString::fromUtf8(Error.what()));
    return 2;
  }
}
