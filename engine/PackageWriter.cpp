/*
 * Collects info and step records in memory and writes the installer in one pass: image, then the
 * package (for each of the two sections, a count followed by its records), then a trailer holding
 * the image size. When AddDigest was called, the first info record holds a zeroed field. Write
 * then computes the digest over the finished file and writes it into that field.
 */
#include "PackageWriter.h"

#include "InstallerDigest.h"
#include "RecordLayout.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <utility>

namespace kindrel {

void PackageWriter::AddInfoRecord(uint32_t number, PackageBody body) {
  AddRecord(true, 'V', number, std::move(body));
}

void PackageWriter::AddStepRecord(uint32_t number, PackageBody body) {
  AddRecord(false, 'N', number, std::move(body));
}

void PackageWriter::AddRecord(bool info, char kind, uint32_t number, PackageBody body) {
  (info ? info_ : steps_).push_back(Record{kind, number, std::move(body)});
}

// Adding it a second time does nothing, so the package holds one digest record at most.
void PackageWriter::AddDigest() {
  if (digest_)
    return;
  PackageBody zeros;
  // A placeholder of InstallerDigest::Size zero bytes, overwritten by Write.
  zeros.Bytes(std::string(InstallerDigest::Size, '\0'));
  // First, so that no damage to the records after it can hide it.
  info_.insert(info_.begin(),
               Record{InstallerDigest::RecordKind, InstallerDigest::RecordNumber, zeros});
  digest_ = true;
}

PackageBody PackageWriter::Package() const {
  PackageBody package;
  for (const auto *section : {&info_, &steps_}) {
    package.U32(uint32_t(section->size()));
    for (const Record &record : *section)
      package.U8(uint8_t(record.kind)).U32(record.number).Append(record.body);
  }
  return package;
}

std::string WriteBodyTo(std::FILE *out, const PackageBody &body) {
  std::vector<uint8_t> buffer;
  for (const PackageBody::Part &part : body.Parts()) {
    if (part.file.empty()) {
      if (std::fwrite(part.bytes.data(), 1, part.bytes.size(), out) != part.bytes.size())
        return std::string("write failed: ") + std::strerror(errno);
      continue;
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE *)> in(std::fopen(part.file.c_str(), "rb"),
                                                        std::fclose);
    if (!in)
      return part.file + ": " + std::strerror(errno);
    // One buffer of 1 MiB is reused for every file part, so memory stays bounded whatever the file
    // sizes.
    buffer.resize(0x100000);
    uint64_t copied = 0;
    for (size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), in.get())) > 0;) {
      if (std::fwrite(buffer.data(), 1, n, out) != n)
        return std::string("write failed: ") + std::strerror(errno);
      copied += n;
    }
    // The size went into the body's fields already; a changed file would
    // make the package unreadable.
    if (copied != part.fileSize)
      return part.file + ": changed size while being packed";
  }
  return {};
}

std::string PackageWriter::Write(const std::string &outPath, const PackageBody &image) const {
  const uint64_t imageSize = image.Size();
  // The package begins right after the image, so the trailer holds the image size: a 4096-byte
  // image gives a trailer of 4096. That value must be 1 to UINT32_MAX, as PackageReader refuses 0.
  if (imageSize == 0 || imageSize > UINT32_MAX)
    return "program image size " + std::to_string(imageSize) + " cannot be addressed by a trailer";
  // Opened for reading as well, because the digest is computed from the written file.
  std::unique_ptr<std::FILE, int (*)(std::FILE *)> out(std::fopen(outPath.c_str(), "w+b"),
                                                       std::fclose);
  if (!out)
    return outPath + ": " + std::strerror(errno);
  PackageBody trailer;
  trailer.U32(uint32_t(imageSize));
  const PackageBody package = Package();
  for (const PackageBody *part : {&image, &std::as_const(package), &std::as_const(trailer)}) {
    if (std::string error = WriteBodyTo(out.get(), *part); !error.empty())
      return outPath + ": " + error;
  }
  // Flushed so the digest read sees every byte written.
  if (std::fflush(out.get()) != 0)
    return outPath + ": " + std::strerror(errno);
  if (digest_) {
    // The digest is taken over the file as written, its own field still
    // zero, and then put into that field.
    const int64_t valueAt = int64_t(imageSize + RecordLayout::CountSize +
                                    RecordLayout::RecordHeaderSize);
    InstallerDigest::Value value;
    if (!InstallerDigest::OfStream(out.get(), valueAt, value))
      return outPath + ": cannot be read back for its digest";
    if (std::fseek(out.get(), long(valueAt), SEEK_SET) != 0 ||
        std::fwrite(value.data(), 1, value.size(), out.get()) != value.size() ||
        std::fflush(out.get()) != 0)
      return outPath + ": " + std::strerror(errno);
  }
  ::chmod(outPath.c_str(), 0755);
  return {};
}

} // namespace kindrel
