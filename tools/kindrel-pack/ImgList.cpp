/*
 * Lists the entries of an archive directory in one of three layouts. The choice depends on the
 * file's first four bytes: a "VER2" tag, the MagicV3 header, or, failing both, a separate .dir
 * file beside the archive. With a key, the MagicV3 layout is also tried after decrypting. Each
 * reader bounds every table against the file length before allocating or reading it, then fills
 * the Listing. Read returns an empty string or a message naming the file. Print writes one
 * fixed-width row per entry, adding a resource-type column only for the MagicV3 layouts.
 */
#include "ImgList.h"

#include "actions/archives/ImgLayout.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace kindrel {

namespace {

using namespace ImgLayout;

bool ReadAt(std::ifstream &in, uint64_t offset, std::vector<uint8_t> &bytes) {
  // Clearing resets eof and fail flags left by an earlier short read; without it the seek and read
  // below would do nothing.
  in.clear();
  in.seekg(std::streamoff(offset));
  in.read(reinterpret_cast<char *>(bytes.data()), std::streamsize(bytes.size()));
  // True only when every requested byte arrived, so a read running past the end fails instead of
  // leaving zeros.
  return size_t(in.gcount()) == bytes.size();
}

std::string DirPathOf(const std::string &path) {
  std::filesystem::path dir(path);
  // "a.img" becomes "a.dir"; a path without an extension gets ".dir" appended.
  dir.replace_extension(".dir");
  return dir.string();
}

// San Andreas records hold two 16-bit sizes where Vice City has one u32.
void ReadDirectory(const std::vector<uint8_t> &records, bool sanAndreas,
                   ImgList::Listing &listing) {
  // A trailing piece shorter than ImgDirEntrySize is ignored.
  for (size_t at = 0; at + ImgDirEntrySize <= records.size(); at += ImgDirEntrySize) {
    const ImgDirEntry entry = ImgDirEntry::Read(records.data() + at);
    listing.entries.push_back(
        {entry.Name, entry.Offset, sanAndreas ? SectorsV2(entry.Size) : entry.Size, 0});
  }
}

std::string ReadSA(std::ifstream &in, uint64_t length, const std::string &path,
                   ImgList::Listing &listing) {
  std::vector<uint8_t> header(ImgHeaderV2Size);
  if (!ReadAt(in, 0, header))
    return path + ": cannot read the header";
  const ImgHeaderV2 v2 = ImgHeaderV2::Read(header.data());
  // The product is taken in 64 bits, so a 32-bit count cannot overflow it. The check comes before
  // allocation, so a huge count cannot demand more memory than the file holds.
  if (ImgHeaderV2Size + uint64_t(v2.EntryCount) * ImgDirEntrySize > length)
    return path + ": entry count " + std::to_string(v2.EntryCount) + " exceeds the file size";
  std::vector<uint8_t> records(size_t(v2.EntryCount) * ImgDirEntrySize);
  if (!ReadAt(in, ImgHeaderV2Size, records))
    return path + ": cannot read the directory";
  listing.version = "San Andreas";
  ReadDirectory(records, true, listing);
  return {};
}

// key: the archive is encrypted; header and tables are decrypted here.
std::string ReadIV(std::ifstream &in, uint64_t length, const std::string &path,
                   const ImgCipher::Key *key, ImgList::Listing &listing) {
  std::vector<uint8_t> header(ImgHeaderV3Size);
  if (!ReadAt(in, 0, header))
    return path + ": cannot read the header";
  // With a key, only EncryptedHeaderSize bytes are decrypted, and the magic must then appear.
  // Without a key the caller has already matched the magic.
  if (key && (!ImgCipher::Decrypt(*key, header.data(), EncryptedHeaderSize, DecryptRounds) ||
              LittleEndian::ReadU32(header.data()) != MagicV3))
    return path + ": not a San Andreas, GTA IV or Vice City archive (no \"VER2\" tag, no GTA IV "
                  "header plain or decrypted with the ImgArchiveKey setting, no .dir beside it)";
  const ImgHeaderV3 v3 = ImgHeaderV3::Read(header.data());
  if (v3.EntrySize != ImgEntryV3Size)
    return path + ": entry size " + std::to_string(v3.EntrySize) + " instead of 16";
  const uint64_t entryTable = uint64_t(v3.EntryCount) * ImgEntryV3Size;
  // Names follow the entries inside the same table, so the entries must fit in TableSize. For
  // example, 100 entries of 16 bytes need a TableSize of at least 1600.
  if (entryTable > v3.TableSize)
    return path + ": entry count " + std::to_string(v3.EntryCount) + " exceeds the table size";
  if (ImgHeaderV3Size + uint64_t(v3.TableSize) > length)
    return path + ": table size " + std::to_string(v3.TableSize) + " exceeds the file size";
  std::vector<uint8_t> tables(v3.TableSize);
  if (!ReadAt(in, ImgHeaderV3Size, tables))
    return path + ": cannot read the tables";
  if (key && !ImgCipher::Decrypt(*key, tables.data(),
                                 tables.size() / CipherBlockSize * CipherBlockSize, DecryptRounds))
    return path + ": the tables cannot be decrypted";
  listing.version = key ? "GTA IV (encrypted)" : "GTA IV";
  // Names begin right after the entry table, one NUL-terminated name per entry, in entry order.
  size_t name = size_t(entryTable);
  for (uint32_t i = 0; i < v3.EntryCount; ++i) {
    // memchr searches only the rest of the table, so a missing terminator is reported instead of
    // being read past the buffer.
    const void *end = std::memchr(tables.data() + name, 0, tables.size() - name);
    if (!end)
      return path + ": the name table holds fewer names than its " + std::to_string(v3.EntryCount) +
             " entries";
    const size_t stop = size_t(static_cast<const uint8_t *>(end) - tables.data());
    const ImgEntryV3 entry = ImgEntryV3::Read(tables.data() + size_t(i) * ImgEntryV3Size);
    listing.entries.push_back(
        {std::string(reinterpret_cast<const char *>(tables.data()) + name, stop - name),
         entry.Offset, entry.UsedSectors, entry.ResourceType});
    // The next name starts just after this one's NUL.
    name = stop + 1;
  }
  return {};
}

} // namespace

