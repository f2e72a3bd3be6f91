// Writing a comparison as a unified diff.
#include "PatchExport.h"

#include "AnsiCodePage.h"

#include <QStringEncoder>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

enum class TOpKind { Context, Delete, Insert };

struct TOp {
  TOpKind Kind;
  int Line;       // the line written: a left line (Context, Delete) or a right line (Insert)
  int Left = 0;   // left lines before it
  int Right = 0;  // lines of the patched file before it
};

bool IsUtf16(TTextEncoding Encoding) {
  return Encoding == TTextEncoding::Utf16LE || Encoding == TTextEncoding::Utf16BE;
}

// Appends a line's bytes as the patch holds them: in its own 8-bit encoding,
// UTF-16 as UTF-8. Lines of ASCII only, the common case, are copied unit by
// unit with no conversion and no allocation.
void AppendEncoded(QByteArray& Out, const QString& Line, TTextEncoding Encoding) {
  const char16_t* Units = reinterpret_cast<const char16_t*>(Line.utf16());
  const qsizetype Size = Line.size();
  const qsizetype Old = Out.size();
  // The patch grows by doubling, not by what each line needs.
  if (Out.capacity() < Old + 3 * Size) Out.reserve(std::max(2 * Out.capacity(), Old + 3 * Size));
  Out.resize(Old + Size);
  char* Dest = Out.data() + Old;
  qsizetype I = 0;
  while (I < Size && Units[I] < 0x80) {
    Dest[I] = char(Units[I]);
    ++I;
  }
  if (I == Size) return;
  Out.resize(Old);
  if (Encoding == TTextEncoding::Ansi) {
    const std::string Bytes = platform::AnsiEncode(std::u16string_view(Units, std::size_t(Size)));
    Out.append(Bytes.data(), qsizetype(Bytes.size()));
    return;
  }
  QStringEncoder Encoder(QStringEncoder::Utf8);
  Out.resize(Old + Encoder.requiredSpace(Size));
  char* End = Encoder.appendToBuffer(Out.data() + Old, Line);
  Out.resize(End - Out.constData());
}

class TSideWriter {
 public:
  explicit TSideWriter(const TPatchSide& Side) : FSide(Side) {}
  // The byte-order mark the line starts with, if any.
  bool StartsWithBOM(int Line) const { return Line == 0 && FSide.Form.HasBOM && FSide.Form.Encoding == TTextEncoding::Utf8; }
  bool Terminated(int Line) const { return Line + 1 < Count() || FSide.Form.LineEnds.FinalLineEnd; }
  // The line's terminator as the file has it.
  const char* LineEnd(int Line) const { return !Terminated(Line) ? "" : FSide.Form.LineEnds.CrLf() ? "\r\n" : "\n"; }
  int Count() const { return int(FSide.Lines.size()); }
  const TLineEndStyle& Style() const { return FSide.Form.LineEnds; }
  // Appends the line's bytes, the mark included.
  void AppendBytes(QByteArray& Out, int Line) const {
    if (StartsWithBOM(Line)) Out.append("\xEF\xBB\xBF");
    AppendEncoded(Out, FSide.Lines[Line], FSide.Form.Encoding);
  }
  // Appends the line with its prefix, its own line end, or the missing-newline marker.
  void Write(QByteArray& Out, char Prefix, int Line) const {
    Out.append(Prefix);
    AppendBytes(Out, Line);
    if (Terminated(Line)) {
      Out.append(LineEnd(Line));
    } else {
      Out.append("\n\\ No newline at end of file\n");
    }
  }
  // Whether the two lines are written as the same bytes. Equal lines under
  // one way of encoding are, when their marks agree; any other pair is
  // compared byte by byte (an encoding may write two texts alike).
  // A and B are room for the bytes.
  friend bool SameBytes(const TSideWriter& L, int LeftLine, const TSideWriter& R, int RightLine, QByteArray& A,
                        QByteArray& B) {
    const bool OneEncoding = L.WrittenAs() == R.WrittenAs();
    if (OneEncoding && L.FSide.Lines[LeftLine] == R.FSide.Lines[RightLine])
      return L.StartsWithBOM(LeftLine) == R.StartsWithBOM(RightLine);
    A.clear();
    B.clear();
    L.AppendBytes(A, LeftLine);
    R.AppendBytes(B, RightLine);
    return A == B;
  }

 private:
  // The encoding of the patch's bytes: UTF-16 is written as UTF-8.
  TTextEncoding WrittenAs() const { return IsUtf16(FSide.Form.Encoding) ? TTextEncoding::Utf8 : FSide.Form.Encoding; }

  const TPatchSide& FSide;
};

