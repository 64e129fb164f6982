#pragma once

#include <string>

namespace kindrel {

// The code-signing port: whether a program file may be started as coming
// from a given publisher.
class CodeSigning {
public:
  virtual ~CodeSigning() = default;

  // True when the file carries a valid signature over its contents, made
  // with a certificate that chains to a trusted authority and is issued to
  // publisher (the common name of its subject).
  virtual bool IsSignedBy(const std::string &path, const std::string &publisher) = 0;
};

} // namespace kindrel
