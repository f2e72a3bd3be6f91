// libFuzzer target: the translation-table parser on arbitrary bytes. A
// damaged table gives nothing; a parsed one is rectangular with at least the
// names and codes rows, and never holds more cells than the input has lines.
#include "TranslationTable.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const QByteArray Bytes(reinterpret_cast<const char*>(Data), qsizetype(Size));
  const std::optional<TTranslationTable> Table = ParseTranslationTable(Bytes);
  if (!Table) return 0;
  if (Table->Columns < 1 || Table->Rows < 2) std::abort();
  if (Table->Cells.size() != qsizetype(Table->Rows) * Table->Columns) std::abort();
  if (Table->Cells.size() > Bytes.size()) std::abort();
  return 0;
}
