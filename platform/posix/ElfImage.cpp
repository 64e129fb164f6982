/*
 * Finds how far a 64-bit little-endian ELF image at the start of a file reaches by reading its
 * header, then its program and section header tables, and taking the largest end offset that any
 * of them names. ImageEnd opens the file read-only, hands the descriptor to End and closes it
 * whatever End returns. A failed read or a header of another class or byte order gives 0.
 */
#include "ElfImage.h"

#include <algorithm>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace kindrel::ElfImage {

namespace {

// Loops because pread may return fewer bytes than asked. End of file (0) or an error (-1) gives
// false, so a table that runs past the file's end fails the whole lookup.
bool ReadAt(int fd, uint64_t offset, void *buffer, size_t n) {
  auto *bytes = static_cast<uint8_t *>(buffer);
  for (size_t done = 0; done < n;) {
    const ssize_t got = ::pread(fd, bytes + done, n - done, off_t(offset + done));
    if (got <= 0)
      return false;
    done += size_t(got);
  }
  return true;
}

uint64_t End(int fd) {
  Elf64_Ehdr header{};
  if (!ReadAt(fd, 0, &header, sizeof header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
      header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB)
    return 0;
  // The header itself is the smallest image: 64 bytes for ELF64.
  uint64_t end = sizeof header;
  // The counts are 16-bit: a damaged header cannot make the tables large.
  if (header.e_phnum > 0 && header.e_phentsize == sizeof(Elf64_Phdr)) {
    std::vector<Elf64_Phdr> segments(header.e_phnum);
    if (!ReadAt(fd, header.e_phoff, segments.data(), segments.size() * sizeof(Elf64_Phdr)))
      return 0;
    // The table counts too. With e_phoff 64 and 3 entries of 56 bytes, the end is at least 232
    // even when no segment lies beyond it.
    end = std::max<uint64_t>(end, header.e_phoff + segments.size() * sizeof(Elf64_Phdr));
    for (const Elf64_Phdr &segment : segments)
      end = std::max<uint64_t>(end, segment.p_offset + segment.p_filesz);
  }
  // A table whose entry size is not the ELF64 one is skipped, not misread.
  if (header.e_shnum > 0 && header.e_shentsize == sizeof(Elf64_Shdr)) {
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    if (!ReadAt(fd, header.e_shoff, sections.data(), sections.size() * sizeof(Elf64_Shdr)))
      return 0;
    end = std::max<uint64_t>(end, header.e_shoff + sections.size() * sizeof(Elf64_Shdr));
    // SHT_NOBITS sections take no bytes in the file, so their size is not added.
    for (const Elf64_Shdr &section : sections)
      if (section.sh_type != SHT_NOBITS)
        end = std::max<uint64_t>(end, section.sh_offset + section.sh_size);
  }
  return end;
}

} // namespace

uint64_t ImageEnd(const std::string &path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return 0;
  const uint64_t end = End(fd);
  ::close(fd);
  return end;
}

} // namespace kindrel::ElfImage
