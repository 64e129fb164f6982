/*
 * Sorts what a dry run changed in a game folder into plan sections. It first gathers the archives:
 * a .img that existed both before and after the run, plus the .img named by any such .dir. Each
 * change then becomes the uninstaller, is skipped as the program's own folder, is compared entry
 * by entry as an archive (once per archive), or is listed as a file. Replaced files up to 8 MiB
 * whose old and new bytes both read as text also get a unified line diff. The folders the run made
 * are listed last.
 */
#include "InstallPlan.h"

#include "engine/GameFolder.h"

#include "LineDiff.h"

#include "actions/text/TextFile.h"

#include <algorithm>
#include <set>

namespace kindrel {

namespace {

// Text files past this size are listed, not diffed.
constexpr uint64_t MaxDiffed = 8 << 20;

bool EndsWith(const std::string &key, const char *ending) {
  return key.ends_with(ending);
}

// Sizes the buffer from Size, taking a negative size as 0. A read of 0 stops early, and the string
// is cut to the bytes actually got.
std::string ReadAll(File &file) {
  std::string bytes(size_t(std::max<int64_t>(file.Size(), 0)), '\0');
  size_t got = 0;
  while (got < bytes.size()) {
    const size_t n = file.Read(bytes.data() + got, bytes.size() - got);
    if (n == 0)
      break;
    got += n;
  }
  bytes.resize(got);
  return bytes;
}

// The lines of a text file, or nothing for bytes that are not text.
std::optional<std::vector<std::string>> Lines(File *file) {
  // A file that could not be opened counts as text with no lines, so the diff shows all of the
  // other side's lines.
  if (!file)
    return std::vector<std::string>();
  const std::string bytes = ReadAll(*file);
  TextFile text;
  std::vector<std::string> lines =
      text.Load(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
  if (!text.IsText())
    return std::nullopt;
  return lines;
}

} // namespace

void InstallPlan::Collect(DryRunFileSystem &after, FileSystem &real, const std::string &gamePath,
                          const std::string &uninstallerPath,
                          const std::optional<std::array<uint8_t, 32>> &archiveKey) {
  // The run names every file of the folder as the folder plus a path.
  const auto relative = [&](const std::string &path) {
    // Paths outside gamePath are kept whole. For example, "C:\Game\" with "C:\Game\data\x.dat"
    // gives "data/x.dat".
    std::string shown = path.starts_with(gamePath) ? path.substr(gamePath.size()) : path;
    std::replace(shown.begin(), shown.end(), '\\', '/');
    return shown;
  };
  // Left empty when there is no uninstaller, so no change matches it below.
  const std::string uninstallerKey =
      uninstallerPath.empty() ? std::string() : DryRunFileSystem::Key(uninstallerPath);

  // Changes under this prefix are skipped below.
  const std::string ownFolderKey = DryRunFileSystem::Key(GameFolder::OwnFolder(gamePath)) + "/";
  std::vector<DryRunFileSystem::Change> changes = after.Changes();
  // An archive's directory file belongs to the archive.
  std::set<std::string> archiveKeys;
  for (const auto &change : changes) {
    const std::string key = DryRunFileSystem::Key(change.path);
    // Only an .img present both before and after is compared by entries; an added or deleted one
    // is listed as a file.
    if (change.existedBefore && change.existsAfter && EndsWith(key, ".img"))
      archiveKeys.insert(key);
  }
  for (const auto &change : changes) {
    const std::string key = DryRunFileSystem::Key(change.path);
    if (EndsWith(key, ".dir") && change.existedBefore && change.existsAfter) {
      // Drops the 4 characters of ".dir". For example, "models/gta3.dir" becomes
      // "models/gta3.img".
      const std::string img = key.substr(0, key.size() - 4) + ".img";
      archiveKeys.insert(img);
    }
  }

  // Reads the disk through a file system that changes nothing, as the before side of the archive
  // comparisons.
  DryRunFileSystem before(real);
  std::set<std::string> listed;
  for (const auto &change : changes) {
    const std::string key = DryRunFileSystem::Key(change.path);
    // Absent before gives Added, present before and after gives Replaced, and present only before
    // gives Deleted.
    const Kind kind = !change.existedBefore ? Kind::Added
                      : change.existsAfter  ? Kind::Replaced
                                            : Kind::Deleted;
    const FileChange file{relative(change.path), kind, change.sizeBefore, change.sizeAfter};
    // The uninstaller is reported on its own and never appears among the files.
    if (!uninstallerKey.empty() && key == uninstallerKey) {
      uninstaller = file;
      continue;
    }
    // The ledger of the folder's mods and what it keeps are the program's
    // own bookkeeping, not changes to the game.
    if (key.starts_with(ownFolderKey))
      continue;
    const bool dirOfArchive =
        EndsWith(key, ".dir") && archiveKeys.count(key.substr(0, key.size() - 4) + ".img");
    // A replaced .dir stands for its archive, so the comparison always opens the .img path.
    if (kind == Kind::Replaced && (archiveKeys.count(key) || dirOfArchive)) {
      std::string imgPath = change.path;
      if (dirOfArchive)
        imgPath = change.path.substr(0, change.path.size() - 4) + ".img";
      const std::string imgKey = DryRunFileSystem::Key(imgPath);
      // When both the .img and its .dir changed, only the first of them triggers a comparison.
      if (listed.insert(imgKey).second) {
        ArchiveChange archive{relative(imgPath), {}, {}};
        // The result is not checked: on failure the archive is listed with its note and no
        // entries.
        ArchiveComparison::Compare(before, after, imgPath, archive.entries, archive.note,
                                   archiveKey);
        for (const ArchiveComparison::Entry &entry : archive.entries)
          if (!entry.caseTwin.empty())
            warnings.push_back(archive.path + ": entry \"" + entry.name + "\" is added beside \"" +
                               entry.caseTwin +
                               "\", which differs only in letter case; the game finds only one "
                               "of the two");
        archives.push_back(std::move(archive));
      }
      continue;
    }
    files.push_back(file);
    // Diffs only replaced files whose before and after sizes are both at most 8 MiB.
    if (kind != Kind::Replaced || change.sizeBefore > MaxDiffed || change.sizeAfter > MaxDiffed)
      continue;
    auto old = real.OpenRead(change.path, ShareMode::ReadWrite);
    auto now = after.OpenRead(change.path, ShareMode::ReadWrite);
    const auto linesBefore = Lines(old.get());
    // The after side is read only when the before side is text.
    const auto linesAfter = linesBefore ? Lines(now.get()) : std::nullopt;
    // Pushed even when Unified returns an empty diff because only non-line bytes differ; the
    // report prints that case with its own line.
    if (linesAfter)
      texts.push_back({file.path, LineDiff::Unified(*linesBefore, *linesAfter, file.path)});
  }
  // Each folder the run made is given relative to the game folder.
  for (const std::string &folder : after.FoldersMade())
    foldersMade.push_back(relative(folder));
}

} // namespace kindrel
