// Windows: Authenticode trust verification of a downloaded installer.
#include "InstallerSignatureCheck.h"

#include "RemoveFile.h"
#include "WideText_win.h"

#include <wincrypt.h>
#include <wintrust.h>
#include <softpub.h>

#include <vector>

namespace platform {

namespace {

// The simple display name of the certificate that signed the file whose
// verification state is State; empty when it cannot be had.
std::u16string SignerName(HANDLE State) {
  CRYPT_PROVIDER_DATA* provider = WTHelperProvDataFromStateData(State);
  if (!provider) return {};
  CRYPT_PROVIDER_SGNR* signer = WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0);
  if (!signer) return {};
  CRYPT_PROVIDER_CERT* certificate = WTHelperGetProvCertFromChain(signer, 0);
  if (!certificate || !certificate->pCert) return {};
  const DWORD length = CertGetNameStringW(certificate->pCert, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, nullptr, 0);
  if (length <= 1) return {};
  std::vector<wchar_t> name(length);
  CertGetNameStringW(certificate->pCert, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name.data(), length);
  return detail::FromWide(name.data(), length - 1);
}

}  // namespace

namespace detail {

bool RemoveFile(std::u16string_view Path) {
  const std::wstring path = LongPath(Path);
  if (DeleteFileW(path.c_str())) return true;
  return GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES;
}

}  // namespace detail

SignatureCheckResult VerifyFileSignature(std::u16string_view Path, std::u16string_view ExpectedSigner) {
  if (ExpectedSigner.empty()) return {false, u"No expected publisher is configured for the downloaded file."};
  const std::wstring path = detail::Wide(Path);

  WINTRUST_FILE_INFO file{};
  file.cbStruct = sizeof file;
  file.pcwszFilePath = path.c_str();

  WINTRUST_DATA data{};
  data.cbStruct = sizeof data;
  data.dwUIChoice = WTD_UI_NONE;
  data.fdwRevocationChecks = WTD_REVOKE_NONE;
  data.dwProvFlags = WTD_REVOCATION_CHECK_CHAIN_EXCLUDE_ROOT;
  data.dwUnionChoice = WTD_CHOICE_FILE;
  data.pFile = &file;
  data.dwStateAction = WTD_STATEACTION_VERIFY;

  GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
  const auto noWindow = static_cast<HWND>(INVALID_HANDLE_VALUE);
  const LONG status = WinVerifyTrust(noWindow, &action, &data);

  SignatureCheckResult result;
  if (status != ERROR_SUCCESS) {
    result.Reason = u"The downloaded file carries no valid digital signature.";
  } else if (SignerName(data.hWVTStateData) != ExpectedSigner) {
    result.Reason = u"The downloaded file is not signed by the expected publisher.";
  } else {
    result.Verified = true;
  }

  data.dwStateAction = WTD_STATEACTION_CLOSE;
  WinVerifyTrust(noWindow, &action, &data);
  return result;
}

}  // namespace platform
