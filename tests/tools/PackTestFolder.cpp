/*
 * Implements PackTestFolder on top of a TempDir, which holds files written and read by relative
 * path. Run drives PackTool in process as if it were installed at bin/kindrel-pack inside the
 * folder, capturing stdout, stderr and the exit status. Pack and InspectJson chain those runs for
 * the common cases, and Flatten and U32 build the byte strings that tests compare against.
 */
#include "PackTestFolder.h"

#include "PackTool.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

namespace kindrel {

std::string PackTestFolder::WriteManifest(const nlohmann::json &manifest,
                                          const std::string &relative) const {
  dir_.WriteFile(relative, manifest.dump(2));
  return dir_.PathOf(relative);
}

std::string PackTestFolder::Image() const {
  // The image is written only on the first call, so repeated calls return the same path and never
  // overwrite the file; the length of 20 is given explicitly.
  if (!dir_.Exists("image.bin"))
    dir_.WriteFile("image.bin", std::string("\x7F"
                                            "ELF image stand-in\n",
                                            20));
  return dir_.PathOf("image.bin");
}

PackTestFolder::Result PackTestFolder::Run(const std::vector<std::string> &args) const {
  std::ostringstream out, err;
  Result result;
  // The tool's own path locates the default image beside it, in bin.
  result.status = PackTool(dir_.PathOf("bin/kindrel-pack")).Run(args, out, err);
  result.out = out.str();
  result.err = err.str();
  return result;
}

std::string PackTestFolder::Pack(const nlohmann::json &manifest, const std::string &output) const {
  const Result result =
      Run({"pack", WriteManifest(manifest), "-o", Path(output), "--image", Image()});
  // This is an EXPECT, not an ASSERT, so a failed pack still returns the path and the caller keeps
  // running.
  EXPECT_EQ(result.status, 0) << result.err;
  return Path(output);
}

nlohmann::json PackTestFolder::InspectJson(const std::string &path, int *status) const {
  const Result result = Run({"inspect", path, "--json"});
  if (status != nullptr)
    *status = result.status;
  // The parse throws when stdout is not JSON, for example when inspect writes only to stderr.
  return nlohmann::json::parse(result.out);
}

nlohmann::json PackTestFolder::Authored(nlohmann::json report) {
  nlohmann::json &info = report["info"];
  EXPECT_TRUE(info.is_array() && !info.empty() && info[0]["id"] == "V9") << info.dump();
  // The condition is tested again so that a report with no V9 first is returned whole rather than
  // losing its first authored record.
  if (info.is_array() && !info.empty() && info[0]["id"] == "V9")
    info.erase(info.begin());
  return report;
}

std::string PackTestFolder::Flatten(const PackageBody &body) {
  std::string bytes;
  for (const PackageBody::Part &part : body.Parts()) {
    // A part with no file name carries its bytes inline; otherwise the named file is read whole,
    // in binary mode, at the time of the call.
    if (part.file.empty()) {
      bytes.append(part.bytes.begin(), part.bytes.end());
      continue;
    }
    std::ifstream in(part.file, std::ios::binary);
    EXPECT_TRUE(in) << part.file;
    bytes.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return bytes;
}

std::string PackTestFolder::U32(uint32_t value) {
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i)
    bytes[size_t(i)] = char(value >> (8 * i));
  return bytes;
}

} // namespace kindrel
