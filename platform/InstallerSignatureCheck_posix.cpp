// Portable: there is no Authenticode trust check here, so a downloaded
// installer is never reported as verified and is therefore never started.
#include "InstallerSignatureCheck.h"

#include "NativeText_posix.h"
#include "RemoveFile.h"

#include <unistd.h>

#include <cerrno>

namespace platform {

namespace detail {

bool RemoveFile(std::u16string_view Path) { return unlink(ToUtf8(Path).c_str()) == 0 || errno == ENOENT; }

}  // namespace detail

SignatureCheckResult VerifyFileSignature(std::u16string_view, std::u16string_view) {
  return {false, u"Digital signatures cannot be verified on this system."};
}

}  // namespace platform
