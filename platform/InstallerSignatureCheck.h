#pragma once
// The check a downloaded installer passes before it is started.

#include <functional>
#include <string>
#include <string_view>

namespace platform {

struct SignatureCheckResult {
  bool Verified = false;
  std::u16string Reason;  // an English sentence when not verified; empty when verified
};

// Windows: WinVerifyTrust with WINTRUST_ACTION_GENERIC_VERIFY_V2 (no UI,
// revocation checked for the chain below the root), then the signer
// certificate's simple display name must equal ExpectedSigner exactly. An
// empty ExpectedSigner verifies nothing. Elsewhere there is no Authenticode
// trust check, so nothing is ever verified: the safe answer.
SignatureCheckResult VerifyFileSignature(std::u16string_view Path, std::u16string_view ExpectedSigner);

enum class InstallerStart {
  Started,     // verified and handed to Start
  Rejected,    // not verified: the file was deleted and not started
  StartFailed  // verified, but Start refused it
};

struct InstallerStartResult {
  InstallerStart Outcome = InstallerStart::Rejected;
  std::u16string Reason;  // an English sentence unless Started
};

// Verifies the file at Path; on failure deletes it and never starts it, on
// success starts it with Start (the shell's "open" unless a caller passes
// another starter).
InstallerStartResult StartVerifiedInstaller(std::u16string_view Path, std::u16string_view ExpectedSigner,
                                            const std::function<bool(std::u16string_view)>& Start = {});

}  // namespace platform
