/*
 * Builds the digest a restore record keeps. Begin records each file's length, then Changing is
 * called before every write, and appended bytes that arrive in order are folded into a per-file
 * XXH3 tail as they go. Finish completes each tail, reading from disk only what could not be
 * hashed that way. Combine then runs SHA-256 over the lengths after the change, the current bytes
 * of the recorded ranges, and the two tail hashes. Compute gives the same digest with no recorded
 * state, reading every tail whole. Slot 0 is the data file, slot 1 the directory file.
 */
#include "ImgDigest.h"

#include "ImgArchiveFile.h"

#include "platform/SystemError.h"

#include <openssl/evp.h>

#include <algorithm>
#include <memory>

namespace kindrel {

namespace {

using ImgLayout::ChunkDir;

// ChunkDir goes to slot 1; ChunkImg and any other value share the data file's slot 0.
size_t Slot(uint8_t file) {
  return file == ChunkDir ? 1 : 0;
}

// Returns null when allocation or SHA-256 setup fails; callers turn that into GeneralFailure.
std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX *)> NewContext() {
  std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX *)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  if (context && EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
    context.reset();
  return context;
}

bool Fail() {
  SetLastSystemError(SystemError::GeneralFailure);
  return false;
}

// Hashes n bytes of the file at offset, through the buffer.
bool HashFile(EVP_MD_CTX *context, File *reader, uint64_t offset, uint64_t n,
              std::vector<uint8_t> &buffer) {
  // A null reader is accepted only when nothing is to be read.
  if (n != 0 && !reader) {
    SetLastSystemError(SystemError::InvalidParameter);
    return false;
  }
  for (uint64_t done = 0; done < n;) {
    // Parts are at most buffer.size(), so the buffer must not be empty for the loop to advance.
    const size_t part = size_t(std::min<uint64_t>(n - done, buffer.size()));
    if (!ImgArchiveFile::ReadExact(*reader, offset + done, buffer.data(), part))
      return false;
    if (EVP_DigestUpdate(context, buffer.data(), part) != 1)
      return Fail();
    done += part;
  }
  return true;
}

} // namespace

// Each tail starts empty at the old length, in order, with a fresh hash.
void ImgDigest::Begin(const uint64_t before[2]) {
  for (size_t slot = 0; slot < 2; ++slot)
    tails_[slot] = Tail{before[slot], before[slot], true, {}};
}

void ImgDigest::Changing(uint8_t file, uint64_t offset, const uint8_t *data, uint64_t n) {
  Tail &tail = tails_[Slot(file)];
  const uint64_t end = offset + n;
  // Writes that end at or below the old length never touch the tail, and once a tail is out of
  // order nothing more is tracked.
  if (!tail.inOrder || end <= tail.before)
    return;
  // A write straddling the old end counts only from it: before 1000, offset 990, n 20 gives from
  // 1000, hashes data+10 for 10 bytes, and sets hashedTo to 1010.
  const uint64_t from = std::max(offset, tail.before);
  // Bytes once hashed that change again, or a cut, leave the tail to be read
  // when the digest is finished.
  if (!data || from < tail.hashedTo) {
    tail.inOrder = false;
    return;
  }
  // Bytes between the last write and this one were never written: the file
  // reads them as zeros.
  static const uint8_t zeros[4096] = {};
  // With hashedTo 1010 and a write at 5000, 3990 zero bytes are hashed before the data.
  for (uint64_t gap = from - tail.hashedTo; gap > 0;) {
    const size_t part = size_t(std::min<uint64_t>(gap, sizeof zeros));
    tail.hash.Update(zeros, part);
    gap -= part;
  }
  tail.hash.Update(data + (from - offset), size_t(end - from));
  tail.hashedTo = end;
}

bool ImgDigest::HashTail(File *reader, Tail &tail, uint64_t after, std::vector<uint8_t> &buffer,
                         uint64_t &value) {
  // Hashed as written when the writes came in order and the file grew no
  // further; else read whole.
  if (!tail.inOrder || tail.hashedTo > after) {
    tail.hash = ImgFastHash();
    tail.hashedTo = tail.before;
    tail.inOrder = true;
  }
  // Reads only from hashedTo on; a tail fully hashed in order reads nothing.
  for (uint64_t at = tail.hashedTo; at < after;) {
    const size_t part = size_t(std::min<uint64_t>(after - at, buffer.size()));
    if (!reader) {
      SetLastSystemError(SystemError::InvalidParameter);
      return false;
    }
    if (!ImgArchiveFile::ReadExact(*reader, at, buffer.data(), part))
      return false;
    tail.hash.Update(buffer.data(), part);
    at += part;
  }
  tail.hashedTo = std::max(tail.hashedTo, after);
  value = tail.hash.Value();
  return true;
}

bool ImgDigest::Finish(File *const readers[2], const std::vector<Range> &ranges,
                       const uint64_t after[2], std::vector<uint8_t> &buffer, Value &digest) {
  uint64_t tails[2] = {};
  for (size_t slot = 0; slot < 2; ++slot) {
    // max with before keeps a shrunken file's tail empty: before 5000, after 4000 hashes no bytes.
    if (!HashTail(readers[slot], tails_[slot], std::max(after[slot], tails_[slot].before), buffer,
                  tails[slot]))
      return false;
  }
  return Combine(readers, ranges, after, tails, buffer, digest);
}

bool ImgDigest::Compute(File *const readers[2], const std::vector<Range> &ranges,
                        const uint64_t before[2], const uint64_t after[2],
                        std::vector<uint8_t> &buffer, Value &digest) {
  uint64_t tails[2] = {};
  for (size_t slot = 0; slot < 2; ++slot) {
    // inOrder false makes HashTail reset and read the whole tail from before.
    Tail tail{before[slot], before[slot], false, {}};
    if (!HashTail(readers[slot], tail, std::max(after[slot], before[slot]), buffer, tails[slot]))
      return false;
  }
  return Combine(readers, ranges, after, tails, buffer, digest);
}

bool ImgDigest::Combine(File *const readers[2], const std::vector<Range> &ranges,
                        const uint64_t after[2], const uint64_t tails[2],
                        std::vector<uint8_t> &buffer, Value &digest) {
  auto context = NewContext();
  if (!context)
    return Fail();
  // The lengths go first, so a file cut or grown changes the digest even where ranges are clipped.
  uint8_t lengths[16];
  ImgLayout::WriteU64(lengths, after[0]);
  ImgLayout::WriteU64(lengths + 8, after[1]);
  if (EVP_DigestUpdate(context.get(), lengths, sizeof lengths) != 1)
    return Fail();
  // A range the change cut away has no bytes now; the lengths stand for it.
  for (const Range &range : ranges) {
    const size_t slot = Slot(range.file);
    // Clipped to the present length: a range at 4000 of 2000 bytes with after 5000 hashes 1000
    // bytes.
    const uint64_t end = std::min(range.offset + range.length, after[slot]);
    if (end > range.offset &&
        !HashFile(context.get(), readers[slot], range.offset, end - range.offset, buffer))
      return false;
  }
  uint8_t tailBytes[16];
  ImgLayout::WriteU64(tailBytes, tails[0]);
  ImgLayout::WriteU64(tailBytes + 8, tails[1]);
  if (EVP_DigestUpdate(context.get(), tailBytes, sizeof tailBytes) != 1)
    return Fail();
  unsigned int size = 0;
  // A size other than DigestSize is treated as a failure.
  if (EVP_DigestFinal_ex(context.get(), digest.data(), &size) != 1 || size != digest.size())
    return Fail();
  return true;
}

} // namespace kindrel
