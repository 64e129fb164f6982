/*
 * Implements the archive for the layout with 16-byte records: one data file that starts with a
 * header, then a table of entry records, then a table of zero-terminated names. All of this is
 * cached in head_, with the parsed header in header_ and the split names in names_. Load checks
 * these and fills the caches, and FindFileToIMG compares names while ignoring case. Adding an
 * entry grows the tables, so MakeRoom first moves the lowest-placed data to the end of the file
 * until nothing starts inside the area the tables will take. AddEntry then writes the whole new
 * head with one Rewrite. ReplaseFile reuses an entry's sectors when they are enough and appends
 * otherwise, RemoveFile rewrites the tables without the record and its name, and WriteMetka adds a
 * one-sector marker entry to an archive it opens itself.
 */
#include "ImgArchiveIV.h"

#include "engine/TextCodec.h"

#include "platform/SystemError.h"

#include <algorithm>
#include <cstring>

namespace kindrel {

namespace {

using ImgLayout::ImgEntryV3Size;
using ImgLayout::ImgHeaderV3Size;
using ImgLayout::SectorSize;

// UsedSectors is stored in 16 bits, so an entry can span at most this many sectors.
constexpr uint64_t MaxUsedSectors = 0xFFFF;

struct ResourceType {
  std::string_view extension;
  uint32_t type;
};
// Maps a file extension to a resource type. GetResID gives 0 for any extension not listed here.
constexpr ResourceType ResourceTypes[] = {
    {".wad", 1},   {".wtd", 8}, {".wbd", 32},  {".wdr", 110},
    {".wft", 112}, {".whm", 1}, {".wdd", 110}, {".wbn", 110},
};

bool IsAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80)
      return false;
  }
  return true;
}

// Names made only of ASCII are compared with a plain A-Z fold. Any byte of 0x80 or above sends
// both names through TextCodec::UpperCase.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (IsAscii(a) && IsAscii(b)) {
    if (a.size() != b.size())
      return false;
    for (size_t i = 0; i < a.size(); ++i) {
      auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
      if (upper(a[i]) != upper(b[i]))
        return false;
    }
    return true;
  }
  return TextCodec::UpperCase(a) == TextCodec::UpperCase(b);
}

} // namespace

ImgArchiveIV::ImgArchiveIV(std::unique_ptr<File> file, const std::string &name)
    : file_(std::move(file), name, error_) {}

std::unique_ptr<ImgArchiveIV> ImgArchiveIV::OpenIMG(FileSystem &files, const std::string &path,
                                                    const std::string &name, ImgError &failure) {
  auto file = ImgArchiveFile::OpenExisting(files, path);
  if (!file) {
    failure = {LastSystemError(), name};
    return nullptr;
  }
  return std::unique_ptr<ImgArchiveIV>(new ImgArchiveIV(std::move(file), name));
}

// Only the text from the last dot on is compared, and the case must match, so "a.WTD" and a name
// without a dot both give 0.
uint32_t ImgArchiveIV::GetResID(std::string_view name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos)
    return 0;
  for (const ResourceType &entry : ResourceTypes) {
    if (name.substr(dot) == entry.extension)
      return entry.type;
  }
  return 0;
}

uint64_t ImgArchiveIV::TablesEnd() const {
  // The entry table ends after the header and EntryCount records; the name table starts there.
  return ImgHeaderV3Size + uint64_t(header_.EntryCount) * ImgEntryV3Size;
}

ImgEntryV3 ImgArchiveIV::Entry(int64_t index) const {
  return ImgEntryV3::Read(head_.data() + ImgHeaderV3Size + size_t(index) * ImgEntryV3Size);
}

