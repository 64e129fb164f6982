/*
 * Wraps another file system and counts opens, creates, deletes, replaces, and reads and writes on
 * the files it returns, failing the call at which an armed fault's count is reached. Tick is the
 * one place that counts: it raises the kind's counter, then removes and returns the matching
 * fault, or for a death fault marks the system dead and throws. The calls that change the disk
 * first check Dead, so after a death none of them reach the inner file system, while existence,
 * attribute and spelling queries still pass through. Returned files are wrapped in FaultFile so
 * their reads and writes share these counters and the OnlyFiles filter.
 */
#include "FaultFileSystem.h"

#include "platform/SystemError.h"

namespace kindrel {

// Routes reads and writes of one file through the counters of its owner.
class FaultFile : public File {
public:
  FaultFile(FaultFileSystem &owner, std::unique_ptr<File> inner, std::string path)
      : owner_(owner), inner_(std::move(inner)), path_(std::move(path)) {}

  size_t Read(void *buffer, size_t n) override {
    if (owner_.Dead())
      return 0;
    // Reads on unwatched files are not counted, so k counts watched reads only.
    if (!owner_.Watches(path_))
      return inner_->Read(buffer, n);
    if (const auto fault = owner_.Tick(FaultOp::Read)) {
      SetLastSystemError(fault->code);
      return 0;
    }
    return inner_->Read(buffer, n);
  }

  size_t Write(const void *buffer, size_t n) override {
    if (owner_.Dead())
      return 0;
    // Unwatched writes are logged but not counted.
    if (!owner_.Watches(path_)) {
      owner_.Note("write", path_);
      return inner_->Write(buffer, n);
    }
    const auto fault = owner_.Tick(FaultOp::Write);
    if (!fault) {
      owner_.Note("write", path_);
      return inner_->Write(buffer, n);
    }
    // A plain fault writes nothing; a short write of 10 bytes writes 5 and returns 5 with the
    // error set, while one of 1 byte writes nothing, as n / 2 is 0.
    size_t written = 0;
    if (fault->shortWrite && n / 2 > 0) {
      written = inner_->Write(buffer, n / 2);
    }
    SetLastSystemError(fault->code);
    return written;
  }

