#pragma once
// What the system's collation, as Qt builds on it, can be trusted with.

namespace platform {

// Whether Qt's collation sort keys order as its comparison does. Qt 6.4's
// Windows collator (LCMapStringEx) fills only half of each key it returns and
// compares the rest uninitialized, so there two equal names get unequal keys;
// callers order by case-folded text instead. Elsewhere ICU's keys are sound.
bool CollationSortKeysAreSound();

}  // namespace platform
