/*
 * Checks that ElfImage::ImageEnd finds where an ELF image ends from the file's own headers, using
 * this test binary as the sample. Bytes appended after the image leave the answer unchanged. A
 * file cut short, a script, a bare header or a missing file all give zero.
 */
#include "platform/posix/ElfImage.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace kindrel {
namespace {

// Reads the running test binary whole through /proc/self/exe. If that cannot be read, the result
// is empty and the size assertion below stops the test.
std::string OwnProgram() {
  std::ifstream in("/proc/self/exe", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ElfImage, TheImageEndsWhereItsOwnHeadersSayWhateverFollows) {
  TempDir dir;
  const std::string program = OwnProgram();
  ASSERT_GT(program.size(), 64u);
  const struct {
    const char *name;
    std::string bytes;
    uint64_t end;
  } cases[] = {
      {"the program itself", program, program.size()},
      {"an installer: the program and a package", program + std::string(5000, 'p'), program.size()},
      {"cut inside its headers", program.substr(0, program.size() - 10), 0},
      {"no program at all", "#!/bin/sh\necho stand-in\n", 0},
      {"an ELF header and nothing more", program.substr(0, 20), 0},
  };
  for (const auto &c : cases) {
    dir.WriteFile("file", c.bytes);
    EXPECT_EQ(ElfImage::ImageEnd(dir.PathOf("file")), c.end) << c.name;
  }
  EXPECT_EQ(ElfImage::ImageEnd(dir.PathOf("missing")), 0u);
}

} // namespace
} // namespace kindrel
