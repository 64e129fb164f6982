/*
 * Builds record bodies by chaining PackageBody's writers in the field order each record lays out,
 * so tests can hand records to a PackageWriter directly.
 */
#include "TestBodies.h"

namespace kindrel::TestBodies {

PackageBody Copy(const std::vector<std::pair<std::string, std::string>> &files) {
  PackageBody body;
  // The count goes first, telling a reader how many groups follow; a cast to 32 bits would cut any
  // larger count or size.
  body.U32(uint32_t(files.size()));
  for (const auto &[path, bytes] : files)
    body.Text(path, 1024).U32(uint32_t(bytes.size())).Bytes(bytes);
  return body;
}

PackageBody Delete(const std::vector<std::string> &paths) {
  PackageBody body;
  body.U32(uint32_t(paths.size()));
  for (const std::string &path : paths)
    body.Text(path, 1024);
  return body;
}

PackageBody ModDescription(uint8_t mode, const std::string &title, const std::string &description,
                           const std::string &defaultPath, uint32_t idMod, uint32_t idGame) {
  PackageBody body;
  // TypeMod 8 and Publish 1 are fixed; only the other fields vary between tests.
  body.U8(mode)                          // InstallMode
      .U32(8)                            // TypeMod
      .U32(idMod)                        // IdMod
      .U32(idGame)                       // IdGame
      .Text(defaultPath, 1024)           // DefaultPath
      .U8(1)                             // Publish
      .Text(title, 1024)                 // ModTitle
      .U32(uint32_t(description.size())) // DescriptionSize
      .Bytes(description);               // description
  return body;
}

} // namespace kindrel::TestBodies
