/*
 * Holds a file's dry-run contents as a sparse map from page index to a page in the shared
 * DryRunPages store, laid over the real file through base_. A read takes each page from the store
 * when it was written. Otherwise it takes the real file's bytes up to baseLength_, and zeros past
 * that. The first write to a page copies that page's current view into the store before changing
 * it. Resize lowers baseLength_ and drops pages, so bytes cut off do not come back.
 */
#include "DryRunNode.h"

#include "SystemError.h"

#include <algorithm>
#include <cstring>

namespace kindrel {

DryRunNode::DryRunNode(std::shared_ptr<DryRunPages> store, std::unique_ptr<File> base,
                       uint64_t length, std::string path)
    : path(std::move(path)), store_(std::move(store)), base_(std::move(base)), baseLength_(length),
      length_(length) {}

DryRunNode::DryRunNode(std::shared_ptr<DryRunPages> store, std::string path)
    : path(std::move(path)), store_(std::move(store)) {}

DryRunNode::~DryRunNode() {
  // Pages go back to the store so their slots and memory count can be reused.
  for (const auto &page : pages_)
    store_->Drop(page.second);
}

bool DryRunNode::LoadPage(uint64_t index, std::vector<uint8_t> &page) {
  page.assign(PageSize, 0);
  const uint64_t start = index * PageSize;
  // A created file, or a page past what is left of the real file, is all zeros.
  if (!base_ || start >= baseLength_)
    return true;
  // The last real page is only partly read. With a base of 1.5 pages, page 1 takes half a page
  // from disk and the rest stays zero.
  const size_t n = size_t(std::min<uint64_t>(PageSize, baseLength_ - start));
  if (base_->Seek(int64_t(start), SeekOrigin::Begin) < 0)
    return false;
  for (size_t got = 0; got < n;) {
    const size_t r = base_->Read(page.data() + got, n - got);
    if (r == 0) {
      // The real file shrank under the run.
      if (LastSystemError() == SystemError::Success)
        SetLastSystemError(SystemError::HandleEof);
      return false;
    }
    got += r;
  }
  return true;
}

bool DryRunNode::ReadAt(uint64_t offset, void *buffer, size_t n) {
  auto *out = static_cast<uint8_t *>(buffer);
  std::vector<uint8_t> scratch;
  for (size_t done = 0; done < n;) {
    const uint64_t at = offset + done;
    const uint64_t index = at / PageSize;
    const size_t within = size_t(at % PageSize);
    // A chunk ends at the page's end. With within at PageSize-10 and n 100, 10 bytes come from
    // this page and 90 from the next.
    const size_t chunk = std::min<size_t>(n - done, PageSize - within);
    if (auto page = pages_.find(index); page != pages_.end()) {
      scratch.resize(PageSize);
      if (!store_->Read(page->second, scratch.data()))
        return false;
    } else if (!LoadPage(index, scratch)) {
      return false;
    }
    std::memcpy(out + done, scratch.data() + within, chunk);
    done += chunk;
  }
  return true;
}

bool DryRunNode::WriteAt(uint64_t offset, const void *data, size_t n) {
  const auto *in = static_cast<const uint8_t *>(data);
  for (size_t done = 0; done < n;) {
    const uint64_t at = offset + done;
    const uint64_t index = at / PageSize;
    const size_t within = size_t(at % PageSize);
    const size_t chunk = std::min<size_t>(n - done, PageSize - within);
    auto page = pages_.find(index);
    if (page == pages_.end()) {
      std::vector<uint8_t> loaded;
      DryRunPages::Id id = 0;
      // The current view is loaded first, so a partial write keeps the page's other bytes.
      if (!LoadPage(index, loaded) || !store_->Add(loaded.data(), id))
        return false;
      page = pages_.emplace(index, id).first;
    }
    if (!store_->Write(page->second, within, in + done, chunk))
      return false;
    done += chunk;
  }
  // Writing past the end grows the file; a gap before offset reads as zeros.
  length_ = std::max<uint64_t>(length_, offset + n);
  return true;
}

void DryRunNode::Resize(uint64_t length) {
  if (length < length_) {
    // Bytes cut off read as zeros if the file grows again.
    baseLength_ = std::min(baseLength_, length);
    // The count rounds up, so a page still partly inside the new length is kept. For a length of
    // PageSize+1, pages from 2 on are dropped and page 1 has its tail zeroed.
    const uint64_t firstGone = (length + PageSize - 1) / PageSize;
    for (auto gone = pages_.lower_bound(firstGone); gone != pages_.end();) {
      store_->Drop(gone->second);
      gone = pages_.erase(gone);
    }
    if (auto last = pages_.find(length / PageSize); last != pages_.end()) {
      const std::vector<uint8_t> zeros(PageSize - length % PageSize, 0);
      // A failed write leaves the bytes as they were, past the end.
      store_->Write(last->second, length % PageSize, zeros.data(), zeros.size());
    }
  }
  length_ = length;
}

bool DryRunNode::Written(uint64_t offset, uint64_t size) const {
  if (size == 0)
    return false;
  // Bytes past what remains of the real file, or any byte of a created file, count as written.
  if (!base_ || offset + size > baseLength_)
    return true;
  const auto first = pages_.lower_bound(offset / PageSize);
  // The range is written if any stored page lies between its first and last page.
  return first != pages_.end() && first->first <= (offset + size - 1) / PageSize;
}

} // namespace kindrel
