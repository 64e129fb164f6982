/*
 * Stores fixed-size pages for every node of a run. The first memoryPages pages are kept in memory;
 * later ones go to a temporary file. An Id indexes slots_. Freed slots and freed file offsets are
 * reused through freeSlots_ and freeSpilled_. A page stays where it was first placed, so freeing a
 * memory page makes room only for pages added later.
 */
#include "DryRunPages.h"

#include "SystemError.h"

#include <cstring>

namespace kindrel {

DryRunPages::DryRunPages(size_t memoryPages) : memoryPages_(memoryPages) {}

DryRunPages::~DryRunPages() {
  if (scratch_)
    std::fclose(scratch_);
}

bool DryRunPages::Spill(Slot &slot, const uint8_t *page) {
  // The scratch file is made only when the first page spills.
  if (!scratch_)
    scratch_ = std::tmpfile();
  int64_t at = spilledEnd_;
  // A freed offset is reused before the file grows.
  if (!freeSpilled_.empty())
    at = freeSpilled_.back();
  if (!scratch_ || fseeko(scratch_, at, SEEK_SET) != 0 ||
      std::fwrite(page, 1, PageSize, scratch_) != PageSize) {
    SetLastSystemError(SystemError::DiskFull);
    return false;
  }
  // The end moves only when the page was appended; otherwise the reused offset is taken off the
  // free list.
  if (at == spilledEnd_)
    spilledEnd_ += int64_t(PageSize);
  else
    freeSpilled_.pop_back();
  slot.spilledAt = at;
  return true;
}

bool DryRunPages::Add(const uint8_t *page, Id &id) {
  Slot slot;
  if (inMemory_ < memoryPages_) {
    slot.bytes = std::make_unique<uint8_t[]>(PageSize);
    std::memcpy(slot.bytes.get(), page, PageSize);
    ++inMemory_;
  } else if (!Spill(slot, page)) {
    return false;
  }
  slot.used = true;
  if (!freeSlots_.empty()) {
    id = freeSlots_.back();
    freeSlots_.pop_back();
    slots_[id] = std::move(slot);
  } else {
    id = slots_.size();
    slots_.push_back(std::move(slot));
  }
  return true;
}

bool DryRunPages::Read(Id id, uint8_t *page) const {
  const Slot &slot = slots_[id];
  if (slot.bytes) {
    std::memcpy(page, slot.bytes.get(), PageSize);
    return true;
  }
  // A slot with no bytes is spilled; its page is read back from its offset.
  if (fseeko(scratch_, slot.spilledAt, SEEK_SET) != 0 ||
      std::fread(page, 1, PageSize, scratch_) != PageSize) {
    SetLastSystemError(SystemError::GeneralFailure);
    return false;
  }
  return true;
}

bool DryRunPages::Write(Id id, size_t within, const uint8_t *data, size_t n) {
  Slot &slot = slots_[id];
  if (slot.bytes) {
    std::memcpy(slot.bytes.get() + within, data, n);
    return true;
  }
  if (fseeko(scratch_, slot.spilledAt + int64_t(within), SEEK_SET) != 0 ||
      std::fwrite(data, 1, n, scratch_) != n) {
    SetLastSystemError(SystemError::DiskFull);
    return false;
  }
  return true;
}

void DryRunPages::Drop(Id id) {
  Slot &slot = slots_[id];
  // A slot already dropped is left alone, so dropping twice does not free it twice.
  if (!slot.used)
    return;
  if (slot.bytes) {
    slot.bytes.reset();
    --inMemory_;
  } else {
    freeSpilled_.push_back(slot.spilledAt);
  }
  // The slot is reset to unused until Add hands its id out again.
  slot = Slot();
  freeSlots_.push_back(id);
}

} // namespace kindrel
