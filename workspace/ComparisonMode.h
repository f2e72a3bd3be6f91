#pragma once
// What the window shows: nothing yet, a comparison of two texts (files,
// pipes or documents' texts) or a folder result. Refresh compares it again
// from what the mode records; the folder result itself lives in the folder
// session. Code that acts on the mode visits every alternative, so a new
// mode is a compile error wherever it is not handled yet.

#include <QString>

#include <variant>

struct TNoComparison {};

struct TTextMode {
  QString Left, Right;         // the files read, or the names a missing side stands for
  bool Document = false;       // the texts were extracted from documents
  bool FromFolderRow = false;  // a pair opened from a folder result (a side may be missing)
};

struct TFolderMode {};

using TComparisonMode = std::variant<TNoComparison, TTextMode, TFolderMode>;

// Lambdas as one visitor: std::visit(TOverloaded{[](const TTextMode&) {...}, ...}, Mode).
template <class... Ts>
struct TOverloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
TOverloaded(Ts...) -> TOverloaded<Ts...>;
