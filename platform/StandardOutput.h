#pragma once
// Standard output as bytes.

namespace platform {

// Makes standard output write its bytes as given: Windows' C library writes
// every LF in text mode as CR LF, which would change the line ends of a
// patch and of the tools' rows. Nothing to do elsewhere.
void WriteStandardOutputAsBytes();

}  // namespace platform