bool ImgArchiveIV::Load() {
  const std::string &name = file_.Name();
  const int64_t length = file_.Length();
  if (length < 0)
    return false;
  uint8_t header[ImgHeaderV3Size];
  if (uint64_t(length) < sizeof header)
    return file_.Fail(DamagedArchive, name + ": shorter than an archive header");
  if (!file_.ReadAt(0, header, sizeof header))
    return false;
  header_ = ImgHeaderV3::Read(header);
  if (header_.Magic != ImgLayout::MagicV3)
    return file_.Fail(DamagedArchive, name + ": not a plain archive of this version");
  if (header_.EntrySize != ImgEntryV3Size)
    return file_.Fail(DamagedArchive, name + ": entry size " + std::to_string(header_.EntrySize) +
                                          " instead of 16");
  // EntryCount records have to fit within TableSize, which covers the records and the names
  // together.
  if (TablesEnd() - ImgHeaderV3Size > header_.TableSize)
    return file_.Fail(DamagedArchive, name + ": entry count " + std::to_string(header_.EntryCount) +
                                          " exceeds the table size");
  // The whole head is read next, so the tables must lie inside the file.
  if (ImgHeaderV3Size + uint64_t(header_.TableSize) > uint64_t(length))
    return file_.Fail(DamagedArchive, name + ": table size " + std::to_string(header_.TableSize) +
                                          " exceeds the file size");
  head_.resize(ImgHeaderV3Size + size_t(header_.TableSize));
  if (!file_.ReadAt(0, head_.data(), head_.size()))
    return false;

  // The k-th name belongs to the k-th entry; bytes after the last
  // terminator are padding.
  names_.clear();
  const auto *names = reinterpret_cast<const char *>(head_.data() + TablesEnd());
  const size_t area = head_.size() - size_t(TablesEnd());
  size_t at = 0;
  // Names are cut at each zero byte in the area after the records. If a terminator is missing
  // before the end of TableSize, the table is damaged.
  while (names_.size() < header_.EntryCount) {
    const void *end = std::memchr(names + at, 0, area - at);
    if (!end)
      return file_.Fail(DamagedArchive, name + ": the name table holds fewer names than its " +
                                            std::to_string(header_.EntryCount) + " entries");
    const size_t stop = size_t(static_cast<const char *>(end) - names);
    names_.emplace_back(names + at, stop - at);
    at = stop + 1;
  }
  // namesLength_ counts the names with their terminators, so AddEntry knows where the next name
  // goes. For example, "a.wtd" and "b" give 6 + 2 = 8.
  namesLength_ = at;
  // Blanks and control characters before the first name are not part of it.
  if (!names_.empty()) {
    size_t skip = 0;
    while (skip < names_[0].size() && static_cast<unsigned char>(names_[0][skip]) <= 0x20)
      ++skip;
    names_[0].erase(0, skip);
  }
  if (std::string outside = EntryPastEnd(name, uint64_t(length)); !outside.empty())
    return file_.Fail(DamagedArchive, std::move(outside));
  return true;
}

int64_t ImgArchiveIV::FindFileToIMG(const std::string &name) const {
  // Names are searched in order and the first match wins.
  for (size_t i = 0; i < names_.size(); ++i) {
    if (SameIgnoringCase(names_[i], name))
      return int64_t(i);
  }
  return -1;
}

ImgArchive::Place ImgArchiveIV::DataOf(int64_t index) const {
  const ImgEntryV3 entry = Entry(index);
  // Both Offset and UsedSectors count whole sectors.
  return {uint64_t(entry.Offset) * SectorSize, uint64_t(entry.UsedSectors) * SectorSize};
}

ImgArchive::Place ImgArchiveIV::RecordPlace(const uint8_t *record) const {
  const ImgEntryV3 entry = ImgEntryV3::Read(record);
  return {uint64_t(entry.Offset) * SectorSize, uint64_t(entry.UsedSectors) * SectorSize};
}

std::string ImgArchiveIV::NameOf(int64_t index) const {
  return names_[size_t(index)];
}

