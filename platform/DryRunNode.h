#pragma once

#include "DryRunPages.h"
#include "FileSystem.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kindrel {

// A file's contents as a dry run left them: the pages written, over the
// bytes of the real file it began from (none for a created file). Held by
// every handle open on it, so they all see one file. Its pages are kept in
// the run's page store.
class DryRunNode {
public:
  static constexpr uint64_t PageSize = DryRunPages::PageSize;

  // A file that begins as the real file at path (length bytes long).
  DryRunNode(std::shared_ptr<DryRunPages> store, std::unique_ptr<File> base, uint64_t length,
             std::string path);
  // A new, empty file.
  DryRunNode(std::shared_ptr<DryRunPages> store, std::string path);
  ~DryRunNode();
  DryRunNode(const DryRunNode &) = delete;
  DryRunNode &operator=(const DryRunNode &) = delete;

  // False with the system error set when the real file could not be read.
  bool ReadAt(uint64_t offset, void *buffer, size_t n);
  bool WriteAt(uint64_t offset, const void *data, size_t n);
  void Resize(uint64_t length);
  uint64_t Length() const { return length_; }

  // Whether any byte in the range was written, or lies past what is left of
  // the real file.
  bool Written(uint64_t offset, uint64_t size) const;
  // Whether the node began as a real file and still has some of its bytes.
  bool HasBase() const { return base_ != nullptr; }

  bool exists = true;
  bool readOnly = false;
  bool attributesSet = false;
  bool executable = false;
  // The path the file was first named with.
  std::string path;

private:
  // Fills a whole page from the view as it stands (pages, then the real
  // file, then zeros).
  bool LoadPage(uint64_t index, std::vector<uint8_t> &page);

  std::shared_ptr<DryRunPages> store_;
  std::unique_ptr<File> base_;
  uint64_t baseLength_ = 0; // bytes of the real file still in view
  uint64_t length_ = 0;
  std::map<uint64_t, DryRunPages::Id> pages_; // page index -> page in the store
};

} // namespace kindrel
