#pragma once

#include "ArchiveComparison.h"

#include "platform/DryRunFileSystem.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kindrel {

// What a run would change in a game folder, as found by running it over a
// dry-run file system: files, archive entries, text lines, the uninstaller,
// and the boxes it would have shown.
struct InstallPlan {
  enum class Kind { Added, Replaced, Deleted };
  struct FileChange {
    std::string path; // relative to the game folder, with '/'
    Kind kind;
    uint64_t sizeBefore = 0;
    uint64_t sizeAfter = 0;
    // Titles of the installed mods that changed it before, oldest first;
    // for an uninstaller, of those below its own mod.
    std::vector<std::string> changedBy = {};
  };
  struct ArchiveChange {
    std::string path;
    std::vector<ArchiveComparison::Entry> entries;
    std::string note; // why the entries could not be listed
  };
  struct TextChange {
    std::string path;
    std::string diff; // unified
    // For the lines whose changes it goes on top of: the mods, oldest first.
    std::vector<std::string> changedBy = {};
    struct Lines {
      std::string name; // "data/handling.cfg line OCEANIC ..."
      std::vector<std::string> changedBy = {};
    };
    std::vector<Lines> lines = {};
  };
  // For an uninstaller of a listed mod: what its mod changed, and whether
  // the removal puts it back or hands it up to a later mod that changed it
  // too.
  struct ModChange {
    std::string kind; // "file", "entry" or "lines"
    std::string name;
    std::string handedUpTo; // the later mod's title; empty: put back
  };
  struct Box {
    std::string caption;
    std::string text;
    std::string step; // the step running when it was shown; empty outside
  };

  bool installer = true;
  std::string gameDir;
  int exitCode = 0;
  std::string outcome; // the line the run would end with
  // What the run said when it refused a damaged installer; empty otherwise.
  std::string damaged;
  std::vector<FileChange> files;
  std::vector<std::string> foldersMade;
  std::vector<ArchiveChange> archives;
  std::vector<TextChange> texts;
  std::optional<FileChange> uninstaller;
  std::vector<Box> problems;
  // What the run passed over without a box: searches that matched nothing,
  // files and entries to remove that are not there.
  std::vector<std::string> warnings;
  std::vector<ModChange> modChanges;

  // Fills the changes from what the run left in `after`. gamePath ends in a
  // separator; uninstallerPath is the uninstaller the run writes (empty:
  // none).
  // archiveKey lists the entries of encrypted GTA IV archives (decrypted in
  // memory).
  void Collect(DryRunFileSystem &after, FileSystem &real, const std::string &gamePath,
               const std::string &uninstallerPath,
               const std::optional<std::array<uint8_t, 32>> &archiveKey = std::nullopt);
};

} // namespace kindrel
