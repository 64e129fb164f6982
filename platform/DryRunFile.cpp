/*
 * Implements a file handle over a shared DryRunNode: each handle keeps its own position, so
 * several handles on one node move independently while seeing the same bytes.
 */
#include "DryRunFile.h"

#include "SystemError.h"

#include <algorithm>

namespace kindrel {

size_t DryRunFile::Read(void *buffer, size_t n) {
  const uint64_t length = node_->Length();
  if (position_ >= length)
    return 0;
  // Reads are clipped at the node's length: with a length of 10, position 8 and n 5, two bytes are
  // read.
  const size_t count = size_t(std::min<uint64_t>(n, length - position_));
  if (!node_->ReadAt(position_, buffer, count))
    return 0;
  position_ += count;
  return count;
}

size_t DryRunFile::Write(const void *buffer, size_t n) {
  if (!node_->WriteAt(position_, buffer, n))
    return 0;
  position_ += n;
  return n;
}

int64_t DryRunFile::Seek(int64_t offset, SeekOrigin origin) {
  int64_t base = 0;
  if (origin == SeekOrigin::Current)
    base = int64_t(position_);
  else if (origin == SeekOrigin::End)
    base = int64_t(node_->Length());
  // Only a negative target is refused; seeking past the end is allowed, and a later write there
  // grows the node.
  if (base + offset < 0) {
    SetLastSystemError(SystemError::InvalidParameter);
    return -1;
  }
  position_ = uint64_t(base + offset);
  return int64_t(position_);
}

bool DryRunFile::SetEndOfFile() {
  // The node is cut or grown to the handle's position.
  node_->Resize(position_);
  return true;
}

} // namespace kindrel
