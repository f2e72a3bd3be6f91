/*
 * Answers a constant false whatever Qt version is running, so callers keep to case-folded text.
 */
#include "Collation.h"

namespace platform {

bool CollationSortKeysAreSound() { return false; }

}  // namespace platform
