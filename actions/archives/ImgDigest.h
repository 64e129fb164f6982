#pragma once

#include "ImgFastHash.h"
#include "ImgLayout.h"

#include "platform/File.h"

#include <array>
#include <cstdint>
#include <vector>

namespace kindrel {

// The digest an archive restore record keeps of the archive as a change
// left it: SHA-256 over the lengths of the files after the change, the
// bytes now at the places the change overwrote, and a fast 64-bit hash
// (ImgFastHash) of the bytes each file gained past its former length, which
// can be far more. An undo that finds the same digest knows that nothing
// touched what the change wrote.
//
// The bytes a change appends are hashed as they are written, in order, so
// they need not be read back; only what could not be hashed that way is read
// from the files when the digest is finished.
class ImgDigest {
public:
  // A range of bytes a record holds: file is ImgLayout::ChunkImg or ChunkDir.
  struct Range {
    uint8_t file;
    uint64_t offset;
    uint64_t length;
  };
  using Value = std::array<uint8_t, ImgLayout::DigestSize>;

  // Starts a change of files whose lengths are `before` (data file, then
  // directory file).
  void Begin(const uint64_t before[2]);
  // Bytes about to be written at offset of a file (ImgLayout::ChunkImg or
  // ChunkDir); null data means they are about to be cut away.
  void Changing(uint8_t file, uint64_t offset, const uint8_t *data, uint64_t n);
  // The digest of the files as they are now, read through readers (null
  // where a file has no directory). False with the system error set.
  bool Finish(File *const readers[2], const std::vector<Range> &ranges, const uint64_t after[2],
              std::vector<uint8_t> &buffer, Value &digest);

  // The same digest, everything read from the files.
  static bool Compute(File *const readers[2], const std::vector<Range> &ranges,
                      const uint64_t before[2], const uint64_t after[2],
                      std::vector<uint8_t> &buffer, Value &digest);

private:
  // What is known of the bytes one file gained.
  struct Tail {
    uint64_t before = 0;
    uint64_t hashedTo = 0; // every byte from before up to here is hashed
    bool inOrder = true;   // false once bytes already hashed were changed
    ImgFastHash hash;
  };

  static bool Combine(File *const readers[2], const std::vector<Range> &ranges,
                      const uint64_t after[2], const uint64_t tails[2],
                      std::vector<uint8_t> &buffer, Value &digest);
  static bool HashTail(File *reader, Tail &tail, uint64_t after, std::vector<uint8_t> &buffer,
                       uint64_t &value);

  Tail tails_[2];
};

} // namespace kindrel