// The edit script in file order. A change run lists its deletions before its
// insertions, as patch tools expect.
std::vector<TOp> BuildOps(const TSideWriter& L, const TSideWriter& R, const TDiffItems& Items, bool Ignoring) {
  std::vector<TOp> Ops;
  Ops.reserve(Items.size() * 2);
  std::vector<TOp> Inserts;
  const auto FlushInserts = [&] {
    Ops.insert(Ops.end(), Inserts.begin(), Inserts.end());
    Inserts.clear();
  };
  const char* RightLineEnd = R.Style().CrLf() ? "\r\n" : "\n";
  // Nothing may follow a right last line without a line end.
  const bool RightEndsOpen = R.Count() > 0 && !R.Terminated(R.Count() - 1);
  int RightSeen = 0;  // right lines up to the last one met
  QByteArray LeftBytes, RightBytes;
  for (const TDiffItem& Item : Items) {
    const bool HasLeft = Item.LeftIndex >= 0 && Item.LeftIndex < L.Count();
    const bool HasRight = Item.RightIndex >= 0 && Item.RightIndex < R.Count();
    const bool Ignored = Ignoring && Item.Kind == dkEqual;
    if (HasRight) RightSeen = std::max(RightSeen, Item.RightIndex + 1);
    // A pair of the same bytes and line ends is context. Under an ignore
    // option a pair the comparison calls equal is context too, written as
    // the left file has it, so an ignored difference stays out of the patch;
    // a byte-order mark or a line end is never ignored.
    bool Same = HasLeft && HasRight && std::strcmp(L.LineEnd(Item.LeftIndex), R.LineEnd(Item.RightIndex)) == 0 &&
                (SameBytes(L, Item.LeftIndex, R, Item.RightIndex, LeftBytes, RightBytes) ||
                 (Ignored && L.StartsWithBOM(Item.LeftIndex) == R.StartsWithBOM(Item.RightIndex)));
    // A row the blank-line rule made equal has one side only. The left file
    // keeps its blank line (context, when its line end is the right side's
    // kind and it does not come after the right file's open last line) and
    // never gets the right file's.
    if (Ignored && HasLeft != HasRight) {
      if (!HasLeft) continue;
      Same = !L.StartsWithBOM(Item.LeftIndex) && std::strcmp(L.LineEnd(Item.LeftIndex), RightLineEnd) == 0 &&
             !(RightEndsOpen && RightSeen == R.Count());
    }
    if (Same) {
      FlushInserts();
      Ops.push_back({TOpKind::Context, Item.LeftIndex});
      continue;
    }
    if (HasLeft) Ops.push_back({TOpKind::Delete, Item.LeftIndex});
    if (HasRight) Inserts.push_back({TOpKind::Insert, Item.RightIndex});
  }
  FlushInserts();
  // Where each line stands: the right side's numbers are those of the patched
  // file, which is the right file unless options left differences out.
  int Left = 0;
  int Right = 0;
  for (TOp& Op : Ops) {
    Op.Left = Left;
    Op.Right = Right;
    Left += Op.Kind != TOpKind::Insert;
    Right += Op.Kind != TOpKind::Delete;
  }
  return Ops;
}

bool OnlyByteOrderMark(const TPatchSide& Side) {
  return Side.Lines.isEmpty() && Side.Form.HasBOM && Side.Form.Encoding == TTextEncoding::Utf8;
}

// A file of a byte-order mark only (an editor's empty UTF-8 file) has no
// line, but a patch tool sees one: the mark with no line end. Such a side is
// given that line, deleted or inserted, so that the patch puts the mark
// where the file has it. Nothing is added when the other side starts with a
// mark too and every row is equal (under the options). False when neither
// side is such a file.
bool WithByteOrderMarkLine(const TPatchSide& Left, const TPatchSide& Right, const TDiffItems& Items,
                           TPatchSide& NewLeft, TPatchSide& NewRight, TDiffItems& NewItems) {
  const bool LeftMark = OnlyByteOrderMark(Left), RightMark = OnlyByteOrderMark(Right);
  if (!LeftMark && !RightMark) return false;
  const TPatchSide& Other = LeftMark ? Right : Left;
  const bool OtherStartsWithMark = Other.Form.HasBOM && Other.Form.Encoding == TTextEncoding::Utf8;
  if (OtherStartsWithMark && std::all_of(Items.begin(), Items.end(), [](const TDiffItem& I) { return I.Kind == dkEqual; }))
    return false;
  NewLeft = Left;
  NewRight = Right;
  NewItems.clear();
  TPatchSide& Marked = LeftMark ? NewLeft : NewRight;
  Marked.Lines = QStringList{QString()};
  Marked.Form.LineEnds.FinalLineEnd = false;
  // The other side has no line (or is a mark only as well, which the test above took).
  if (LeftMark) NewItems.push_back({0, -1, dkLeftOnly, -1, 0, -1, 0});
  NewItems.insert(NewItems.end(), Items.begin(), Items.end());
  if (RightMark) NewItems.push_back({-1, 0, dkRightOnly, -1, 0, -1, 0});
  return true;
}

// "-12,3" / "+5" (a count of one is left out; an empty range names the line before it).
void AppendRange(QByteArray& Out, char Sign, int First, int Count) {
  Out.append(Sign);
  Out.append(QByteArray::number(Count == 0 ? First : First + 1));
  if (Count != 1) {
    Out.append(',');
    Out.append(QByteArray::number(Count));
  }
}

}  // namespace

