/*
 * Builds small image archives in memory from name/data pairs in three layouts, and can encrypt the
 * header and tables of the third layout. Each builder pads every entry's data to whole sectors and
 * records its start and length in sectors. The data is laid out in entry order after the header or
 * tables, except in the split layout, which returns data and directory as two strings. EncryptIV
 * takes GtaIV's output, and SampleKey and KeyHex supply the samples' key and its text form.
 */
#include "SampleArchives.h"

#include "actions/archives/ImgArchiveIV.h"
#include "actions/archives/ImgLayout.h"

#include <openssl/evp.h>

#include <cstring>

namespace kindrel {

namespace {

using namespace ImgLayout;

// Zero-fills bytes up to PaddedSize of its length. Sectors divides that same padded length, so an
// entry's stored sector count matches the bytes appended for it.
std::string Padded(std::string bytes) {
  bytes.resize(PaddedSize(bytes.size()), '\0');
  return bytes;
}

uint32_t Sectors(const std::string &data) {
  return uint32_t(PaddedSize(data.size()) / SectorSize);
}

} // namespace

std::string SampleArchives::SanAndreas(const Entries &entries) {
  // The directory area is padded to whole sectors before any data, so the first entry starts at
  // the sector right after it.
  const size_t directoryEnd = ImgHeaderV2Size + entries.size() * ImgDirEntrySize;
  std::string file(PaddedSize(directoryEnd), '\0');
  auto *bytes = reinterpret_cast<uint8_t *>(file.data());
  ImgHeaderV2 header;
  std::memcpy(header.Tag, "VER2", 4);
  header.EntryCount = uint32_t(entries.size());
  header.Write(bytes);
  std::string data;
  for (size_t i = 0; i < entries.size(); ++i) {
    // An entry's offset is the sector where its padded data will land: the directory area plus all
    // data appended so far. With a one-sector directory and entries of one and two sectors, the
    // offsets come out as 1 and 2.
    const ImgDirEntry entry{uint32_t((file.size() + data.size()) / SectorSize),
                            Sectors(entries[i].second), entries[i].first};
    entry.Write(reinterpret_cast<uint8_t *>(file.data()) + ImgHeaderV2Size + i * ImgDirEntrySize);
    data += Padded(entries[i].second);
  }
  return file + data;
}

std::pair<std::string, std::string> SampleArchives::ViceCity(const Entries &entries) {
  std::string img;
  std::string dir(entries.size() * ImgDirEntrySize, '\0');
  for (size_t i = 0; i < entries.size(); ++i) {
    // Offsets here count from the start of the .img alone, because the directory is a separate
    // file.
    const ImgDirEntry entry{uint32_t(img.size() / SectorSize), Sectors(entries[i].second),
                            entries[i].first};
    entry.Write(reinterpret_cast<uint8_t *>(dir.data()) + i * ImgDirEntrySize);
    img += Padded(entries[i].second);
  }
  return {img, dir};
}

std::string SampleArchives::GtaIV(const Entries &entries) {
  std::string names;
  for (const auto &entry : entries)
    names += entry.first + '\0';
  ImgHeaderV3 header;
  header.Magic = MagicV3;
  header.Version = 3;
  header.EntryCount = uint32_t(entries.size());
  // The table size covers the entry table plus the NUL-terminated names that the memcpy below
  // places right after it.
  header.TableSize = uint32_t(entries.size() * ImgEntryV3Size + names.size());
  header.EntrySize = uint16_t(ImgEntryV3Size);
  std::string file(PaddedSize(ImgHeaderV3Size + header.TableSize), '\0');
  auto *bytes = reinterpret_cast<uint8_t *>(file.data());
  header.Write(bytes);
  std::memcpy(bytes + ImgHeaderV3Size + entries.size() * ImgEntryV3Size, names.data(),
              names.size());
  std::string data;
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::string padded = Padded(entries[i].second);
    ImgEntryV3 entry;
    // A copy of the 4 bytes at offset 8 of the entry's own data.
    if (padded.size() >= ResourceFlagsAt + 4)
      entry.ResourceFlags =
          LittleEndian::ReadU32(reinterpret_cast<const uint8_t *>(padded.data()) + ResourceFlagsAt);
    entry.ResourceType = ImgArchiveIV::GetResID(entries[i].first);
    entry.Offset = uint32_t((file.size() + data.size()) / SectorSize);
    entry.UsedSectors = uint16_t(Sectors(entries[i].second));
    // Stores the number of padding bytes plus PaddingFlagsBase. For example, data padded from 100
    // to N bytes stores N - 100 + PaddingFlagsBase.
    entry.PaddingFlags = uint16_t(padded.size() - entries[i].second.size() + PaddingFlagsBase);
    entry.Write(bytes + ImgHeaderV3Size + i * ImgEntryV3Size);
    data += padded;
  }
  return file + data;
}