std::string ImgList::Read(const std::string &path, Listing &listing,
                          const std::optional<ImgCipher::Key> &key) {
  // Cleared first, so entries from an earlier call never mix into this one.
  listing = {};
  std::error_code error;
  const uint64_t length = std::filesystem::file_size(path, error);
  std::ifstream in(path, std::ios::binary);
  if (error || !in)
    return path + ": cannot be read";
  std::vector<uint8_t> magic(4, 0);
  // Files under four bytes skip both tag checks and go on to the .dir and key attempts.
  const bool hasMagic = length >= 4 && ReadAt(in, 0, magic);
  if (hasMagic && std::memcmp(magic.data(), "VER2", 4) == 0)
    return ReadSA(in, length, path, listing);
  if (hasMagic && LittleEndian::ReadU32(magic.data()) == MagicV3)
    return ReadIV(in, length, path, nullptr, listing);
  const std::string dirPath = DirPathOf(path);
  if (std::filesystem::is_regular_file(dirPath, error)) {
    std::ifstream dir(dirPath, std::ios::binary);
    const uint64_t dirLength = std::filesystem::file_size(dirPath, error);
    // The .dir length is rounded down to whole records.
    std::vector<uint8_t> records(size_t(dirLength / ImgDirEntrySize * ImgDirEntrySize));
    if (error || !dir || !ReadAt(dir, 0, records))
      return dirPath + ": cannot be read";
    listing.version = "Vice City";
    ReadDirectory(records, false, listing);
    return {};
  }
  // The key is tried only after both plain layouts and the .dir file fail, and only when the file
  // can hold a whole header.
  if (key && length >= ImgHeaderV3Size)
    return ReadIV(in, length, path, &*key, listing);
  return path + ": not a San Andreas, plain GTA IV or Vice City archive (no \"VER2\" tag, no "
                "GTA IV magic, no .dir beside it); an encrypted GTA IV archive is listed with "
                "the ImgArchiveKey setting";
}

void ImgList::Print(const std::string &path, const Listing &listing, std::ostream &out) {
  const bool iv = listing.version.starts_with("GTA IV");
  out << path << ": " << listing.version << " archive, " << listing.entries.size()
      << (listing.entries.size() == 1 ? " entry\n" : " entries\n");
  out << (iv ? "     #     offset  sectors  type  name\n" : "     #     offset  sectors  name\n");
  char line[64];
  for (size_t i = 0; i < listing.entries.size(); ++i) {
    const Entry &entry = listing.entries[i];
    // The 64-byte buffer bounds each formatted piece; snprintf truncates rather than overflowing
    // it.
    std::snprintf(line, sizeof line, "%6zu %10u %8u ", i, entry.offset, entry.sectors);
    out << line;
    if (iv) {
      std::snprintf(line, sizeof line, "%5u ", entry.resourceType);
      out << line;
    }
    out << " " << entry.name << "\n";
  }
}

} // namespace kindrel