QByteArray PatchHeaderName(const QString& Path) {
  const QByteArray Name = Path.toUtf8();
  // As diff writes it: a name holding a control character (a line break or
  // TAB would end the header's name) is written in double quotes with C
  // escapes, and so is one that starts with a double quote.
  const bool Quote = Name.startsWith('"') ||
                     std::any_of(Name.begin(), Name.end(), [](char C) { return static_cast<unsigned char>(C) < 0x20; });
  if (!Quote) return Name;
  QByteArray Out("\"");
  for (const char C : Name) {
    switch (C) {
      case '\a': Out += "\\a"; break;
      case '\b': Out += "\\b"; break;
      case '\t': Out += "\\t"; break;
      case '\n': Out += "\\n"; break;
      case '\v': Out += "\\v"; break;
      case '\f': Out += "\\f"; break;
      case '\r': Out += "\\r"; break;
      case '"': Out += "\\\""; break;
      case '\\': Out += "\\\\"; break;
      default:
        if (static_cast<unsigned char>(C) < 0x20 || static_cast<unsigned char>(C) >= 0x80) {
          const auto Byte = static_cast<unsigned char>(C);
          Out += '\\';
          Out += char('0' + (Byte >> 6));
          Out += char('0' + ((Byte >> 3) & 7));
          Out += char('0' + (Byte & 7));
        } else {
          Out += C;
        }
    }
  }
  Out += '"';
  return Out;
}

QByteArray PatchHeaderTime(const QDateTime& Time) {
  const int Offset = Time.offsetFromUtc();
  const int Minutes = (Offset < 0 ? -Offset : Offset) / 60;
  return Time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")).toLatin1() + "000000 " +
         (Offset < 0 ? "-" : "+") + QByteArray::number(Minutes / 60 * 100 + Minutes % 60).rightJustified(4, '0');
}

QByteArray FormatUnifiedDiff(const TPatchSide& Left, const TPatchSide& Right, const TDiffItems& Items,
                             const TDiffOptions& Options, int Context) {
  Context = std::max(Context, 0);
  TPatchSide MarkLeft, MarkRight;
  TDiffItems MarkItems;
  if (WithByteOrderMarkLine(Left, Right, Items, MarkLeft, MarkRight, MarkItems))
    return FormatUnifiedDiff(MarkLeft, MarkRight, MarkItems, Options, Context);
  const TSideWriter L(Left);
  const TSideWriter R(Right);
  const std::vector<TOp> Ops = BuildOps(L, R, Items, !(Options == TDiffOptions{}));
  const int OpCount = int(Ops.size());

  QByteArray Out;
  const auto AppendHeader = [&](const char* Mark, const TPatchSide& Side) {
    Out.append(Mark);
    Out.append(PatchHeaderName(Side.Path));
    if (Side.Modified.isValid()) {
      Out.append('\t');
      Out.append(PatchHeaderTime(Side.Modified));
    }
    Out.append('\n');
  };

  int I = 0;
  while (I < OpCount) {
    while (I < OpCount && Ops[std::size_t(I)].Kind == TOpKind::Context) ++I;
    if (I == OpCount) break;
    // A hunk: from Context lines before the first change to Context lines
    // after the last change that lies within 2 * Context of the next one.
    const int Begin = std::max(0, I - Context);
    int End = I;  // one past the last change of the hunk
    for (int J = I; J < OpCount;) {
      if (Ops[std::size_t(J)].Kind != TOpKind::Context) {
        End = ++J;
        continue;
      }
      int Run = J;
      while (Run < OpCount && Ops[std::size_t(Run)].Kind == TOpKind::Context) ++Run;
      if (Run == OpCount || Run - J > 2 * Context) break;
      J = Run;
    }
    int Stop = End;
    while (Stop < OpCount && Stop < End + Context && Ops[std::size_t(Stop)].Kind == TOpKind::Context) ++Stop;

    if (Out.isEmpty()) {
      if (IsUtf16(Left.Form.Encoding) || IsUtf16(Right.Form.Encoding))
        Out.append("# A side read as UTF-16 is written in this patch as UTF-8.\n");
      AppendHeader("--- ", Left);
      AppendHeader("+++ ", Right);
    }
    const TOp& First = Ops[std::size_t(Begin)];
    int LeftCount = 0;
    int RightCount = 0;
    for (int J = Begin; J < Stop; ++J) {
      LeftCount += Ops[std::size_t(J)].Kind != TOpKind::Insert;
      RightCount += Ops[std::size_t(J)].Kind != TOpKind::Delete;
    }
    Out.append("@@ ");
    AppendRange(Out, '-', First.Left, LeftCount);
    Out.append(' ');
    AppendRange(Out, '+', First.Right, RightCount);
    Out.append(" @@\n");
    for (int J = Begin; J < Stop; ++J) {
      const TOp& Op = Ops[std::size_t(J)];
      switch (Op.Kind) {
        case TOpKind::Context: L.Write(Out, ' ', Op.Line); break;
        case TOpKind::Delete: L.Write(Out, '-', Op.Line); break;
        case TOpKind::Insert: R.Write(Out, '+', Op.Line); break;
      }
    }
    I = Stop;
  }
  return Out;
}
