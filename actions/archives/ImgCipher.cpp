/*
 * Decrypts encrypted IV archives in place with OpenSSL AES-256 in ECB mode. Decrypt runs the
 * cipher over the whole blocks of a buffer, once per round, in chunks through a scratch buffer.
 * DecryptIMG reads the header and returns at once when the magic shows a plain archive. Otherwise
 * it decrypts a copy of the header to test the key, then decrypts the tables after it. Header and
 * tables are written back together only after the watcher is registered. Every failure path sets
 * the last system error through one lambda.
 */
#include "ImgCipher.h"

#include "ImgArchiveFile.h"
#include "ImgLayout.h"

#include "platform/SystemError.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace kindrel {

namespace {

using ImgLayout::CipherBlockSize;
using ImgLayout::EncryptedHeaderSize;
using ImgLayout::ImgHeaderV3Size;

// Deleter for unique_ptr, so the cipher context is freed on every early return.
struct CipherContextFree {
  void operator()(EVP_CIPHER_CTX *context) const { EVP_CIPHER_CTX_free(context); }
};

} // namespace

bool ImgCipher::Decrypt(const Key &key, uint8_t *data, size_t size, int rounds) {
  std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> context(EVP_CIPHER_CTX_new());
  // Padding is off because the input is whole blocks with none; with it on, EVP holds back the
  // last block of each update, and the written != chunk check would fail.
  if (!context ||
      EVP_DecryptInit_ex(context.get(), EVP_aes_256_ecb(), nullptr, key.data(), nullptr) != 1 ||
      EVP_CIPHER_CTX_set_padding(context.get(), 0) != 1)
    return false;
  // Only whole blocks are decrypted: for size 20, whole is 16 and bytes 16..19 stay as they are.
  const size_t whole = size / CipherBlockSize * CipherBlockSize;
  // EVP may write up to one block more than it is given, hence the extra block.
  std::vector<uint8_t> out(whole + CipherBlockSize);
  // ECB works block by block, so decrypting the whole run once per round is
  // decrypting each block that many times.
  for (int round = 0; round < rounds; ++round) {
    for (size_t done = 0; done < whole;) {
      // Capped at 1 MiB so the length fits the int EVP takes; 3 MiB + 16 bytes go as 1 MiB, 1 MiB,
      // 1 MiB, 16.
      const int chunk = int(std::min<size_t>(whole - done, 1 << 20));
      int written = 0;
      if (EVP_DecryptUpdate(context.get(), out.data(), &written, data + done, chunk) != 1 ||
          written != chunk)
        return false;
      // Copied back in place, so the next round decrypts this round's output.
      std::memcpy(data + done, out.data(), size_t(chunk));
      done += size_t(chunk);
    }
  }
  return true;
}

bool ImgCipher::DecryptIMG(FileSystem &files, const std::string &path,
                           const std::optional<Key> &key, ImgArchiveWatcher *watcher) {
  auto handle = ImgArchiveFile::OpenExisting(files, path);
  if (!handle)
    return false;
  ImgError error;
  ImgArchiveFile file(std::move(handle), path, error);
  // Success as the code means "use the error ImgArchiveFile recorded in error"; any other code is
  // set as given.
  auto failed = [&error](uint32_t code) {
    SetLastSystemError(code != SystemError::Success ? code : error.code);
    return false;
  };
  uint8_t header[ImgHeaderV3Size];
  if (!file.ReadAt(0, header, sizeof header))
    return failed(SystemError::Success);
  // Already plain: true, with nothing written and the watcher never told.
  if (LittleEndian::ReadU32(header) == ImgLayout::MagicV3)
    return true;
  if (!key)
    return failed(NotDecrypted);
  uint8_t plain[ImgHeaderV3Size];
  std::memcpy(plain, header, sizeof plain);
  // A copy is decrypted so that header stays as read; only its first 16 bytes are encrypted, bytes
  // 16..19 are used as found.
  if (!Decrypt(*key, plain, EncryptedHeaderSize, ImgLayout::DecryptRounds) ||
      LittleEndian::ReadU32(plain) != ImgLayout::MagicV3)
    return failed(NotDecrypted);

  const ImgHeaderV3 decrypted = ImgHeaderV3::Read(plain);
  // Rounded down to whole blocks: a TableSize of 1000 decrypts 992 bytes and leaves the last 8 as
  // read.
  const size_t tables = decrypted.TableSize / CipherBlockSize * CipherBlockSize;
  const int64_t length = file.Length();
  if (length < 0)
    return failed(SystemError::Success);
  if (ImgHeaderV3Size + uint64_t(tables) > uint64_t(length))
    return failed(NotDecrypted);
  // Header and tables go back in one write, so the archive is never left
  // with a plain header over encrypted tables.
  std::vector<uint8_t> original(ImgHeaderV3Size + tables);
  if (!file.ReadAt(0, original.data(), original.size()))
    return failed(SystemError::Success);
  std::vector<uint8_t> region = original;
  std::memcpy(region.data(), plain, EncryptedHeaderSize);
  // The tables start right after the 20-byte header, in the copy, so the file is untouched until
  // Rewrite.
  if (!Decrypt(*key, region.data() + ImgHeaderV3Size, tables, ImgLayout::DecryptRounds))
    return failed(SystemError::GeneralFailure);
  // fileId 1 is the data file, as the watcher interface numbers it.
  file.Watch(watcher, 1);
  // Rewrite receives the bytes as read alongside the new ones.
  if (file.Rewrite(0, region, original))
    return true;
  return failed(SystemError::Success);
}

} // namespace kindrel
