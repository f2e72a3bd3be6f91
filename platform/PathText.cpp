#include "PathText.h"

namespace platform {

std::u16string JoinPath(std::u16string_view Folder, std::u16string_view Name) {
  std::u16string path(Folder);
  const char16_t delimiter = PathDelimiter();
  // Windows accepts '/' as a delimiter too, so a folder ending in it needs none.
  if (!path.empty() && path.back() != delimiter && path.back() != u'/') path.push_back(delimiter);
  path.append(Name);
  return path;
}

}  // namespace platform
