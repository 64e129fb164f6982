/*
 * Works out, from what each version gives through Count, DataOf and HeadEnd, which bytes of the
 * data file are in use. From that it finds the end of all live data, whether a length is reached,
 * and how far a later cut may go. It also checks that every entry lies inside the file, picks
 * where restored data goes, and reads 32-byte directory records by place and by name. Entries of
 * size 0 are skipped throughout, so their offsets never count as used.
 */
#include "ImgArchive.h"

#include "ImgArchiveFile.h"

#include <algorithm>
#include <cstring>

namespace kindrel {

// Starts at the end of the header and tables and raises it to the end of each non-empty entry.
// With no entries the result is HeadEnd().
uint64_t ImgArchive::LiveEnd() const {
  uint64_t end = HeadEnd();
  for (int64_t i = 0, count = Count(); i < count; ++i) {
    const Place place = DataOf(i);
    if (place.size != 0)
      end = std::max(end, place.offset + place.size);
  }
  return end;
}

bool ImgArchive::UsedUpTo(uint64_t length) const {
  if (HeadEnd() >= length)
    return true;
  // Walks from the last entry back, so an entry added at the end is met first. It stops at the
  // first place that reaches length.
  for (int64_t i = Count() - 1; i >= 0; --i) {
    const Place place = DataOf(i);
    if (place.size != 0 && place.offset + place.size >= length)
      return true;
  }
  return false;
}

uint64_t ImgArchive::KeepLength(uint64_t length) const {
  const int64_t count = Count();
  std::vector<Place> used;
  used.reserve(size_t(count) + 1);
  if (HeadEnd() != 0)
    used.push_back({0, HeadEnd()});
  for (int64_t i = 0; i < count; ++i) {
    const Place place = DataOf(i);
    if (place.size != 0)
      used.push_back(place);
  }
  // Sorting by offset lets one pass merge places that overlap or touch into runs.
  std::sort(used.begin(), used.end(),
            [](const Place &a, const Place &b) { return a.offset < b.offset; });
  // The runs of used bytes, lowest first; only the last one matters.
  uint64_t runStart = 0;
  uint64_t runEnd = 0;
  bool first = true;
  for (const Place &place : used) {
    // Example: places [0,100), [100,300) and [500,600) give the runs [0,300) and [500,600). With
    // length 600 the result is 500; with length 700 it is 700.
    if (first || place.offset > runEnd) {
      runStart = place.offset;
      runEnd = place.offset + place.size;
      first = false;
    } else {
      runEnd = std::max(runEnd, place.offset + place.size);
    }
  }
  // With no used bytes, or a last run that ends below length, the tail above it is unused, so
  // length is kept whole.
  if (first || runEnd < length)
    return length;
  // The min keeps the result at length when the last run starts beyond it.
  return std::min(runStart, length);
}

std::string ImgArchive::EntryPastEnd(const std::string &archive, uint64_t length) const {
  for (int64_t i = 0, count = Count(); i < count; ++i) {
    // The test uses size > length - offset only once offset <= length is known, so offset + size
    // cannot wrap.
    const Place place = DataOf(i);
    // An empty entry has nothing to read back, wherever it points.
    if (place.size != 0 && (place.offset > length || place.size > length - place.offset))
      return archive + ": the data of entry \"" + NameOf(i) + "\" lies past the end of the file";
  }
  return {};
}

bool ImgArchive::Unused(uint64_t offset, uint64_t size, int64_t except, uint64_t headEnd,
                        uint64_t length) const {
  // Testing offset > length first keeps length - offset from wrapping. A place inside the header
  // or tables is never unused.
  if (offset < headEnd || offset > length || size > length - offset)
    return false;
  for (int64_t i = 0, count = Count(); i < count; ++i) {
    const Place place = DataOf(i);
    // This is a half-open overlap test. A request or entry of size 0 overlaps nothing, so it
    // passes whenever it lies in range.
    if (i != except && place.size != 0 && size != 0 && place.offset < offset + size &&
        offset < place.offset + place.size)
      return false;
  }
  return true;
}

bool ImgArchive::WriteRestored(ImgArchiveFile &file, const Place &former, int64_t found,
                               uint64_t headEnd, const ImgDataSource &source, uint64_t &at) {
  const int64_t length = file.KnownLength();
  // A size above UINT32_MAX cannot be passed as WriteFrom's 32-bit size.
  if (length < 0 || former.size > UINT32_MAX)
    return false;
  at = former.offset;
  if (!Unused(at, former.size, found, headEnd, uint64_t(length))) {
    // The entry's own current place is reused when it is at least the former size. Otherwise a new
    // sector is taken at the end, at or above headEnd.
    const Place own = found >= 0 ? DataOf(found) : Place{};
    uint32_t sector = 0;
    if (found >= 0 && own.size >= former.size)
      sector = uint32_t(own.offset / ImgLayout::SectorSize);
    else if (!file.AppendSector(headEnd, sector))
      return false;
    at = uint64_t(sector) * ImgLayout::SectorSize;
  }
  // head is empty, so WriteFrom keeps none of the first bytes of the data.
  std::vector<uint8_t> head;
  // size and padded are equal here, so no zero padding follows the data.
  return file.WriteFrom(at, uint32_t(former.size), former.size, source, head);
}

ImgDirEntry ImgArchive::DirEntryAt(const std::vector<uint8_t> &directory, int64_t index) {
  return ImgDirEntry::Read(directory.data() + size_t(index) * ImgLayout::ImgDirEntrySize);
}

ImgArchive::Place ImgArchive::DirPlace(const uint8_t *record) {
  // The first two 32-bit little-endian words are the offset and the size, both counted in sectors.
  return {uint64_t(LittleEndian::ReadU32(record)) * ImgLayout::SectorSize,
          uint64_t(LittleEndian::ReadU32(record + 4)) * ImgLayout::SectorSize};
}

std::vector<uint8_t> ImgArchive::DirRecordAt(const std::vector<uint8_t> &directory, int64_t index) {
  const auto at = directory.begin() + ptrdiff_t(size_t(index) * ImgLayout::ImgDirEntrySize);
  return {at, at + ptrdiff_t(ImgLayout::ImgDirEntrySize)};
}

bool ImgArchive::DirNameIs(const uint8_t *record, const std::string &name) {
  // The name field starts at byte 8, after the two sector words.
  const uint8_t *field = record + 8;
  const size_t n = name.size();
  // The first byte settles almost every comparison of a large directory.
  if (n == 0 ? field[0] != 0 : field[0] != uint8_t(name[0]))
    return false;
  // A name longer than the field never matches.
  if (n > ImgLayout::DirNameSize || std::memcmp(field, name.data(), n) != 0)
    return false;
  // A name that fills the whole field matches without a terminator. A shorter one needs a zero
  // right after it, so "ab" does not match a field holding "abc".
  return n == ImgLayout::DirNameSize || field[n] == 0;
}

} // namespace kindrel
