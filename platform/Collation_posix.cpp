/*
 * Answers a constant true, with no run-time probe of the collator.
 */
#include "Collation.h"

namespace platform {

bool CollationSortKeysAreSound() { return true; }

}  // namespace platform
