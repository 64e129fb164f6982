#include "UninstallerJournal.h"

#include "GameFolder.h"
#include "InstallerDigest.h"
#include "LittleEndian.h"
#include "RecordLayout.h"
#include "TVxAction.h"
#include "UndoRecordIds.h"

#include "platform/SystemError.h"

#include <algorithm>
#include <cstdio>
#include <functional>

namespace kindrel {

namespace {

bool WriteAll(File &handle, const void *data, size_t n) {
  return handle.Write(data, n) == n;
}

bool WriteU32(File &handle, uint32_t value) {
  uint8_t bytes[4];
  LittleEndian::WriteU32(bytes, value);
  return WriteAll(handle, bytes, 4);
}

bool IsDigestRecord(const uint8_t *header) {
  return header[0] == uint8_t(InstallerDigest::RecordKind) &&
         LittleEndian::ReadU32(header + 1) == InstallerDigest::RecordNumber;
}

// Calls visit with the header and body of each info record an uninstaller
// keeps (those of actions that keep a body), in order; stops at false.
bool ForEachKeptRecord(
    const std::vector<TVxAction *> &infoActions,
    const std::function<bool(const uint8_t *header, const std::vector<uint8_t> &body)> &visit) {
  for (TVxAction *action : infoActions) {
    const uint32_t size = action->GetDataSize();
    if (size == 0)
      continue;
    std::vector<uint8_t> body(size);
    action->GetData(body.data());
    uint8_t header[RecordLayout::RecordHeaderSize];
    header[0] = action->IdSimbo();
    LittleEndian::WriteU32(header + 1, action->IdNum());
    if (!visit(header, body))
      return false;
  }
  return true;
}

} // namespace

std::string UninstallerJournal::InfoIdentity(const std::vector<TVxAction *> &infoActions) {
  // FNV-1a: stable across builds, and ledgers outlive program versions.
  uint64_t hash = 0xcbf29ce484222325ull;
  const auto add = [&hash](const uint8_t *data, size_t n) {
    for (size_t i = 0; i < n; ++i)
      hash = (hash ^ data[i]) * 0x100000001b3ull;
  };
  ForEachKeptRecord(infoActions, [&add](const uint8_t *header, const std::vector<uint8_t> &body) {
    // Not the mod's identity, and ledgers written before it was kept name
    // the same mods without it.
    if (IsDigestRecord(header))
      return true;
    add(header, RecordLayout::RecordHeaderSize);
    add(body.data(), body.size());
    return true;
  });
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

bool UninstallerJournal::Start(const std::string &path) {
  handle_ = files_.Create(path, ShareMode::None);
  if (!handle_)
    return false;
  digestAt_ = -1;
  files_.SetExecutable(path);
  return true;
}

bool UninstallerJournal::WriteProgramImage(File &handle, const std::string &program,
                                           uint32_t size) {
  auto image = files_.OpenRead(program, ShareMode::ReadWrite);
  if (!image)
    return false;
  return handle.CopyFrom(*image, size) == size;
}

bool UninstallerJournal::WriteDataHeader(File &handle,
                                         const std::vector<TVxAction *> &infoActions) {
  // The count written is that of the records that follow, so the uninstaller
  // stays readable when an info action has nothing to keep.
  uint32_t written = 0;
  for (TVxAction *action : infoActions)
    written += action->GetDataSize() != 0 ? 1 : 0;
  if (!WriteU32(handle, written))
    return false;
  const bool kept = ForEachKeptRecord(
      infoActions, [this, &handle](const uint8_t *header, const std::vector<uint8_t> &body) {
        if (!WriteAll(handle, header, RecordLayout::RecordHeaderSize))
          return false;
        if (IsDigestRecord(header) && body.size() == InstallerDigest::Size)
          digestAt_ = handle.Position();
        return WriteAll(handle, body.data(), body.size());
      });
  if (!kept)
    return false;
  stepCountPos_ = handle.Position();
  return true;
}

bool UninstallerJournal::WriteStepCount(uint32_t count) {
  stepCountPos_ = handle_->Position();
  sealedTo_ = stepCountPos_ + 4;
  return WriteU32(*handle_, count);
}

bool UninstallerJournal::Seal(uint32_t &recordCount) {
  if (!handle_)
    return true;
  const int64_t end = handle_->Position();
  if (end <= sealedTo_)
    return true;
  InstallerDigest::Value value;
  uint8_t header[RecordLayout::RecordHeaderSize];
  header[0] = 'N';
  LittleEndian::WriteU32(header + 1, UndoRecordIds::Seal);
  if (!InstallerDigest::OfRange(*handle_, sealedTo_, end, value) ||
      !WriteAll(*handle_, header, sizeof header) || !WriteAll(*handle_, value.data(), value.size())) {
    const uint32_t code = LastSystemError();
    CutTo(end);
    SetLastSystemError(code != SystemError::Success ? code : SystemError::GeneralFailure);
    return false;
  }
  ++recordCount;
  sealedTo_ = handle_->Position();
  return true;
}

bool UninstallerJournal::WriteTrailer(File &handle, uint32_t packageOffset) {
  return WriteU32(handle, packageOffset);
}

bool UninstallerJournal::BeforeChange() {
  if (synced_ || !handle_)
    return true;
  synced_ = handle_->Sync();
  return synced_;
}

int64_t UninstallerJournal::Position() const {
  return handle_->Position();
}

bool UninstallerJournal::Write(const void *data, size_t n) {
  return WriteAll(*handle_, data, n);
}

bool UninstallerJournal::WriteAt(int64_t position, const void *data, size_t n) {
  return handle_->WriteAt(position, data, n) == n;
}

bool UninstallerJournal::CopyFrom(File &source, size_t n) {
  return handle_->CopyFrom(source, n) == n;
}

bool UninstallerJournal::CutTo(int64_t position) {
  sealedTo_ = std::min(sealedTo_, position);
  return handle_ && handle_->Seek(position, SeekOrigin::Begin) >= 0 && handle_->SetEndOfFile();
}

bool UninstallerJournal::Complete(uint32_t recordCount, uint32_t packageOffset) {
  // On the disk before the run reports success.
  const bool ok = WriteTrailer(*handle_, packageOffset) &&
                  handle_->Seek(stepCountPos_, SeekOrigin::Begin) >= 0 &&
                  WriteU32(*handle_, recordCount) && WriteDigest() && handle_->Sync();
  if (ok)
    handle_.reset();
  return ok;
}

bool UninstallerJournal::WriteDigest() {
  if (digestAt_ < 0)
    return true;
  InstallerDigest::Value value;
  if (!InstallerDigest::OfHandle(*handle_, digestAt_, value)) {
    if (LastSystemError() == SystemError::Success)
      SetLastSystemError(SystemError::GeneralFailure);
    return false;
  }
  return handle_->WriteAt(digestAt_, value.data(), value.size()) == value.size();
}

bool UninstallerJournal::Reverse(uint32_t recordCount, uint32_t packageOffset) {
  if (!handle_)
    return false;
  // A digest half written by a Complete that failed would make the file
  // read as damaged to the rollback: a file that never got one has zeros.
  const InstallerDigest::Value none{};
  const bool ok = (digestAt_ < 0 || handle_->WriteAt(digestAt_, none.data(), none.size()) ==
                                        none.size()) &&
                  handle_->Seek(stepCountPos_, SeekOrigin::Begin) >= 0 &&
                  WriteU32(*handle_, recordCount) && handle_->Seek(0, SeekOrigin::End) >= 0 &&
                  WriteTrailer(*handle_, packageOffset);
  handle_.reset();
  return ok;
}

void UninstallerJournal::Drop(const std::string &path) {
  if (files_.DeleteFile(path))
    RemoveFolderOf(path);
}

void UninstallerJournal::RemoveFolderOf(const std::string &path) {
  const size_t slash = path.find_last_of("\\/");
  if (slash == std::string::npos)
    return;
  const std::string folder = path.substr(0, slash);
  if (GameFolder::IsOwnFolder(folder))
    files_.RemoveDirectory(folder);
}

UninstallerJournal::State
UninstallerJournal::Repair(const std::string &path, uint32_t packageOffset, PackageReader &package,
                           const std::function<bool(const std::string &)> &load,
                           const PackageReader::BodyPasser &pass, std::string &error,
                           const std::function<bool()> &beforeRepair, const int64_t &digestAt,
                           const InstallerDigest::Value &digest) {
  // Its run ended once the file holds its digest of itself: a run killed
  // between the trailer and that digest had not reported success.
  const auto ended = [&] {
    if (digestAt < 0)
      return true;
    InstallerDigest::Value value;
    const InstallerDigest::Value none{};
    return digest != none && package.Handle() &&
           InstallerDigest::OfHandle(*package.Handle(), digestAt, value) && value == digest;
  };
  if (!files_.FileExists(path))
    return State::Missing;
  auto journal = files_.OpenReadWrite(path, ShareMode::None);
  const int64_t length = journal ? journal->Size() : -1;
  // Cut inside the program image or the trailer-to-be: nothing was changed yet.
  if (length < int64_t(packageOffset) + int64_t(RecordLayout::TrailerSize))
    return State::Unusable;
  journal.reset();

  // A whole uninstaller: its trailer, and its records end right at it.
  if (load(path) && package.Offset() == packageOffset) {
    uint32_t count = 0;
    int64_t wholeEnd = 0;
    if (package.ReadU32(count) &&
        package.Scan(path, count, pass, wholeEnd, error).size() == count &&
        wholeEnd == package.End() - int64_t(RecordLayout::TrailerSize) && ended()) {
      package.Close();
      return State::Complete;
    }
  }
  package.Close();

  // Torn: give it a trailer so that it can be read, keep every whole record
  // and cut the rest off.
  if (beforeRepair && !beforeRepair())
    return State::Left;
  journal = files_.OpenReadWrite(path, ShareMode::None);
  if (!journal || journal->Seek(length, SeekOrigin::Begin) != length ||
      !WriteTrailer(*journal, packageOffset))
    return State::Unusable;
  journal.reset();
  // Info records that are not whole: the steps, and their changes, had not
  // begun.
  const bool loaded = load(path);
  const int64_t stepCountPos = loaded ? package.Position() : 0;
  uint32_t placeholder = 0;
  if (!loaded || !package.ReadU32(placeholder)) {
    package.Close();
    return State::Unusable;
  }
  int64_t wholeEnd = 0;
  const std::vector<PackageReader::FoundRecord> records =
      package.Scan(path, UINT32_MAX, pass, wholeEnd, error);
  package.Close();
  error.clear();
  journal = files_.OpenReadWrite(path, ShareMode::None);
  const InstallerDigest::Value none{};
  const bool repaired = journal &&
                        (digestAt < 0 || journal->WriteAt(digestAt, none.data(), none.size()) ==
                                             none.size()) &&
                        journal->Seek(wholeEnd, SeekOrigin::Begin) == wholeEnd &&
                        journal->SetEndOfFile() && WriteTrailer(*journal, packageOffset) &&
                        journal->Seek(stepCountPos, SeekOrigin::Begin) == stepCountPos &&
                        WriteU32(*journal, uint32_t(records.size())) && journal->Sync();
  if (!repaired)
    return State::Unusable;
  return records.empty() ? State::Unusable : State::Repaired;
}

} // namespace kindrel
