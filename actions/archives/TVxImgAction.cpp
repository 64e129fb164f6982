/*
 * Runs one install or delete step of archive items read from the package, the shared base of the
 * per-game archive actions. InstallMod reads the item count, then each item's record, and hands it
 * to RunItem; RunItem opens the archive once per step through the subclass's OpenIMG, maps the
 * entry name, and changes the archive through Change. When undo is wanted, PrepareRecord fills a
 * restore header and the journal watches the change, so the uninstaller's restore record holds the
 * bytes it overwrote. In manual mode, Extract writes install items out as files and lists them for
 * the readme instead. Per-step state (archive_, normalPath_, keepKnown_) is reset at the start of
 * every InstallMod, while dataRead_ counts each item's bytes so what is left can be skipped.
 */
#include "TVxImgAction.h"

#include "ImgArchiveIV.h"
#include "ImgArchiveSA.h"
#include "ImgArchiveVC.h"
#include "ImgPhrases.h"
#include "ImgUndoOutput.h"

#include "engine/PackagePath.h"
#include "engine/SystemErrorWords.h"
#include "engine/TVxActionManager.h"
#include "engine/TextCodec.h"
#include "engine/UndoRecordIds.h"

#include "platform/SystemError.h"

#include <algorithm>
#include <cstring>

