#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace kindrel {

// What went wrong with an archive operation: a system error code for the
// error box, and a line naming the archive when the code alone says little.
struct ImgError {
  uint32_t code = 0;
  std::string detail;
};

// Fills the buffer with the next n bytes of an entry's data; false when they
// could not be had (the package ended).
using ImgDataSource = std::function<bool(uint8_t *buffer, size_t n)>;
// Takes the next n bytes of an entry's data; false stops the copy.
using ImgDataSink = std::function<bool(const uint8_t *data, size_t n)>;

// One opened archive of one version, as the archive actions see it. The
// operations keep the archive consistent at every failure: new data and
// moved data are written before the directory points at them, and a table
// rewrite that fails half-way is put back as it was (as far as the disk
// still allows). Every failure sets Error().
class ImgArchive {
public:
  // The code shown for an archive whose own sizes do not fit its file.
  static constexpr uint32_t DamagedArchive = 1392;

  // Where an entry's data lies, in bytes.
  struct Place {
    uint64_t offset = 0;
    uint64_t size = 0;
  };

  virtual ~ImgArchive() = default;

  // Reads the header and the directory again (entries added or removed
  // meanwhile are seen). False when the archive cannot be read or its sizes
  // do not fit the file.
  virtual bool Load() = 0;
  // The directory position of the entry of that name, or -1; the comparison
  // is the version's own.
  virtual int64_t FindFileToIMG(const std::string &name) const = 0;
  virtual Place DataOf(int64_t index) const = 0;
  // The entry's name as the archive holds it (which may differ in letter
  // case from the name looked up).
  virtual std::string NameOf(int64_t index) const = 0;
  // False, without touching the archive, for an item the version cannot
  // store (a name too long for its directory, data too large).
  virtual bool CanStore(const std::string &name, uint32_t size, bool newEntry) = 0;
  virtual bool WriteNewFile(const std::string &name, uint32_t size,
                            const ImgDataSource &source) = 0;
  virtual bool ReplaseFile(int64_t index, const std::string &name, uint32_t size,
                           const ImgDataSource &source) = 0;
  // index is what FindFileToIMG found; the SA and VC versions drop the last
  // entry of that name instead.
  virtual bool RemoveFile(int64_t index, const std::string &name) = 0;
  // Hands size bytes of data from offset to the sink in bounded chunks.
  virtual bool ReadData(const Place &place, const ImgDataSink &sink) = 0;

  const ImgError &Error() const { return error_; }

protected:
  ImgError error_;
};

} // namespace kindrel
