#pragma once

#include "platform/FileSystem.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kindrel {

// The kinds of operation FaultFileSystem counts and can make fail. Open is
// OpenRead and OpenReadWrite alike; Delete is DeleteFile, Replace is
// ReplaceFile; Read and Write are
// calls on the files it returned.
enum class FaultOp { Open, Create, Read, Write, Delete, Replace };

// A file system for failure tests: passes everything to another one, counts
// the operations above by kind, and makes armed calls fail.
//
// Counts run from construction (or ResetCounts). An armed k is counted from
// the moment of arming: FailAt(op, 1, code) fails the very next call of that
// kind. So a test runs its scenario once to learn Count(op), then reruns it
// with a fresh instance for each k in 1..Count(op).
//
// A failing call does not reach the wrapped file system (nothing is opened,
// created, truncated, read or deleted); it sets the thread's last system
// error to the armed code and returns null/false/0. Each armed fault fires
// once. Files it returns must not outlive it.
class FaultFileSystem : public FileSystem {
public:
  explicit FaultFileSystem(FileSystem &inner) : inner_(inner) {}

  void FailAt(FaultOp op, int k, uint32_t code);
  // The k-th write from now writes only part of its bytes (half, rounded
  // down) and fails with 112, as on a full disk.
  void ShortWriteAt(int k);
  // The k-th call of op from now is where the process dies: that call
  // throws ProcessDied without reaching the disk, and from then on nothing
  // more reaches it (every call fails with 31) — as after a kill, no
  // destructor or handler that runs afterwards changes the disk.
  struct ProcessDied {};
  void DieAt(FaultOp op, int k);
  bool Died() const { return dead_; }
  // Reads and writes count only on files whose path contains part: the
  // others pass unseen.
  void OnlyFiles(std::string part) { only_ = std::move(part); }
  // When on, Events lists every write, sync and replace as "write PATH",
  // "sync PATH", "replace PATH", in the order they reached the disk.
  void LogEvents(bool on) { logging_ = on; }
  std::vector<std::string> Events;
  void Note(const char *what, const std::string &path) {
    if (logging_)
      Events.push_back(std::string(what) + " " + path);
  }
  // Drops every fault not fired yet.
  void Disarm() { faults_.clear(); }

  int Count(FaultOp op) const { return counts_[Index(op)]; }
  void ResetCounts() { counts_ = {}; }
  // How many armed faults have fired.
  int Fired() const { return fired_; }

  std::unique_ptr<File> OpenRead(const std::string &path, ShareMode share) override;
  std::unique_ptr<File> OpenReadWrite(const std::string &path, ShareMode share) override;
  std::unique_ptr<File> OpenToReplace(const std::string &path, ShareMode share) override;
  std::unique_ptr<File> Create(const std::string &path, ShareMode share) override;
  bool DeleteFile(const std::string &path) override;
  bool FileExists(const std::string &path) override;
  bool DirectoryExists(const std::string &path) override;
  bool ForceDirectories(const std::string &path) override;
  bool RemoveDirectory(const std::string &path) override;
  bool ReplaceFile(const std::string &replaced, const std::string &replacement) override;
  bool SetAttributes(const std::string &path, FileAttributes attributes) override;
  bool SetExecutable(const std::string &path) override;
  std::string SpelledOnDisk(const std::string &folder, const std::string &relative) override {
    return inner_.SpelledOnDisk(folder, relative);
  }
  bool IsLink(const std::string &path) override { return inner_.IsLink(path); }
  bool GetAttributes(const std::string &path, FileAttributes &attributes) override;
  uint32_t Refusal(const std::string &path, PathChange change) override {
    return inner_.Refusal(path, change);
  }

private:
  friend class FaultFile;

  struct Fault {
    FaultOp op;
    int at; // the count of op at which it fires
    uint32_t code;
    bool shortWrite;
    bool dies = false;
  };

  static size_t Index(FaultOp op) { return static_cast<size_t>(op); }
  // Counts a call; the fault it hits, if any, is removed and returned. A
  // death throws here; after one, every call gets a failure.
  std::optional<Fault> Tick(FaultOp op);
  // True (with error 31 set) once the process has died.
  bool Dead() const;
  std::unique_ptr<File> Wrap(std::unique_ptr<File> file, const std::string &path);
  bool Watches(const std::string &path) const {
    return only_.empty() || path.find(only_) != std::string::npos;
  }

  FileSystem &inner_;
  std::array<int, 6> counts_{};
  std::vector<Fault> faults_;
  int fired_ = 0;
  bool dead_ = false;
  std::string only_;
  bool logging_ = false;
};

} // namespace kindrel
