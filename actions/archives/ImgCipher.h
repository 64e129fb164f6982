#pragma once

#include "ImgArchiveWatcher.h"

#include "platform/FileSystem.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace kindrel {

// The encryption of GTA IV archives: AES-256 in ECB mode on 16-byte blocks,
// each block decrypted 16 times in a row with the same key. The key comes
// from the settings (ImgArchiveKey); none is compiled in.
class ImgCipher {
public:
  using Key = std::array<uint8_t, 32>;

  // The code DecryptIMG leaves when there is no key or the header does not
  // decrypt to the magic value.
  static constexpr uint32_t NotDecrypted = 1392;

  // Turns an encrypted archive into a plain one in place, for good. True for
  // an archive that is plain now (also one that was plain already); false,
  // with the file untouched and the system error set, when it is missing,
  // cannot be opened, there is no key, or the header does not decrypt to the
  // magic value. A failing write is undone as far as the disk allows. The
  // watcher (if any) is told before the bytes change.
  static bool DecryptIMG(FileSystem &files, const std::string &path, const std::optional<Key> &key,
                         ImgArchiveWatcher *watcher = nullptr);

  // Decrypts whole 16-byte blocks in place, each `rounds` times; false when
  // the cipher is not available.
  static bool Decrypt(const Key &key, uint8_t *data, size_t size, int rounds);
};

} // namespace kindrel
