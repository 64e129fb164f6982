/*
 * Checks whether a Windows program carries an Authenticode signature from a given publisher by
 * running osslsigncode twice and then reading its output with libcrypto. IsSignedBy makes a
 * scratch folder and, when an extra authority file is set, joins it with the system file there. It
 * then runs verify, runs extract-signature into the folder and hands the PEM text to SignerIs. The
 * folder and all in it go when IsSignedBy returns, and any failure on the way gives false.
 */
#include "OsslCodeSigning.h"

#include "PosixFileSystem.h"
#include "Spawn.h"

#include <openssl/bio.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/pkcs7.h>
#include <openssl/x509.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace kindrel {

namespace {

// Gives an empty string only when the file cannot be opened, so a missing authority file adds
// nothing to the joined one.
std::string ReadAll(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return in ? bytes.str() : std::string();
}

// Removes the folder and what the checks left in it.
class ScratchFolder {
public:
  ScratchFolder() {
    const char *temp = std::getenv("TMPDIR");
    // mkdtemp fills in the XXXXXX in place, hence the writable data(). An unset or empty TMPDIR
    // falls back to /tmp.
    path_ = std::string(temp != nullptr && temp[0] != '\0' ? temp : "/tmp") + "/kindrel-sig-XXXXXX";
    if (::mkdtemp(path_.data()) == nullptr)
      path_.clear();
  }
  ~ScratchFolder() {
    std::error_code ignored;
    if (!path_.empty())
      std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder &) = delete;
  ScratchFolder &operator=(const ScratchFolder &) = delete;

  // False when mkdtemp failed; IsSignedBy then gives false before running anything.
  bool Made() const { return !path_.empty(); }
  std::string Of(const std::string &name) const { return path_ + "/" + name; }

private:
  std::string path_;
};

} // namespace

OsslCodeSigning::OsslCodeSigning(std::string extraAuthorities, std::string systemAuthorities)
    : extraAuthorities_(std::move(extraAuthorities)),
      systemAuthorities_(std::move(systemAuthorities)) {}

bool OsslCodeSigning::IsSignedBy(const std::string &path, const std::string &publisher) {
  ScratchFolder scratch;
  if (!scratch.Made() || publisher.empty())
    return false;
  const std::string file = PosixFileSystem::NativePath(path);

  // osslsigncode takes one authority file: the extra ones join a copy of the
  // system's.
  std::string authorities = systemAuthorities_;
  // Without an extra file, the system file is passed by its own path and nothing is copied.
  if (!extraAuthorities_.empty()) {
    authorities = scratch.Of("authorities.pem");
    std::ofstream out(authorities, std::ios::binary);
    out << ReadAll(systemAuthorities_) << '\n' << ReadAll(extraAuthorities_);
    // A failed flush (a full disk, say) may leave a partial file, so the check is given up.
    if (!out.flush())
      return false;
  }
  // Any non-zero exit status, for a bad signature or chain, ends the check.
  if (RunProgram({"osslsigncode", "verify", "-in", file, "-CAfile", authorities}) != 0)
    return false;
  const std::string signature = scratch.Of("signature.pem");
  if (RunProgram({"osslsigncode", "extract-signature", "-pem", "-in", file, "-out", signature}) !=
      0)
    return false;
  // The name is read only after verify has passed on the same file.
  return SignerIs(ReadAll(signature), publisher);
}

bool OsslCodeSigning::SignerIs(const std::string &pemSignature, const std::string &publisher) {
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(
      BIO_new_mem_buf(pemSignature.data(), int(pemSignature.size())), BIO_free);
  if (!bio)
    return false;
  std::unique_ptr<PKCS7, decltype(&PKCS7_free)> pkcs7(
      PEM_read_bio_PKCS7(bio.get(), nullptr, nullptr, nullptr), PKCS7_free);
  // Only signedData content has signers to read.
  if (!pkcs7 || !PKCS7_type_is_signed(pkcs7.get()))
    return false;
  // The stack is ours, its certificates stay the signature's.
  std::unique_ptr<STACK_OF(X509), void (*)(STACK_OF(X509) *)> signers(
      PKCS7_get0_signers(pkcs7.get(), nullptr, 0), [](STACK_OF(X509) * s) { sk_X509_free(s); });
  // No signer, or more than one, is refused.
  if (!signers || sk_X509_num(signers.get()) != 1)
    return false;
  X509_NAME *subject = X509_get_subject_name(sk_X509_value(signers.get(), 0));
  const int index = X509_NAME_get_index_by_NID(subject, NID_commonName, -1);
  // A second search that starts after index finds a second common name. A subject with two is
  // refused, so neither can stand in for the other.
  if (index < 0 || X509_NAME_get_index_by_NID(subject, NID_commonName, index) >= 0)
    return false;
  unsigned char *utf8 = nullptr;
  const int length =
      ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, index)));
  if (length < 0)
    return false;
  // Exact byte comparison, so case and spacing matter. The UTF-8 buffer is OpenSSL's and is freed
  // on the next line.
  const bool same = std::string(reinterpret_cast<char *>(utf8), size_t(length)) == publisher;
  OPENSSL_free(utf8);
  return same;
}

} // namespace kindrel
