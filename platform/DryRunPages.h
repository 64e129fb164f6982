#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace kindrel {

// The pages a dry run wrote, for all its files: the first ones in memory,
// the rest in an unnamed scratch file, so that the plan of a mod of any size
// holds a bounded amount of memory (a mod's files and the originals its
// uninstaller keeps would otherwise all be held at once).
class DryRunPages {
public:
  static constexpr size_t PageSize = 64 * 1024;
  static constexpr size_t DefaultMemoryPages = 1024; // 64 MiB
  using Id = size_t;

  explicit DryRunPages(size_t memoryPages = DefaultMemoryPages);
  ~DryRunPages();
  DryRunPages(const DryRunPages &) = delete;
  DryRunPages &operator=(const DryRunPages &) = delete;

  // Keeps a copy of a whole page; false with the system error set when the
  // scratch file cannot take it.
  bool Add(const uint8_t *page, Id &id);
  // The whole page into page.
  bool Read(Id id, uint8_t *page) const;
  // Part of a page, from within.
  bool Write(Id id, size_t within, const uint8_t *data, size_t n);
  void Drop(Id id);

  size_t PagesInMemory() const { return inMemory_; }

private:
  struct Slot {
    std::unique_ptr<uint8_t[]> bytes; // in memory; null when in the scratch file
    int64_t spilledAt = -1;
    bool used = false;
  };
  bool Spill(Slot &slot, const uint8_t *page);

  size_t memoryPages_;
  size_t inMemory_ = 0;
  std::vector<Slot> slots_;
  std::vector<Id> freeSlots_;
  std::vector<int64_t> freeSpilled_;
  int64_t spilledEnd_ = 0;
  std::FILE *scratch_ = nullptr;
};

} // namespace kindrel