namespace kindrel {

namespace {

using ImgLayout::ArchiveItemRecordSize;

// A single file name: a safe relative path with no separator of either kind.
bool IsSafeFileName(const std::string &name) {
  return PackagePath::IsSafeRelative(name) && name.find_first_of("\\/") == std::string::npos;
}

// Keeps the trailing separator: "a\b\c.img" gives "a\b\", and a name without a separator gives "".
std::string ParentFolder(const std::string &path) {
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

// The phrase list is loaded only when asked; SharedPhrase works either way.
TVxImgAction::TVxImgAction(StepKind kind, const char *componentID, bool phrases) : kind_(kind) {
  if (phrases)
    LangList(ImgPhrases::Lines());
  SetComponentID(componentID);
  GetLinks();
}

TVxImgAction::~TVxImgAction() = default;

void TVxImgAction::GetLinks() {
  // Install, delete, and the restore record that undoes either.
  Links = {3, 4, int32_t(UndoRecordIds::RestoreArchive)};
}

// True once rollback has started in a manager that is not an installer; RunItem then shows no
// open-error box.
bool TVxImgAction::RollbackRunning() const {
  return ActionManager()->RollbackStarted && !ActionManager()->Installator;
}

// Built once on first call and shared by every instance, so error texts are available even to
// actions made without phrases.
std::string TVxImgAction::SharedPhrase(ImgPhrase number) const {
  static const TVxLangSource table = [] {
    TVxLangSource source;
    source.LangList(ImgPhrases::Lines());
    return source;
  }();
  return table.rLangPhrase(number, ActionManager()->CurrentLanguage());
}

// A sharing or lock violation adds the short locked phrase on the same line, and any other code
// adds its cause on a new line.
std::string TVxImgAction::ImportErrorText(uint32_t code, const std::string &detail) const {
  std::string text = SharedPhrase(ImgPhrase::ImportNotCompleted);
  // The detail line names the archive where it says more; otherwise the
  // cause names the archive the step works on, once it got that far.
  const std::string file = detail.empty() ? normalPath_ : std::string();
  if (code == SystemError::SharingViolation || code == SystemError::LockViolation)
    text += " " + SystemErrorWords::WithFile(SharedPhrase(ImgPhrase::Locked), file);
  else
    text += "\n" + SystemErrorWords::Cause(code, file, SharedPhrase(ImgPhrase::ErrorCode),
                                           ActionManager()->CurrentLanguage());
  if (!detail.empty())
    text += "\n" + detail;
  return text;
}

void TVxImgAction::ShowImportError(uint32_t code, const std::string &detail) {
  ActionManager()->DialogsPort().MessageBox(SharedPhrase(ImgPhrase::Error),
                                            ImportErrorText(code, detail), MessageIcon::Error,
                                            MessageButtons::Ok, true);
}

void TVxImgAction::ShowPlainError() {
  ActionManager()->DialogsPort().MessageBox("", "error", MessageIcon::None, MessageButtons::Ok,
                                            false);
}

void TVxImgAction::InstallMod() {
  // Clears every piece of per-step state, as one action object may run several steps.
  archive_.reset();
  normalPath_.clear();
  keepKnown_ = false;
  // When the count cannot be read, count stays 0 and no item runs.
  uint8_t countBytes[4] = {};
  uint32_t count = 0;
  if (ReadPackage(countBytes, sizeof countBytes))
    count = LittleEndian::ReadU32(countBytes);
  else if (FailureIsReported())
    ReportFailure(SharedPhrase(ImgPhrase::Error), ImportErrorText(SystemError::HandleEof, {}));
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t record[ArchiveItemRecordSize] = {};
    if (!ReadPackage(record, sizeof record)) {
      if (FailureIsReported())
        ReportFailure(SharedPhrase(ImgPhrase::Error), ImportErrorText(SystemError::HandleEof, {}));
      break;
    }
    ArchiveItemRecord item = ArchiveItemRecord::Read(record);
    // Reset per item, so dataLeft below counts only this item's unread bytes.
    dataRead_ = 0;
    ImgError failure;
    itemIndex_ = i;
    const Outcome outcome = RunItem(item, failure);
    if (outcome == Outcome::OpenFailed || outcome == Outcome::Failed ||
        (outcome == Outcome::StepEnds && failure.code != 0))
      ItemNotice(item,
                 "\"" + item.EntryName + "\" fails (error " + std::to_string(failure.code) + ")");
    // Only install items carry data. With DataSize 1000 and 400 bytes read before a failure, 600
    // are left to skip.
    const uint64_t dataLeft = kind_ == StepKind::Install ? item.DataSize - dataRead_ : 0;
    if (outcome == Outcome::StepEnds) {
      // Skips the current item's leftover data and every later item, so the package ends after
      // this step.
      SkipRest(count - i - 1, dataLeft);
      break;
    }
    if (outcome == Outcome::OpenFailed) {
      // Stops the step: a reported open failure ends every later item too.
      ReportFailure(SharedPhrase(ImgPhrase::Error), OpenFailureText(failure));
      break;
    }
    if (outcome == Outcome::Failed && FailureIsReported()) {
      ReportFailure(SharedPhrase(ImgPhrase::Error), ImportErrorText(failure.code, failure.detail));
      break;
    }
    // Skipped silently: the rest of the item's data is read past, so the
    // next item is read in step. A package that ended cannot be read on.
    if (PackageEnded() || (dataLeft != 0 && !SkipPackage(dataLeft)))
      break;
  }
  // The archive is closed and the journal released at the end of the step, whatever the outcome.
  archive_.reset();
  if (journal_)
    journal_->Release();
}

void TVxImgAction::ItemNotice(const ArchiveItemRecord &item, const std::string &text) const {
  Notice("items[" + std::to_string(itemIndex_) + "]: " + item.ArchivePath + ": " + text);
}

// Walks the same layout as InstallMod: a count, then per item a record, and data only for install
// steps.
bool TVxImgAction::ReadPastBody() {
  uint8_t countBytes[4];
  if (!ScanPackage(countBytes, sizeof countBytes))
    return false;
  const uint32_t count = LittleEndian::ReadU32(countBytes);
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t record[ArchiveItemRecordSize];
    if (!ScanPackage(record, sizeof record))
      return false;
    if (kind_ == StepKind::Install && !PassPackage(ArchiveItemRecord::Read(record).DataSize))
      return false;
  }
  return true;
}

// Stops quietly at the first read that fails; nothing is reported from here.
void TVxImgAction::SkipRest(uint32_t items, uint64_t dataLeft) {
  if (!SkipPackage(dataLeft))
    return;
  for (uint32_t i = 0; i < items; ++i) {
    uint8_t record[ArchiveItemRecordSize];
    if (!ReadPackage(record, sizeof record))
      return;
    const ArchiveItemRecord item = ArchiveItemRecord::Read(record);
    if (kind_ == StepKind::Install && !SkipPackage(item.DataSize))
      return;
  }
}

// Counts what was read so InstallMod can skip the rest of the item.
bool TVxImgAction::ReadItemData(uint8_t *buffer, size_t n) {
  if (!ReadPackage(buffer, uint32_t(n)))
    return false;
  dataRead_ += n;
  return true;
}

std::string TVxImgAction::OpenFailureText(const ImgError &failure) const {
  return ImportErrorText(failure.code, failure.detail);
}

ImgUndoJournal &TVxImgAction::Journal() {
  // Made on first use; the output is created first because the journal is built on it.
  if (!journal_) {
    undoOutput_ = std::make_unique<ImgUndoOutput>(*this);
    journal_ = std::make_unique<ImgUndoJournal>(ActionManager()->Files(), *undoOutput_);
  }
  return *journal_;
}

bool TVxImgAction::DecryptJournaled(const std::string &path, const std::string &archivePath,
                                    const std::optional<ImgCipher::Key> &key, ImgError &failure) {
  ImgUndoJournal *journal = nullptr;
  if (UndoCondition()) {
    journal = &Journal();
    ArchiveRestoreHeader header;
    header.ArchivePath = archivePath;
    header.Layout = ImgLayout::RestoreLayout::IV;
    // With KeepLength UINT64_MAX, Shrink's min keeps the archive's whole length, so undoing a
    // decryption never cuts the file.
    header.KeepLength = UINT64_MAX;
    journal->Prepare(path, {}, header, {});
  }
  const bool decrypted = ImgCipher::DecryptIMG(ActionManager()->Files(), path, key, journal);
  // Set even on success; OpenByVersion reads it only when the decryption failed.
  failure = {LastSystemError(), archivePath};
  // A journal that cannot finish turns a successful decryption into a failure, since the
  // uninstaller could not undo it; a failed decryption stays as it was.
  if (journal && !journal->Finish(decrypted) && decrypted) {
    failure = {LastSystemError(),
               archivePath + ": the decryption cannot be noted for the uninstaller"};
    return false;
  }
  return decrypted;
}

// Probes the file to choose the archive class. IV archives are decrypted first, under the journal
// when undo is wanted. SA is also the case after the switch.
std::unique_ptr<ImgArchive> TVxImgAction::OpenByVersion(const std::string &path,
                                                        const std::string &archivePath,
                                                        ImgVersionProbe::Version &version,
                                                        bool &decryptFailed, ImgError &failure) {
  using Version = ImgVersionProbe::Version;
  FileSystem &files = ActionManager()->Files();
  decryptFailed = false;
  version = ImgVersionProbe::Probe(files, path);
  switch (version) {
  case Version::None:
    failure = {ImgArchive::DamagedArchive, ImgVersionProbe::NoVersionDetail(archivePath)};
    return nullptr;
  case Version::VC:
    return ImgArchiveVC::OpenIMG(files, path, archivePath, failure);
  case Version::IV:
    decryptFailed = !DecryptJournaled(path, archivePath, ActionManager()->ImgArchiveKey, failure);
    if (decryptFailed)
      return nullptr;
    return ImgArchiveIV::OpenIMG(files, path, archivePath, failure);
  case Version::Unreadable: {
    // Never guessed: a file read wrong could be any version.
    const uint32_t code = LastSystemError();
    failure = {code != 0 ? code : SystemError::HandleEof, archivePath};
    return nullptr;
  }
  case Version::SA:
    break;
  }
  return ImgArchiveSA::OpenIMG(files, path, archivePath, failure);
}

TVxImgAction::Outcome TVxImgAction::RunItem(ArchiveItemRecord &item, ImgError &failure) {
  TVxActionManager &manager = *ActionManager();
  const bool install = kind_ == StepKind::Install;
  // Manual mode: install items are extracted with their mapped names, and delete items do nothing.
  if (!manager.AutoInstall) {
    if (install)
      MapName(item.EntryName);
    return install ? Extract(item, failure) : Outcome::Done;
  }
  if (!PackagePath::IsSafeRelative(item.ArchivePath)) {
    failure = {SystemError::InvalidName, item.ArchivePath};
    return Outcome::Failed;
  }
  const std::string path = manager.GamePath() + item.ArchivePath;
  // Done once per archive path of a step: the items of a step usually share
  // one archive, and each call resolves the whole path again.
  if (path != normalPath_) {
    manager.Files().SetAttributes(path, FileAttributes::Normal);
    normalPath_ = path;
  }
  // The archive of the first item serves the whole step.
  if (!archive_) {
    // The subclass's opener decides the archive class; it stays open for the rest of the step.
    archive_ = OpenIMG(path, item.ArchivePath, failure);
    if (!archive_) {
      // Unreported open failures show the box unless a rollback runs, then end the step.
      if (FailureIsReported())
        return Outcome::OpenFailed;
      if (!RollbackRunning())
        ShowOpenError(failure);
      return Outcome::StepEnds;
    }
  }
  // The name mapping may follow the archive's version, known once it is open.
  if (install)
    MapName(item.EntryName);
  // Checked after mapping, as the mapping can rewrite the name.
  if (item.EntryName.empty()) {
    failure = {SystemError::InvalidName, item.ArchivePath + ": an item's entry name is empty"};
    return Outcome::Failed;
  }
  ImgArchive &archive = *archive_;
  // Loaded for every item, so each change sees the tables the previous one left.
  if (!archive.Load()) {
    failure = archive.Error();
    return Outcome::Failed;
  }
  const int64_t index = archive.FindFileToIMG(item.EntryName);
  // The last argument tells the archive whether the entry would be new.
  if (install && !archive.CanStore(item.EntryName, item.DataSize, index < 0)) {
    failure = archive.Error();
    return Outcome::Failed;
  }
  // Removing what is not there changes nothing; its record only says that
  // the entry was not there, so that a mod installed earlier that added it
  // does not bring it back while this one is installed.
  if (!install && index < 0) {
    ItemNotice(item, "no entry \"" + item.EntryName + "\" to remove");
    if (UndoCondition() &&
        !(PrepareRecord(archive, path, item, index, failure) && Journal().FinishUnchanged())) {
      if (failure.code == 0)
        failure = {LastSystemError(),
                   item.ArchivePath + ": the change cannot be noted for the uninstaller"};
      return Outcome::Failed;
    }
    return Outcome::Done;
  }
  // The journal watches only the change itself and is detached right after, whatever the outcome.
  const bool journaled = UndoCondition();
  if (journaled && !PrepareRecord(archive, path, item, index, failure))
    return Outcome::Failed;
  archive.Watch(journaled ? &Journal() : nullptr);
  Outcome outcome = Change(archive, item, index, failure);
  archive.Watch(nullptr);
  // A journal that cannot finish turns a done change into a failure; a failed change stays failed.
  if (journaled && !Journal().Finish(outcome == Outcome::Done) && outcome == Outcome::Done) {
    failure = {LastSystemError(),
               item.ArchivePath + ": the change cannot be noted for the uninstaller"};
    outcome = Outcome::Failed;
  }
  return outcome;
}

// Delete steps get here only with an entry found, since RunItem returns earlier for a missing one.
// Install data is read through ReadItemData, so dataRead_ stays right even when a write fails part
// way.
TVxImgAction::Outcome TVxImgAction::Change(ImgArchive &archive, const ArchiveItemRecord &item,
                                           int64_t index, ImgError &failure) {
  const ImgDataSource source = [this](uint8_t *buffer, size_t n) {
    return ReadItemData(buffer, n);
  };
  bool done = true;
  if (kind_ == StepKind::Delete)
    done = archive.RemoveFile(index, item.EntryName);
  else if (index >= 0)
    done = archive.ReplaseFile(index, item.EntryName, item.DataSize, source);
  else
    done = archive.WriteNewFile(item.EntryName, item.DataSize, source);
  if (!done)
    failure = archive.Error();
  return done ? Outcome::Done : Outcome::Failed;
}

// Fills the restore header for one item: the entry's former record and place when it exists, else
// a removal record, plus the lengths that bound Shrink.
bool TVxImgAction::PrepareRecord(ImgArchive &archive, const std::string &path,
                                 const ArchiveItemRecord &item, int64_t index, ImgError &failure) {
  ArchiveRestoreHeader header;
  header.ArchivePath = item.ArchivePath;
  header.Layout = archive.Layout();
  ImgArchive::Place former;
  if (index >= 0) {
    former = archive.DataOf(index);
    // Rejects entries whose former data could not fit in one saved chunk.
    if (former.size > ImgLayout::MaxChunkLength) {
      failure = {ImgArchive::DamagedArchive,
                 archive.NameOf(index) +
                     ": the entry is too large to be saved for the uninstaller"};
      return false;
    }
    // The record names the entry as the archive holds it, so that putting
    // it back restores its name letter for letter.
    header.Undo = ImgLayout::RestoreUndo::PutBack;
    header.EntryName = archive.NameOf(index);
    const std::vector<uint8_t> record = archive.RecordOf(index);
    std::copy_n(record.begin(), std::min(record.size(), ImgLayout::FormerRecordSize),
                header.FormerRecord);
  } else {
    header.Undo = ImgLayout::RestoreUndo::Remove;
    header.EntryName = item.EntryName;
  }
  uint64_t img = 0;
  uint64_t dir = 0;
  if (!archive.Lengths(img, dir)) {
    failure = archive.Error();
    return false;
  }
  // Unused bytes at the end before the item stay whatever happens. Below
  // the run of used bytes that reaches the end nothing is cut either, as the
  // step found it: worked out once per step, as it sorts the whole directory.
  if (!keepKnown_) {
    // keepKnown_ is cleared in InstallMod, so this runs once per step.
    keepLength_ = archive.KeepLength(img);
    keepKnown_ = true;
  }
  header.KeepLength = archive.UsedUpTo(img) ? keepLength_ : img;
  // Only the VC layout has a directory file to journal.
  const std::string dirPath = archive.Layout() == ImgLayout::RestoreLayout::VC
                                  ? ImgArchiveVC::DirPath(path)
                                  : std::string();
  Journal().Prepare(path, dirPath, header, former);
  return true;
}

TVxImgAction::Outcome TVxImgAction::Extract(const ArchiveItemRecord &item, ImgError &failure) {
  TVxActionManager &manager = *ActionManager();
  FileSystem &files = manager.Files();
  // The entry name must be one file name, since it becomes a file on disk.
  if (!PackagePath::IsSafeRelative(item.ArchivePath) || !IsSafeFileName(item.EntryName)) {
    failure = {SystemError::InvalidName, item.ArchivePath + " " + item.EntryName};
    return Outcome::Failed;
  }
  // Example: ArchivePath "models\gta3.img" gives output "<game><import folder>\models\gta3.img",
  // and the entry is written into "<game><import folder>\models\".
  const std::string output =
      manager.GamePath() + Phrase(ImgPhrase::ImportFolder) + "\\" + item.ArchivePath;
  const std::string folder = ParentFolder(output);
  if (!files.DirectoryExists(output))
    files.ForceDirectories(folder);
  auto file = files.Create(folder + item.EntryName, ShareMode::None);
  if (!file) {
    failure = {LastSystemError(), {}};
    return Outcome::Failed;
  }
  // A buffer of at most DefaultBufferSize bytes; with DataSize 0 the loop does not run and an
  // empty file is left.
  std::vector<uint8_t> buffer(std::min<size_t>(item.DataSize, size_t(DefaultBufferSize)));
  for (uint64_t left = item.DataSize; left > 0;) {
    const size_t chunk = size_t(std::min<uint64_t>(left, buffer.size()));
    if (!ReadItemData(buffer.data(), chunk) || file->Write(buffer.data(), chunk) != chunk) {
      failure = {LastSystemError(), {}};
      return Outcome::Failed;
    }
    left -= chunk;
  }
  TNbMemIniFile &steps = manager.ManualSteps;
  // "ALL" lists the component once; the "IMG" value for each archive path collects entry names, so
  // "a.dff" then "b.txd" gives "a.dff, b.txd".
  if (!steps.ValueExists("ALL", ComponentID()))
    steps.WriteString("ALL", ComponentID(), ComponentID());
  const std::string listed = steps.ReadString("IMG", item.ArchivePath, "");
  steps.WriteString("IMG", item.ArchivePath,
                    steps.ValueExists("IMG", item.ArchivePath) ? listed + ", " + item.EntryName
                                                               : item.EntryName);
  return Outcome::Done;
}

// One line per archive listed under "IMG" by Extract, then a blank line and the tool lines;
// bothTools adds the second tool.
void TVxImgAction::WriteImportReadme(bool bothTools) {
  TVxActionManager &manager = *ActionManager();
  std::vector<std::string> &lines = manager.ReadmeLines;
  lines.push_back(Phrase(ImgPhrase::ImportInstructions));
  std::vector<std::string> archives;
  manager.ManualSteps.ReadSection("IMG", archives);
  for (const std::string &archive : archives)
    lines.push_back(
        Phrase(ImgPhrase::Files) + " " + manager.ManualSteps.ReadString("IMG", archive, "") + " " +
        Phrase(ImgPhrase::IntoArchive) + " - " + Phrase(ImgPhrase::GameFolder) + "\\" + archive);
  lines.emplace_back();
  lines.push_back(Phrase(ImgPhrase::ImgToolAt) +
                  ImgPhrases::ToolAddress(manager.SiteUrl, ImgPhrases::Tool::ImgTool));
  if (bothTools)
    lines.push_back(Phrase(ImgPhrase::CrazyEditorAt) +
                    ImgPhrases::ToolAddress(manager.SiteUrl, ImgPhrases::Tool::CrazyImgEditor));
}

} // namespace kindrel
