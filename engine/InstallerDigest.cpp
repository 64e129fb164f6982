/*
 * Digests installer bytes fed in file order, reading the Size bytes at valueAt as zeros so the
 * stored value can sit inside the data it covers. The static helpers read a file, handle, range or
 * stdio stream in chunks of at most ChunkSize, pass each chunk to Update and return Final's value.
 * Any short read or read error gives false and leaves value untouched.
 */
#include "InstallerDigest.h"

#include <xxhash.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace kindrel {

namespace {

constexpr size_t ChunkSize = 0x100000;

// Matches the deleter type state_ declares, so the XXH3 state is freed with the library's own
// call.
void FreeState(XXH3_state_s *state) {
  XXH3_freeState(state);
}

} // namespace

InstallerDigest::InstallerDigest(int64_t valueAt)
    : state_(XXH3_createState(), FreeState), valueAt_(valueAt) {
  XXH3_128bits_reset(state_.get());
}

InstallerDigest::~InstallerDigest() = default;

void InstallerDigest::Update(const void *data, size_t n) {
  const auto *bytes = static_cast<const uint8_t *>(data);
  const int64_t end = position_ + int64_t(n);
  const int64_t valueEnd = valueAt_ + int64_t(Size);
  // A chunk wholly before or wholly after the value field is hashed as it is.
  if (end <= valueAt_ || position_ >= valueEnd) {
    XXH3_128bits_update(state_.get(), bytes, n);
  } else {
    // The value field is part of the file but not of what it digests: the
    // bytes are taken as zeros, so the value can be written after the fact.
    const size_t before = size_t(std::max<int64_t>(0, valueAt_ - position_));
    const size_t after = size_t(std::max<int64_t>(0, end - valueEnd));
    const uint8_t zeros[Size] = {};
    // Example: with valueAt 100, a 32-byte chunk at 96 ends at 128, past the field's end at 116,
    // so 4 real bytes, 16 zeros and the last 12 real bytes are hashed.
    XXH3_128bits_update(state_.get(), bytes, before);
    XXH3_128bits_update(state_.get(), zeros, n - before - after);
    XXH3_128bits_update(state_.get(), bytes + n - after, after);
  }
  position_ = end;
}

InstallerDigest::Value InstallerDigest::Final() const {
  XXH128_canonical_t canonical;
  // Reading the digest leaves the XXH3 state unchanged, so Final can be const.
  XXH128_canonicalFromHash(&canonical, XXH3_128bits_digest(state_.get()));
  Value value;
  std::memcpy(value.data(), canonical.digest, Size);
  return value;
}

bool InstallerDigest::OfFile(FileSystem &files, const std::string &path, int64_t valueAt,
                             Value &value) {
  auto file = files.OpenRead(path, ShareMode::ReadWrite);
  return file && OfHandle(*file, valueAt, value);
}

bool InstallerDigest::OfStream(std::FILE *file, int64_t valueAt, Value &value) {
  if (std::fseek(file, 0, SEEK_SET) != 0)
    return false;
  InstallerDigest digest(valueAt);
  std::vector<uint8_t> buffer(ChunkSize);
  // Reads until fread returns 0, at end of file or on an error; the ferror check below tells the
  // two apart.
  for (size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), file)) > 0;)
    digest.Update(buffer.data(), n);
  if (std::ferror(file))
    return false;
  value = digest.Final();
  return true;
}

bool InstallerDigest::OfHandle(File &file, int64_t valueAt, Value &value) {
  const int64_t size = file.Size();
  return size >= 0 && Digest(file, 0, size, valueAt, value);
}

bool InstallerDigest::OfRange(File &file, int64_t from, int64_t to, Value &value) {
  // The value lies outside the range: every byte counts.
  return Digest(file, from, to, to - from, value);
}

bool InstallerDigest::Digest(File &file, int64_t from, int64_t to, int64_t valueAt,
                             Value &value) {
  InstallerDigest digest(valueAt);
  // Sized to the range when it is under ChunkSize, so small ranges avoid a 1 MiB buffer; an empty
  // or reversed range reads nothing and gives the digest of no bytes.
  std::vector<uint8_t> buffer(size_t(std::min<int64_t>(ChunkSize, std::max<int64_t>(to - from, 0))));
  for (int64_t at = from; at < to;) {
    const size_t n = size_t(std::min<int64_t>(int64_t(buffer.size()), to - at));
    // A short read fails the whole digest instead of hashing a partial file.
    if (file.ReadAt(at, buffer.data(), n) != n)
      return false;
    digest.Update(buffer.data(), n);
    at += int64_t(n);
  }
  value = digest.Final();
  return true;
}

std::string InstallerDigest::Hex(const Value &value) {
  static constexpr char Digits[] = "0123456789abcdef";
  std::string text;
  for (uint8_t byte : value) {
    // High nibble first, so the 16 bytes give 32 lowercase hex characters.
    text += Digits[byte >> 4];
    text += Digits[byte & 15];
  }
  return text;
}

} // namespace kindrel
