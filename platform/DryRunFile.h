#pragma once

#include "DryRunNode.h"
#include "File.h"

#include <memory>

namespace kindrel {

// A handle on a file of a dry run: its own position over the shared node.
class DryRunFile : public File {
public:
  explicit DryRunFile(std::shared_ptr<DryRunNode> node) : node_(std::move(node)) {}

  size_t Read(void *buffer, size_t n) override;
  size_t Write(const void *buffer, size_t n) override;
  int64_t Seek(int64_t offset, SeekOrigin origin) override;
  int64_t Position() override { return int64_t(position_); }
  int64_t Size() override { return int64_t(node_->Length()); }
  bool SetEndOfFile() override;
  bool Sync() override { return true; }

private:
  std::shared_ptr<DryRunNode> node_;
  uint64_t position_ = 0;
};

} // namespace kindrel