std::string SampleArchives::EncryptIV(const std::string &plain, const Key &key) {
  if (plain.size() < ImgHeaderV3Size)
    return {};
  // Runs DecryptRounds passes of AES-256 in ECB mode with padding off, each pass encrypting the
  // previous pass's output. Any failure, or an input that is not whole blocks, yields an empty
  // string.
  const auto encrypt = [&key](std::string blocks) {
    EVP_CIPHER_CTX *context = EVP_CIPHER_CTX_new();
    if (!context)
      return std::string();
    std::string out(blocks.size() + CipherBlockSize, '\0');
    bool done = EVP_EncryptInit_ex(context, EVP_aes_256_ecb(), nullptr, key.data(), nullptr) == 1 &&
                EVP_CIPHER_CTX_set_padding(context, 0) == 1;
    for (int round = 0; done && round < DecryptRounds; ++round) {
      int written = 0;
      done = EVP_EncryptUpdate(context, reinterpret_cast<unsigned char *>(out.data()), &written,
                               reinterpret_cast<const unsigned char *>(blocks.data()),
                               int(blocks.size())) == 1 &&
             size_t(written) == blocks.size();
      blocks.assign(out.data(), blocks.size());
    }
    EVP_CIPHER_CTX_free(context);
    return done ? blocks : std::string();
  };
  const uint32_t tableSize =
      LittleEndian::ReadU32(reinterpret_cast<const uint8_t *>(plain.data()) + 12);
  // Only whole cipher blocks of the tables are encrypted, and a trailing partial block stays
  // plain. With 16-byte blocks, a table size of 45 covers 32 bytes.
  const size_t tables = tableSize / CipherBlockSize * CipherBlockSize;
  if (ImgHeaderV3Size + tables > plain.size())
    return {};
  const std::string head = encrypt(plain.substr(0, EncryptedHeaderSize));
  const std::string table = encrypt(plain.substr(ImgHeaderV3Size, tables));
  // Encrypting zero table bytes also gives an empty string, so an empty table counts as a failure
  // only when there were blocks to encrypt.
  if (head.empty() || (tables != 0 && table.empty()))
    return {};
  std::string file = plain;
  file.replace(0, EncryptedHeaderSize, head);
  file.replace(ImgHeaderV3Size, tables, table);
  return file;
}

SampleArchives::Key SampleArchives::SampleKey() {
  Key key{};
  // Every byte depends on its index alone, so each call returns the same key.
  for (size_t i = 0; i < key.size(); ++i)
    key[i] = uint8_t(0xA5 ^ (i * 37));
  return key;
}

// Writes two uppercase hex digits per byte, high nibble first, so 0x3C gives "3C" and a 32-byte
// key gives 64 characters.
std::string SampleArchives::KeyHex(const Key &key) {
  static const char digits[] = "0123456789ABCDEF";
  std::string hex;
  for (uint8_t byte : key) {
    hex += digits[byte >> 4];
    hex += digits[byte & 15];
  }
  return hex;
}

} // namespace kindrel
