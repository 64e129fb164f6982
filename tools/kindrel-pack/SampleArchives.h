#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kindrel {

// Small game archives of each version for the sample game folders, built
// from entry names and data in directory order. Data is padded to whole
// sectors and placed after the directory or tables, in order.
class SampleArchives {
public:
  using Entries = std::vector<std::pair<std::string, std::string>>;
  using Key = std::array<uint8_t, 32>;

  // "VER2", the count, the directory, the data.
  static std::string SanAndreas(const Entries &entries);
  // The `.img` (data only, from sector 0) and the `.dir` (records only).
  static std::pair<std::string, std::string> ViceCity(const Entries &entries);
  // A plain GTA IV archive: header, entry table, name table, data.
  static std::string GtaIV(const Entries &entries);
  // The archive encrypted with key as the games store it: the first 16
  // header bytes and TableSize / 16 blocks from offset 20, each block
  // encrypted 16 times with AES-256. Empty when the cipher is not available.
  static std::string EncryptIV(const std::string &plain, const Key &key);
  // The samples' own key, never the games': set it as ImgArchiveKey to let
  // the installer decrypt the sample's encrypted archive.
  static Key SampleKey();
  static std::string KeyHex(const Key &key);
};

} // namespace kindrel
