#pragma once

#include "platform/FileSystem.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace kindrel {

// How far a stacked removal came with the records that cannot simply run
// twice. Putting lines back deletes what a mod inserted, and run again it
// would delete an equal line another mod inserted since: before such a
// record runs, the removal notes a digest of its file; once it has run, the
// file's digest tells whether it changed the file, and the record is noted
// done, or noted to run again (it failed, or had nothing to do). A removal
// run again (after a failure or a crash) skips a record noted done, and one
// begun whose file no longer has the digest noted before it: with the
// folder locked, only that record changed it.
//
// An archive record that puts the archive's bytes back as they were notes
// that before it begins: cut short, the archive shows neither the change
// nor what was before it, and the record must put the bytes back again
// rather than put its entry back by name.
//
// Kept as an append-only text file beside the ledger, one note per line; a
// line cut short by a crash is no note.
class RemovalProgress {
public:
  // path: the file; it is read at once when it is there.
  RemovalProgress(FileSystem &files, std::string path);

  // Whether the record at that offset of the uninstaller ran already.
  bool Done(int64_t at, const std::string &file = {});
  // Notes that the record is about to change file; false, with the system
  // error set, when the note could not be written (the record must not run).
  bool Begin(int64_t at, const std::string &file);
  // The same for an archive record, which tells how it ended itself.
  bool BeginArchive(int64_t at);
  // The archive record begun is about to put bytes back.
  bool NoteBytesBack();
  // Whether the archive record at that offset was putting bytes back when
  // its run stopped.
  bool PuttingBytesBack(int64_t at) const;
  // Notes how the record last begun ended (failed: an archive record could
  // not put all back); false when the note could not be written.
  bool End(bool failed = false);
  // The removal is over: the notes go.
  void Drop();

private:
  static std::optional<uint64_t> DigestOf(FileSystem &files, const std::string &path);
  uint64_t Digest(const std::string &path) const;
  bool Append(const std::string &note);

  FileSystem &files_;
  std::string path_;
  std::map<int64_t, uint64_t> begun_;
  std::set<int64_t> done_;
  std::set<int64_t> bytes_;
  std::optional<int64_t> running_;
  std::string runningFile_;
  bool torn_ = false;
};

} // namespace kindrel
