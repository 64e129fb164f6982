#pragma once

#include <cstdint>
#include <string>

namespace kindrel {

// Why and where reading a package had to stop. Thrown by BodyReader and
// caught by PackageReport, which keeps everything read before it.
class ReadStop {
public:
  ReadStop(uint64_t offset, std::string reason) : offset_(offset), reason_(std::move(reason)) {}

  uint64_t Offset() const { return offset_; }
  const std::string &Reason() const { return reason_; }

private:
  uint64_t offset_;
  std::string reason_;
};

} // namespace kindrel