  // Seek, Position and Size pass through even after a death, as they do not change the disk.
  int64_t Seek(int64_t offset, SeekOrigin origin) override { return inner_->Seek(offset, origin); }
  int64_t Position() override { return inner_->Position(); }
  int64_t Size() override { return inner_->Size(); }
  bool SetEndOfFile() override { return !owner_.Dead() && inner_->SetEndOfFile(); }
  bool Sync() override {
    if (owner_.Dead())
      return false;
    owner_.Note("sync", path_);
    return inner_->Sync();
  }

private:
  FaultFileSystem &owner_;
  std::unique_ptr<File> inner_;
  std::string path_;
};

// at is absolute: with Count(Open) at 4, FailAt(Open, 2, code) fires on the 6th open, the second
// from now.
void FaultFileSystem::FailAt(FaultOp op, int k, uint32_t code) {
  faults_.push_back({op, Count(op) + k, code, false});
}

void FaultFileSystem::ShortWriteAt(int k) {
  faults_.push_back({FaultOp::Write, Count(FaultOp::Write) + k, SystemError::DiskFull, true});
}

void FaultFileSystem::DieAt(FaultOp op, int k) {
  faults_.push_back({op, Count(op) + k, SystemError::GeneralFailure, false, true});
}

// Sets the error on every check, so each call refused after a death returns with it.
bool FaultFileSystem::Dead() const {
  if (dead_)
    SetLastSystemError(SystemError::GeneralFailure);
  return dead_;
}

std::optional<FaultFileSystem::Fault> FaultFileSystem::Tick(FaultOp op) {
  // Counted before the faults are searched, so a call that fails still counts as one of its kind.
  const int count = ++counts_[Index(op)];
  for (auto it = faults_.begin(); it != faults_.end(); ++it) {
    // Erasing and then leaving the loop keeps the erased iterator from being used again.
    if (it->op == op && it->at == count) {
      const Fault fault = *it;
      faults_.erase(it);
      ++fired_;
      if (fault.dies) {
        // Set before the throw, so calls made while the stack unwinds already find the system
        // dead.
        dead_ = true;
        throw ProcessDied{};
      }
      return fault;
    }
  }
  return std::nullopt;
}

std::unique_ptr<File> FaultFileSystem::Wrap(std::unique_ptr<File> file, const std::string &path) {
  // A null from the inner file system passes on with the inner's error; the open was already
  // counted.
  if (!file) {
    return nullptr;
  }
  return std::make_unique<FaultFile>(*this, std::move(file), path);
}

std::unique_ptr<File> FaultFileSystem::OpenRead(const std::string &path, ShareMode share) {
  if (Dead())
    return nullptr;
  // Counted before the inner call, so an open the inner file system itself refuses still counts.
  if (const auto fault = Tick(FaultOp::Open)) {
    SetLastSystemError(fault->code);
    return nullptr;
  }
  return Wrap(inner_.OpenRead(path, share), path);
}

std::unique_ptr<File> FaultFileSystem::OpenReadWrite(const std::string &path, ShareMode share) {
  if (Dead())
    return nullptr;
  if (const auto fault = Tick(FaultOp::Open)) {
    SetLastSystemError(fault->code);
    return nullptr;
  }
  return Wrap(inner_.OpenReadWrite(path, share), path);
}

std::unique_ptr<File> FaultFileSystem::OpenToReplace(const std::string &path, ShareMode share) {
  if (Dead())
    return nullptr;
  // OpenToReplace counts as an Open as well.
  if (const auto fault = Tick(FaultOp::Open)) {
    SetLastSystemError(fault->code);
    return nullptr;
  }
  return Wrap(inner_.OpenToReplace(path, share), path);
}

std::unique_ptr<File> FaultFileSystem::Create(const std::string &path, ShareMode share) {
  if (Dead())
    return nullptr;
  if (const auto fault = Tick(FaultOp::Create)) {
    SetLastSystemError(fault->code);
    return nullptr;
  }
  return Wrap(inner_.Create(path, share), path);
}

bool FaultFileSystem::DeleteFile(const std::string &path) {
  if (Dead())
    return false;
  if (const auto fault = Tick(FaultOp::Delete)) {
    SetLastSystemError(fault->code);
    return false;
  }
  return inner_.DeleteFile(path);
}

// Queries are neither counted nor refused after a death.
bool FaultFileSystem::FileExists(const std::string &path) {
  return inner_.FileExists(path);
}

bool FaultFileSystem::DirectoryExists(const std::string &path) {
  return inner_.DirectoryExists(path);
}

bool FaultFileSystem::ForceDirectories(const std::string &path) {
  return !Dead() && inner_.ForceDirectories(path);
}

bool FaultFileSystem::RemoveDirectory(const std::string &path) {
  return !Dead() && inner_.RemoveDirectory(path);
}

bool FaultFileSystem::ReplaceFile(const std::string &replaced, const std::string &replacement) {
  if (Dead())
    return false;
  if (const auto fault = Tick(FaultOp::Replace)) {
    SetLastSystemError(fault->code);
    return false;
  }
  // Logged only once the replace is allowed through.
  Note("replace", replaced);
  return inner_.ReplaceFile(replaced, replacement);
}

bool FaultFileSystem::SetAttributes(const std::string &path, FileAttributes attributes) {
  return !Dead() && inner_.SetAttributes(path, attributes);
}

bool FaultFileSystem::SetExecutable(const std::string &path) {
  return !Dead() && inner_.SetExecutable(path);
}

bool FaultFileSystem::GetAttributes(const std::string &path, FileAttributes &attributes) {
  return inner_.GetAttributes(path, attributes);
}

} // namespace kindrel