bool ImgArchiveIV::CanStore(const std::string &name, uint32_t size, bool) {
  // The padded size, in sectors, has to fit the 16-bit UsedSectors.
  if (ImgLayout::PaddedSize(size) / SectorSize > MaxUsedSectors)
    return file_.Fail(SystemError::InvalidParameter,
                      name + ": " + std::to_string(size) +
                          " bytes are more than an entry of this archive version holds");
  return true;
}

bool ImgArchiveIV::ReadData(const Place &place, const ImgDataSink &sink) {
  return file_.ReadInto(place.offset, place.size, sink);
}

int64_t ImgArchiveIV::GetFirstFile() const {
  // Reads only the Offset word (byte 8 of each record) straight from head_. Ties keep the lower
  // index, and -1 comes back only when there are no entries.
  int64_t lowest = -1;
  uint32_t lowestOffset = 0;
  for (uint32_t i = 0; i < header_.EntryCount; ++i) {
    const uint32_t offset =
        LittleEndian::ReadU32(head_.data() + ImgHeaderV3Size + size_t(i) * ImgEntryV3Size + 8);
    if (lowest < 0 || offset < lowestOffset) {
      lowest = i;
      lowestOffset = offset;
    }
  }
  return lowest;
}

bool ImgArchiveIV::WriteEntry(int64_t index, const ImgEntryV3 &entry) {
  // head_ is changed along with the file, so later reads of the cache agree with the disk.
  uint8_t *record = head_.data() + ImgHeaderV3Size + size_t(index) * ImgEntryV3Size;
  entry.Write(record);
  return file_.WriteAt(ImgHeaderV3Size + uint64_t(index) * ImgEntryV3Size, record, ImgEntryV3Size);
}

bool ImgArchiveIV::MakeRoom(uint64_t limit, bool clearOld) {
  // Each pass moves the entry that starts lowest, as long as it starts at or below limit. A moved
  // entry lands past limit, so EntryCount passes are enough.
  for (uint32_t moved = 0; moved < header_.EntryCount; ++moved) {
    const int64_t lowest = GetFirstFile();
    if (lowest < 0)
      return true;
    ImgEntryV3 entry = Entry(lowest);
    const uint64_t start = uint64_t(entry.Offset) * SectorSize;
    if (start > limit)
      return true;
    const uint64_t size = uint64_t(entry.UsedSectors) * SectorSize;
    uint32_t sector = 0;
    // AppendSector(limit + 1) keeps the new place above the area the tables will grow into. The
    // copy comes before the record is changed, so the record never points at data that is not yet
    // written.
    if (!file_.AppendSector(limit + 1, sector) ||
        !file_.Copy(start, size, uint64_t(sector) * SectorSize))
      return false;
    entry.Offset = sector;
    // With clearOld, the old sectors are zeroed only after the record points away from them.
    if (!WriteEntry(lowest, entry) || (clearOld && !file_.Fill(start, size)))
      return false;
  }
  return true;
}

bool ImgArchiveIV::AddEntry(const ImgEntryV3 &entry, const std::string &name) {
  ImgHeaderV3 header = header_;
  ++header.EntryCount;
  // TableSize grows by one record plus the name and its terminator.
  header.TableSize += uint32_t(ImgEntryV3Size + name.size() + 1);
  // The new head holds the header, the old records, the new record, the old names and then the new
  // name. Its last byte stays zero as the name's terminator.
  std::vector<uint8_t> tables(size_t(TablesEnd()) + ImgEntryV3Size + namesLength_ + name.size() +
                              1);
  header.Write(tables.data());
  std::memcpy(tables.data() + ImgHeaderV3Size, head_.data() + ImgHeaderV3Size,
              size_t(TablesEnd()) - ImgHeaderV3Size);
  uint8_t *p = tables.data() + TablesEnd();
  entry.Write(p);
  p += ImgEntryV3Size;
  std::memcpy(p, head_.data() + TablesEnd(), namesLength_);
  std::memcpy(p + namesLength_, name.data(), name.size());
  // If the new tables fail to write, the old head is written back and header_ stays as it was.
  if (!file_.Rewrite(0, tables, head_))
    return false;
  header_ = header;
  return true;
}

