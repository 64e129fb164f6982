#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// What one record of an uninstaller puts back, read from the start of its
// body: the resource it belongs to, so that records of different mods on
// the same file, archive entry or text file can be told apart.
namespace kindrel::UndoResource {

enum class Kind {
  None,    // nothing another mod could share (a decryption, an unknown kind)
  File,    // a whole file
  Entry,   // an entry of an archive
  Lines,   // lines of a text file; hunks are matched by their lines
  Folders, // folders the install made, removed once empty
};

struct Resource {
  Kind kind = Kind::None;
  // Paths as the file system resolves them: letter case aside, either
  // separator. Entry names keep their case, as the archives compare them.
  std::string key;
  // For people: the path as the record holds it, with '/'; an entry as
  // "ARCHIVE: ENTRY".
  std::string name;
};

// The bytes of a body that Of needs at most.
constexpr size_t PrefixSize = 1024 + 1 + 1 + 100 + 4;

// body holds the first bytes of the record's body (up to PrefixSize).
Resource Of(const std::string &id, const uint8_t *body, size_t size);

// The kind as reports name it: "file", "entry", "lines", "folders", "none".
const char *KindName(Kind kind);

// A path from a record as a key.
std::string PathKey(const std::string &path);

} // namespace kindrel::UndoResource
