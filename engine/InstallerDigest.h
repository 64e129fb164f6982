#pragma once

#include "platform/File.h"
#include "platform/FileSystem.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

struct XXH3_state_s;

namespace kindrel {

// The digest an installer carries of itself: XXH3-128 (seed 0) over every
// byte of the file, program image, package and trailer, with the 16 bytes of
// the digest's own value read as zeros. It finds damage (a flipped byte, a
// cut file), not tampering: whoever changes the file can write a new digest.
// The value is kept in XXH3's canonical form, most significant byte first.
class InstallerDigest {
public:
  // The info record that carries it ("V9"): its body is the value alone.
  static constexpr char RecordKind = 'V';
  static constexpr uint32_t RecordNumber = 9;
  static constexpr size_t Size = 16;
  using Value = std::array<uint8_t, Size>;

  // valueAt: the file offset of the value's first byte.
  explicit InstallerDigest(int64_t valueAt);
  ~InstallerDigest();
  InstallerDigest(const InstallerDigest &) = delete;
  InstallerDigest &operator=(const InstallerDigest &) = delete;

  // Takes the file's next bytes, in order from its first.
  void Update(const void *data, size_t n);
  Value Final() const;

  // The digest of a whole file, read through the port; false when it cannot
  // be read to its end.
  static bool OfFile(FileSystem &files, const std::string &path, int64_t valueAt, Value &value);
  // The same for an open file, read at offsets (its position stays).
  static bool OfHandle(File &file, int64_t valueAt, Value &value);
  // The digest of bytes [from, to) of an open file, every byte counted
  // (an uninstaller's seal); its position stays where it was.
  static bool OfRange(File &file, int64_t from, int64_t to, Value &value);
  // The same for a native file open for reading, from its first byte.
  static bool OfStream(std::FILE *file, int64_t valueAt, Value &value);

  static std::string Hex(const Value &value);

private:
  // Bytes [from, to) of file, with the value at valueAt counted from `from`.
  static bool Digest(File &file, int64_t from, int64_t to, int64_t valueAt, Value &value);

  std::unique_ptr<XXH3_state_s, void (*)(XXH3_state_s *)> state_;
  int64_t valueAt_;
  int64_t position_ = 0;
};

} // namespace kindrel