bool ImgArchiveIV::WriteFileIMG(const std::string &name, uint32_t size, const ImgDataSource &source,
                                uint64_t minimum) {
  const uint64_t padded = ImgLayout::PaddedSize(size);
  uint32_t sector = 0;
  // head takes the first bytes of the data, up to and including the resource flags word that the
  // new record copies.
  std::vector<uint8_t> head(ImgLayout::ResourceFlagsAt + 4);
  if (!file_.AppendSector(minimum, sector) ||
      !file_.WriteFrom(uint64_t(sector) * SectorSize, size, padded, source, head))
    return false;
  // PaddingFlags holds the number of zero bytes added after the data, plus ImgLayout's base value.
  const ImgEntryV3 entry{LittleEndian::ReadU32(head.data() + ImgLayout::ResourceFlagsAt),
                         GetResID(name), sector, uint16_t(padded / SectorSize),
                         uint16_t(padded - size + ImgLayout::PaddingFlagsBase)};
  return AddEntry(entry, name);
}

uint64_t ImgArchiveIV::NewEntryLimit(const std::string &name) const {
  // TableSize already counts the entry table; the new record and name
  // follow the tables.
  return ImgHeaderV3Size + uint64_t(header_.TableSize) + ImgEntryV3Size + name.size();
}

bool ImgArchiveIV::WriteNewFile(const std::string &name, uint32_t size,
                                const ImgDataSource &source) {
  const uint64_t limit = NewEntryLimit(name);
  // Data that starts at or below limit is moved out first, and then the new data goes at limit + 1
  // or later.
  return MakeRoom(limit, false) && WriteFileIMG(name, size, source, limit + 1);
}

bool ImgArchiveIV::ReplaseFile(int64_t index, const std::string &, uint32_t size,
                               const ImgDataSource &source) {
  ImgEntryV3 entry = Entry(index);
  const uint64_t padded = ImgLayout::PaddedSize(size);
  const uint64_t available = uint64_t(entry.UsedSectors) * SectorSize;
  std::vector<uint8_t> head(ImgLayout::ResourceFlagsAt + 4);
  // Data that fits is rewritten in place and zero-padded over the entry's whole old span.
  // UsedSectors is then set to the new padded size.
  if (available >= padded) {
    if (!file_.WriteFrom(uint64_t(entry.Offset) * SectorSize, size, available, source, head))
      return false;
  } else {
    uint32_t sector = 0;
    // Larger data goes into a new sector at the end, never below the tables. The old sectors are
    // left as they were.
    if (!file_.AppendSector(head_.size(), sector) ||
        !file_.WriteFrom(uint64_t(sector) * SectorSize, size, padded, source, head))
      return false;
    entry.Offset = sector;
  }
  entry.ResourceFlags = LittleEndian::ReadU32(head.data() + ImgLayout::ResourceFlagsAt);
  entry.UsedSectors = uint16_t(padded / SectorSize);
  entry.PaddingFlags = uint16_t(padded - size + ImgLayout::PaddingFlagsBase);
  return WriteEntry(index, entry);
}

bool ImgArchiveIV::RemoveFile(int64_t index, const std::string &) {
  ImgHeaderV3 header = header_;
  --header.EntryCount;
  std::vector<uint8_t> tables(ImgHeaderV3Size);
  const size_t at = ImgHeaderV3Size + size_t(index) * ImgEntryV3Size;
  tables.insert(tables.end(), head_.begin() + ImgHeaderV3Size, head_.begin() + ptrdiff_t(at));
  tables.insert(tables.end(), head_.begin() + ptrdiff_t(at + ImgEntryV3Size),
                head_.begin() + ptrdiff_t(TablesEnd()));
  // The name table is rebuilt from names_, skipping the removed index, so the removed record's
  // name goes with it.
  for (size_t i = 0; i < names_.size(); ++i) {
    if (i == size_t(index))
      continue;
    tables.insert(tables.end(), names_[i].begin(), names_[i].end());
    tables.push_back(0);
  }
  // Bytes after the last name keep what they held.
  header.TableSize = uint32_t(tables.size() - ImgHeaderV3Size);
  header.Write(tables.data());
  // The new tables are shorter than head_. On failure the whole old head is written back.
  if (!file_.Rewrite(0, tables, head_))
    return false;
  header_ = header;
  return true;
}

