#include "InstallerSignatureCheck.h"

#include "RemoveFile.h"
#include "ShellOpen.h"

namespace platform {

InstallerStartResult StartVerifiedInstaller(std::u16string_view Path, std::u16string_view ExpectedSigner,
                                            const std::function<bool(std::u16string_view)>& Start) {
  SignatureCheckResult check = VerifyFileSignature(Path, ExpectedSigner);
  if (!check.Verified) {
    InstallerStartResult result{InstallerStart::Rejected, std::move(check.Reason)};
    if (!detail::RemoveFile(Path)) result.Reason += u" The file could not be deleted.";
    return result;
  }
  const bool started = Start ? Start(Path) : ShellOpen(Path);
  if (!started) return {InstallerStart::StartFailed, u"The downloaded installer could not be started."};
  return {InstallerStart::Started, {}};
}

}  // namespace platform
