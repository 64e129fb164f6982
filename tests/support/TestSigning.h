#pragma once

#include <string>
#include <vector>

namespace kindrel {

class TempDir;

// Certificates and Authenticode signatures made at run time for the
// signature tests: openssl makes the keys (EC, quick) and certificates,
// osslsigncode signs. Everything lives in the test's temporary folder.
// Failures throw std::runtime_error.
class TestSigning {
public:
  explicit TestSigning(const TempDir &dir);

  // A certificate authority named name; the path of its certificate (PEM).
  std::string Authority(const std::string &name);
  // A code-signing certificate with the subject given in openssl's
  // "/CN=..." form, issued by the authority; a name for Signed.
  std::string Publisher(const std::string &subject, const std::string &authority);
  // The smallest Windows program osslsigncode signs: headers and one
  // section holding a return.
  static std::string MinimalProgram();
  // The program's bytes signed by the publisher.
  std::string Signed(const std::string &program, const std::string &publisher);

private:
  std::string Path(const std::string &name) const;
  void Run(const std::vector<std::string> &argv) const;

  const TempDir &dir_;
  int serial_ = 1;
};

} // namespace kindrel
