#pragma once

#include "platform/CodeSigning.h"

#include <string>

namespace kindrel {

// Authenticode signatures of Windows programs, checked by osslsigncode
// (started without a shell): "verify" checks the signature and the chain
// against the system's certificate authorities, plus those of an extra file
// when one is named; the signer's certificate is then read from the
// extracted signature with libcrypto, so that its subject is compared field
// by field and never as printed text. Works in a private temporary folder.
// Stateless; any thread.
class OsslCodeSigning : public CodeSigning {
public:
  static constexpr const char *SystemAuthorities = "/etc/ssl/certs/ca-certificates.crt";

  explicit OsslCodeSigning(std::string extraAuthorities = {},
                           std::string systemAuthorities = SystemAuthorities);

  bool IsSignedBy(const std::string &path, const std::string &publisher) override;

  // True when the PEM signature's one signer has exactly one common name in
  // its subject, equal to publisher.
  static bool SignerIs(const std::string &pemSignature, const std::string &publisher);

private:
  std::string extraAuthorities_;
  std::string systemAuthorities_;
};

} // namespace kindrel
