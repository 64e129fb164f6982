/*
 * Encodes archive install and delete step bodies. Both write the count and, per item, the archive
 * path, entry name and data size; only Install follows each item with its data bytes.
 */
#include "ImgTestBodies.h"

namespace kindrel::ImgTestBodies {

PackageBody Install(const std::vector<Item> &items) {
  PackageBody body;
  body.U32(uint32_t(items.size())); // item count
  for (const Item &item : items) {
    body.Text(item.archive, 1024)        // ArchivePath
        .Text(item.entry, 100)           // EntryName
        .U32(uint32_t(item.data.size())) // DataSize
        .Bytes(item.data);               // data
  }
  return body;
}

PackageBody Delete(const std::vector<Item> &items) {
  PackageBody body;
  body.U32(uint32_t(items.size()));
  for (const Item &item : items)
    body.Text(item.archive, 1024).Text(item.entry, 100).U32(uint32_t(item.data.size()));
  return body;
}

} // namespace kindrel::ImgTestBodies
