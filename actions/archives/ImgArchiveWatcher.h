#pragma once

#include <cstdint>

namespace kindrel {

class ImgArchiveFile;

// Told by an archive file before any of its bytes change, so that what is
// about to be lost can be kept first. The undo journal of an archive step is
// one.
class ImgArchiveWatcher {
public:
  virtual ~ImgArchiveWatcher() = default;

  // Bytes [offset, offset + n) of the file are about to be overwritten with
  // data, or cut away (data null). fileId tells the data file (1) from a
  // directory file (2). False stops the change before it is made; the
  // watcher has noted why on the file.
  virtual bool BeforeChange(ImgArchiveFile &file, uint8_t fileId, uint64_t offset,
                            const uint8_t *data, uint64_t n) = 0;
};

} // namespace kindrel
