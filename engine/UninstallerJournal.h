#pragma once

#include "InstallerDigest.h"
#include "PackageReader.h"

#include "platform/File.h"
#include "platform/FileSystem.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kindrel {

class TVxAction;

// The uninstaller an install writes as it goes, which is also the install's
// journal: the program image, the info records, a step count, the undo
// records of every change made so far and, once the run ends, the trailer.
// Every undo record is in the file before its change is made, so that an
// interrupted install can be repaired into an uninstaller and undone.
//
// Owns the write handle while the file is written; not shared between
// threads. Writes report failure by returning false with the system error
// set; the file is then left for the caller to complete or drop.
class UninstallerJournal {
public:
  enum class State {
    Missing,  // no such file
    Complete, // a whole uninstaller: its run had finished
    Repaired, // torn; now an uninstaller of its whole records
    Unusable, // nothing in it to undo (its run had changed nothing)
    Left,     // torn, and left as it was: beforeRepair refused
  };

  explicit UninstallerJournal(FileSystem &files) : files_(files) {}

  // A digest (hex) of the info records WriteDataHeader would write: what
  // tells two installs of the same mod from installs of different ones.
  static std::string InfoIdentity(const std::vector<TVxAction *> &infoActions);

  // Creates path anew, held by no one else, and marks it executable (the
  // user may still run it through the program when that fails). False when
  // it cannot be created.
  bool Start(const std::string &path);
  File *Handle() const { return handle_.get(); }
  // Closes the file as it stands.
  void Close() { handle_.reset(); }

  // Copies the first `size` bytes of the program file into handle.
  bool WriteProgramImage(File &handle, const std::string &program, uint32_t size);
  // Writes the info count and the records of the info actions that keep a
  // body, and notes where the step count goes.
  bool WriteDataHeader(File &handle, const std::vector<TVxAction *> &infoActions);
  // Writes the step count, to be replaced when the run ends, at the
  // position, and notes that position.
  bool WriteStepCount(uint32_t count);
  static bool WriteTrailer(File &handle, uint32_t packageOffset);

  // A step begins: its first undo record is synced before its first change.
  void StepBegins() { synced_ = false; }
  // A step ended: the undo records written since the last seal get one,
  // which counts as a record (recordCount goes up by one). No step writes
  // into them after this. False with the system error set when it could
  // not be written; the file then ends where the records did.
  bool Seal(uint32_t &recordCount);
  // Syncs the file once per step. False when the sync failed: the change
  // must not be made. True when nothing is written.
  bool BeforeChange();

  // The undo records of the running step go through these.
  int64_t Position() const;
  bool Write(const void *data, size_t n);
  // Writes at an earlier position and leaves the position where it was.
  bool WriteAt(int64_t position, const void *data, size_t n);
  // Copies exactly n bytes from source's position.
  bool CopyFrom(File &source, size_t n);
  // Cuts the file back to position, dropping what was written after it.
  bool CutTo(int64_t position);

  // Ends the file of a run that finished: the trailer, the final step
  // count, the file's digest of itself where its info records keep one, on
  // the disk; closed on success, kept open on failure.
  bool Complete(uint32_t recordCount, uint32_t packageOffset);
  // Ends the file of a run that failed, for the rollback to read: the step
  // count, then the trailer. Always closes it; false when nothing was
  // open or a write failed.
  bool Reverse(uint32_t recordCount, uint32_t packageOffset);

  // Deletes an uninstaller that is used up or was never begun, and the
  // folder it sat in when that is empty and the game folder's own.
  void Drop(const std::string &path);
  // Removes the folder that held an uninstaller once it is empty, when it
  // is the game folder's own folder: an uninstaller started from anywhere
  // else leaves its folder alone.
  void RemoveFolderOf(const std::string &path);

  // For the uninstaller that an interrupted run was writing: keeps every
  // whole undo record, cuts a torn one off, and writes the step count and
  // the trailer, so the file can be run as an uninstaller. packageOffset is
  // where its program image ends. load opens a path as a package in
  // `package` (delivering its info records); pass reads past a step
  // record's body; error gets why a read stopped. beforeRepair is called
  // once the file is known to be torn, before its first write: repaired,
  // it reads as whole, so whoever must undo it notes that first.
  // digestAt/digest: where load finds the file's digest of itself (-1 for
  // none) and its value; a file that keeps one is whole only once it holds,
  // and a repaired one gets zeros there (its run never ended).
  State Repair(const std::string &path, uint32_t packageOffset, PackageReader &package,
               const std::function<bool(const std::string &)> &load,
               const PackageReader::BodyPasser &pass, std::string &error,
               const std::function<bool()> &beforeRepair, const int64_t &digestAt,
               const InstallerDigest::Value &digest);

private:
  bool WriteDigest();

  FileSystem &files_;
  std::unique_ptr<File> handle_;
  int64_t stepCountPos_ = 0;
  // Where the file's digest of itself goes; -1 when it keeps none.
  int64_t digestAt_ = -1;
  // Where the undo records without a seal begin.
  int64_t sealedTo_ = 0;
  bool synced_ = false; // in the current step
};

} // namespace kindrel
