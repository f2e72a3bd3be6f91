#pragma once
#include <vector>

// Times a pair of single lines of each size (MB) without blanks, compared
// and shown in the main window, and the window's lateness meanwhile.
void BenchLongPair(const std::vector<int>& Megabytes);
