#include "LineNormalizer.h"

#include "DiffEngine.h"

#include <QChar>

#include <algorithm>

namespace {

// White space means TAB and SPACE only.
inline bool IsWhiteSpace(char16_t C) { return C == u'\t' || C == u' '; }

inline char16_t LowerCodeUnit(char16_t C) {
  if (C < 0x80) return (C >= u'A' && C <= u'Z') ? char16_t(C + 32) : C;
  // Simple one-to-one mapping of the code unit itself, independent of locale.
  // Qt leaves U+0130 alone because its full mapping has two characters; its
  // simple mapping is U+0069.
  if (C == 0x0130) return u'i';
  return char16_t(QChar::toLower(char32_t(C)));
}

}  // namespace

bool NormalizationIsIdentity(const TDiffOptions& Options) {
  return !Options.IgnoreCase && !Options.IgnoreAllWhiteSpace && !Options.IgnoreWsAmount &&
         !Options.IgnoreLeadingWhiteSpace && !Options.IgnoreTrailingWhiteSpace && !Options.IgnoreBlankLines;
}

bool IsBlankLine(QStringView Line) {
  for (QChar C : Line)
    if (C.unicode() > 0x20) return false;
  return true;
}

void NormalizeLineInto(QStringView Line, const TDiffOptions& Options, std::vector<char16_t>& Out) {
  const char16_t* S = Line.utf16();
  qsizetype Begin = 0;
  qsizetype End = Line.size();
  if (Options.IgnoreLeadingWhiteSpace)
    while (Begin < End && IsWhiteSpace(S[Begin])) ++Begin;
  if (Options.IgnoreTrailingWhiteSpace)
    while (End > Begin && IsWhiteSpace(S[End - 1])) --End;

  // The key is never longer than the stretch it comes from.
  Out.resize(std::size_t(End - Begin));
  char16_t* const First = Out.data();
  char16_t* D = First;
  if (Options.IgnoreAllWhiteSpace) {
    for (qsizetype I = Begin; I < End; ++I)
      if (!IsWhiteSpace(S[I])) *D++ = S[I];
  } else if (Options.IgnoreWsAmount) {
    bool InRun = false;
    for (qsizetype I = Begin; I < End; ++I) {
      if (IsWhiteSpace(S[I])) {
        if (!InRun) *D++ = u' ';
        InRun = true;
      } else {
        *D++ = S[I];
        InRun = false;
      }
    }
  } else {
    D = std::copy(S + Begin, S + End, D);
  }
  Out.resize(std::size_t(D - First));

  if (Options.IgnoreBlankLines && IsBlankLine(QStringView(Out.data(), qsizetype(Out.size())))) Out.clear();

  if (Options.IgnoreCase)
    for (char16_t& C : Out) C = LowerCodeUnit(C);
}

QString NormalizeLine(const QString& Line, const TDiffOptions& Options) {
  if (NormalizationIsIdentity(Options)) return Line;
  std::vector<char16_t> Key;
  NormalizeLineInto(Line, Options, Key);
  return QString(reinterpret_cast<const QChar*>(Key.data()), qsizetype(Key.size()));
}
