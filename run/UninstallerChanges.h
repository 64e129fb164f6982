#pragma once

#include "engine/TextCodec.h"
#include "engine/UndoResource.h"

#include "platform/Dialogs.h"
#include "platform/FileSystem.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kindrel {

// What one uninstaller would put back, read from its records: the mod's
// title and each file, archive entry and edited lines it changed. Records
// that removals of lower mods handed up to it are read in the place of its
// own, so the lines are as the mod left them and the game now shows them.
class UninstallerChanges {
public:
  struct Change {
    UndoResource::Kind kind = UndoResource::Kind::None; // File, Entry or Lines
    std::string key;  // the resource's; for lines, the text file's
    std::string name; // "data/x.txt", "models/gta3.img: a.dff", "data/x.cfg line A 1"
    // Lines only: one hunk, as the mod found the lines and as it left them.
    TextEncoding encoding = TextEncoding::None;
    std::vector<std::string> before;
    std::vector<std::string> after;
  };

  UninstallerChanges(FileSystem &files, Dialogs &dialogs) : files_(files), dialogs_(dialogs) {}

  // Reads the uninstaller at path; handed maps a record's offset to the
  // hand-up file (a full path) that stands in for it. False when the
  // uninstaller cannot be read.
  bool Read(const std::string &path, const std::map<int64_t, std::string> &handed = {});

  std::string title; // of its description record; empty without one
  std::vector<Change> changes;

private:
  // Where the bytes of one record are: its header and its body.
  struct Span {
    std::string path;
    int64_t from = 0;
    int64_t to = 0;
  };
  // The record a hand-up file holds; false when it cannot be read.
  bool HandedSpan(const std::string &path, Span &span);
  std::vector<uint8_t> Bytes(const Span &span, size_t limit = SIZE_MAX) const;
  void Add(const Span &span);
  void AddLines(const std::vector<uint8_t> &record);

  FileSystem &files_;
  Dialogs &dialogs_;
};

} // namespace kindrel