std::vector<uint8_t> ImgArchiveIV::RecordOf(int64_t index) const {
  const auto at = head_.begin() + ptrdiff_t(ImgHeaderV3Size + size_t(index) * ImgEntryV3Size);
  return {at, at + ptrdiff_t(ImgEntryV3Size)};
}

bool ImgArchiveIV::Lengths(uint64_t &img, uint64_t &dir) {
  const int64_t length = file_.Length();
  // dir is always 0, because this layout has no separate directory file.
  img = uint64_t(std::max<int64_t>(length, 0));
  dir = 0;
  return length >= 0;
}

bool ImgArchiveIV::RestoreEntry(const std::string &name, const std::vector<uint8_t> &record,
                                const ImgDataSource &source) {
  if (record.size() != ImgEntryV3Size || name.empty())
    return file_.Fail(SystemError::InvalidParameter, name + ": no entry record to put back");
  ImgEntryV3 entry = ImgEntryV3::Read(record.data());
  const int64_t found = FindFileToIMG(name);
  // An existing entry keeps its record slot, so its data only has to stay above the current
  // tables. A new entry needs room for the grown tables, which MakeRoom clears first.
  const uint64_t headEnd = found >= 0 ? HeadEnd() : NewEntryLimit(name) + 1;
  if (found < 0 && !MakeRoom(headEnd - 1, false))
    return false;
  uint64_t at = 0;
  if (!WriteRestored(file_, RecordPlace(record.data()), found, headEnd, source, at))
    return false;
  // Only Offset changes; every other field comes from the former record.
  entry.Offset = uint32_t(at / SectorSize);
  return found >= 0 ? WriteEntry(found, entry) : AddEntry(entry, name);
}

bool ImgArchiveIV::WriteMetka(FileSystem &files, const std::string &path) {
  // The file is opened with ShareMode::None, unlike the ReadWrite sharing that OpenExisting uses.
  auto file = files.OpenReadWrite(path, ShareMode::None);
  if (!file)
    return false;
  ImgArchiveIV archive(std::move(file), path);
  // An archive that already holds the marker is left alone, and false is returned.
  if (!archive.Load() || archive.FindFileToIMG(ImgLayout::MarkerIV) >= 0)
    return false;
  const std::string marker = ImgLayout::MarkerIV;
  // Room for the marker's record and name: 9 + 20 + TableSize + EntrySize.
  const uint64_t limit = marker.size() + 1 + ImgHeaderV3Size + archive.header_.TableSize +
                         archive.header_.EntrySize - 1;
  // Here MakeRoom also zeroes the old places of the data it moves.
  if (!archive.MakeRoom(limit, true))
    return false;
  uint32_t sector = 0;
  if (!archive.file_.AppendSector(limit + 1, sector))
    return false;
  // Builds one zero-filled sector that holds the marker text at its start and again at its end.
  std::vector<uint8_t> data(SectorSize, 0);
  const std::string_view text = ImgLayout::MarkerIVText;
  std::memcpy(data.data(), text.data(), text.size());
  std::memcpy(data.data() + SectorSize - text.size(), text.data(), text.size());
  if (!archive.file_.WriteAt(uint64_t(sector) * SectorSize, data.data(), data.size()))
    return false;
  // The record is added only after the marker sector is on disk.
  return archive.AddEntry({ImgLayout::MarkerIVFlags, ImgLayout::MarkerIVType, sector, 1, 0},
                          marker);
}

} // namespace kindrel
