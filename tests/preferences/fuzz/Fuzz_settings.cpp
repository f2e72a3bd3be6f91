// libFuzzer target: the settings parser on arbitrary bytes. It must never
// crash, read out of bounds or allocate more than the input can hold, and a
// complete parse must survive writing and reading again unchanged.
#include "SettingsFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const QByteArray Bytes(reinterpret_cast<const char*>(Data), qsizetype(Size));
  TSettingsValues Values;
  Values.GridFontName.clear();  // every string then comes from the input
  const int Fields = DecodeSettings(Bytes, Values);
  if (Fields < 0 || Fields > SettingsFieldCount) std::abort();
  qsizetype Characters = Values.LeftDialogFolder.size() + Values.RightDialogFolder.size() + Values.GridFontName.size();
  for (const QString& Entry : Values.LeftHistory + Values.RightHistory) Characters += Entry.size() + 2;
  if (2 * Characters > Bytes.size()) std::abort();
  if (Fields == SettingsFieldCount) {
    TSettingsValues Again;
    Values.FormatNumber = 1;  // written as 1 whatever was read
    if (DecodeSettings(EncodeSettings(Values), Again) != SettingsFieldCount || !(Again == Values)) std::abort();
  }
  return 0;
}
