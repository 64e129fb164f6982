#include "StackedRemoval.h"

#include "ActionSet.h"
#include "ScannedPackage.h"

#include "actions/text/RestoreLinesRecord.h"
#include "engine/LittleEndian.h"
#include "engine/RecordLayout.h"
#include "engine/TVxActionManager.h"
#include "engine/UndoRecordIds.h"

#include <algorithm>

namespace kindrel {

namespace {

// A hand-up file is a package of one step record: a pad, so that the
// trailer's offset is not 0, no info records, the step count, the record.
constexpr uint32_t HandedOffset = 4;
constexpr int64_t HandedRecordAt = HandedOffset + 4 + 4;

std::vector<uint8_t> HandedHead() {
  std::vector<uint8_t> head;
  LittleEndian::AppendU32(head, 0);
  LittleEndian::AppendU32(head, 0);
  LittleEndian::AppendU32(head, 1);
  return head;
}

} // namespace

StackedRemoval::StackedRemoval(FileSystem &files, Dialogs &dialogs, ModLedger &ledger,
                               std::string gamePath, std::string language)
    : files_(files), dialogs_(dialogs), ledger_(ledger), gamePath_(std::move(gamePath)),
      language_(std::move(language)) {}

bool StackedRemoval::ReadMod(const ModLedger::Mod &entry, Mod &mod) {
  mod.id = entry.id;
  for (const ModLedger::Handed &handed : entry.handed)
    mod.handed[handed.at] = handed.file;
  ScannedPackage scan(files_, dialogs_);
  if (!scan.Load(mod.path))
    return false;
  for (const ScannedPackage::Step &step : scan.Steps())
    mod.records.push_back({step.at, step.end, step.id});
  return true;
}

bool StackedRemoval::Prepare(uint64_t modId, const std::string &path) {
  auto &mods = ledger_.Mods();
  auto self = std::find_if(mods.begin(), mods.end(),
                           [modId](const ModLedger::Mod &mod) { return mod.id == modId; });
  mod_.path = path;
  if (self == mods.end() || !ReadMod(*self, mod_))
    return false;
  progress_ =
      std::make_unique<RemovalProgress>(files_, ledger_.PathOf(ModLedger::ProgressName(modId)));
  for (auto later = self + 1; later != mods.end(); ++later) {
    Mod mod;
    mod.path = ledger_.PathOf(later->file);
    // A later mod whose uninstaller is gone has nothing left to put back.
    if (!ReadMod(*later, mod))
      continue;
    const size_t index = above_.size();
    for (const Record &record : mod.records) {
      const UndoResource::Resource resource = ResourceOf(SourceOf(mod, record));
      if (resource.kind == UndoResource::Kind::Lines)
        linesAbove_[resource.key].push_back({index, record.at});
      else if (resource.kind == UndoResource::Kind::File ||
               resource.kind == UndoResource::Kind::Entry)
        firstAbove_.try_emplace(resource.key, Place{index, record.at});
    }
    above_.push_back(std::move(mod));
  }
  self->removing = true;
  return ledger_.Save();
}

StackedRemoval::Source StackedRemoval::SourceOf(const Mod &mod, const Record &record) const {
  const auto handed = mod.handed.find(record.at);
  if (handed == mod.handed.end())
    return {mod.path, record.at, record.end, false};
  const std::string path = ledger_.PathOf(handed->second);
  auto file = files_.OpenRead(path, ShareMode::ReadWrite);
  const int64_t size = file ? file->Size() : 0;
  return {path, HandedRecordAt, std::max<int64_t>(HandedRecordAt, size - 4), true};
}

std::vector<uint8_t> StackedRemoval::Bytes(const Source &source, size_t limit) const {
  auto file = files_.OpenRead(source.path, ShareMode::ReadWrite);
  const size_t size = std::min(size_t(std::max<int64_t>(source.to - source.from, 0)), limit);
  std::vector<uint8_t> bytes(size);
  if (!file || file->ReadAt(source.from, bytes.data(), size) != size)
    bytes.clear();
  return bytes;
}

UndoResource::Resource StackedRemoval::ResourceOf(const Source &source) const {
  const std::vector<uint8_t> bytes =
      Bytes(source, RecordLayout::RecordHeaderSize + UndoResource::PrefixSize);
  if (bytes.size() < RecordLayout::RecordHeaderSize)
    return {};
  const std::string id =
      std::string(1, char(bytes[0])) + std::to_string(LittleEndian::ReadU32(bytes.data() + 1));
  return UndoResource::Of(id, bytes.data() + RecordLayout::RecordHeaderSize,
                          bytes.size() - RecordLayout::RecordHeaderSize);
}

bool StackedRemoval::Fail(const std::string &file) {
  files_.DeleteFile(ledger_.PathOf(file));
  failed_ = true;
  return false;
}

std::string StackedRemoval::WriteHanded(const std::vector<uint8_t> &record) {
  const std::string name = ledger_.NewFileName("undo");
  written_.push_back(name);
  std::vector<uint8_t> bytes = HandedHead();
  bytes.insert(bytes.end(), record.begin(), record.end());
  LittleEndian::AppendU32(bytes, HandedOffset);
  auto file = files_.Create(ledger_.PathOf(name), ShareMode::None);
  if (!file || file->Write(bytes.data(), bytes.size()) != bytes.size() || !file->Sync()) {
    Fail(name);
    return {};
  }
  return name;
}

std::string StackedRemoval::CopyHanded(const Source &source) {
  const std::string name = ledger_.NewFileName("undo");
  written_.push_back(name);
  auto from = files_.OpenRead(source.path, ShareMode::ReadWrite);
  auto to = files_.Create(ledger_.PathOf(name), ShareMode::None);
  const std::vector<uint8_t> head = HandedHead();
  uint8_t trailer[4];
  LittleEndian::WriteU32(trailer, HandedOffset);
  const auto n = size_t(source.to - source.from);
  const bool ok = from && to && to->Write(head.data(), head.size()) == head.size() &&
                  from->Seek(source.from, SeekOrigin::Begin) == source.from &&
                  to->CopyFrom(*from, n) == n && to->Write(trailer, 4) == 4 && to->Sync();
  if (!ok) {
    Fail(name);
    return {};
  }
  return name;
}

bool StackedRemoval::RunHanded(const std::string &file) {
  TVxActionManager manager(files_, dialogs_);
  ActionSet actions(manager);
  manager.SelfDelete = false;
  manager.FileName = ledger_.PathOf(file);
  if (!manager.LoadData())
    return false;
  manager.Installator = false;
  manager.CurrentLanguage(language_);
  manager.AutoInstall = true;
  manager.GamePath(gamePath_);
  Watch(manager);
  // A handed record that could not put all back leaves the removal not
  // whole, as the mod's own record would.
  if (manager.Start() && !manager.UndoStepFailed)
    return true;
  failed_ = true;
  recordFailed_ = true;
  return false;
}

void StackedRemoval::Attach(TVxActionManager &manager) {
  manager_ = &manager;
  manager.OnUndoRecord = [this](const PackageReader::FoundRecord &record) {
    return BeforeRecord(record);
  };
  Watch(manager);
}

void StackedRemoval::Watch(TVxActionManager &manager) {
  manager.OnBytesBack = [this] { return progress_->NoteBytesBack(); };
  manager.ResumeBytesBack = resumeBytesBack_;
}

bool StackedRemoval::EndRecord() {
  // A failure of the mod's own records stays noted for the rest of the run:
  // once one failed, later ones count as failed too, and run again.
  const bool failed = recordFailed_ || (manager_ && manager_->UndoStepFailed);
  recordFailed_ = false;
  resumeBytesBack_ = false;
  if (manager_)
    manager_->ResumeBytesBack = false;
  if (progress_->End(failed))
    return true;
  failed_ = true;
  return false;
}

StackedRemoval::LinesRecord *StackedRemoval::LinesOf(const Place &place) {
  const auto key = std::make_pair(place.mod, place.at);
  auto changed = changedLines_.find(key);
  if (changed != changedLines_.end())
    return &changed->second;
  const Mod &mod = above_[place.mod];
  const auto record = std::find_if(mod.records.begin(), mod.records.end(),
                                   [&](const Record &r) { return r.at == place.at; });
  const std::vector<uint8_t> bytes = Bytes(SourceOf(mod, *record));
  LinesRecord lines;
  if (bytes.size() < RecordLayout::RecordHeaderSize ||
      !RestoreLinesRecord::Parse(bytes.data() + RecordLayout::RecordHeaderSize,
                                 bytes.size() - RecordLayout::RecordHeaderSize, lines.path,
                                 lines.encoding, lines.hunks))
    return nullptr;
  return &changedLines_.emplace(key, std::move(lines)).first->second;
}

std::vector<uint8_t> StackedRemoval::LinesBytes(const LinesRecord &record) {
  std::vector<uint8_t> bytes{'N'};
  LittleEndian::AppendU32(bytes, UndoRecordIds::RestoreLines);
  const std::vector<uint8_t> body =
      RestoreLinesRecord::Body(record.path, record.encoding, record.hunks);
  bytes.insert(bytes.end(), body.begin(), body.end());
  return bytes;
}

bool StackedRemoval::HandUpLines(const LinesRecord &record, std::vector<TextFile::Hunk> &rest) {
  const auto later = linesAbove_.find(UndoResource::PathKey(record.path));
  bool handed = false;
  for (const TextFile::Hunk &hunk : record.hunks) {
    bool taken = false;
    // The lowest later edit that found this one's lines takes over what
    // this one found.
    if (later != linesAbove_.end() && !hunk.after.empty()) {
      for (const Place &place : later->second) {
        LinesRecord *above = LinesOf(place);
        if (!above || above->encoding != record.encoding)
          continue;
        auto match = std::find_if(above->hunks.begin(), above->hunks.end(),
                                  [&](const TextFile::Hunk &h) { return h.before == hunk.after; });
        if (match == above->hunks.end())
          continue;
        match->before = hunk.before;
        taken = true;
        break;
      }
    }
    if (taken)
      handed = true;
    else
      rest.push_back(hunk);
  }
  return handed;
}

bool StackedRemoval::BeforeRecord(const PackageReader::FoundRecord &found) {
  const auto record = std::find_if(mod_.records.begin(), mod_.records.end(),
                                   [&](const Record &r) { return r.at == found.at; });
  if (record == mod_.records.end())
    return true;
  // The record before this one ran: a removal run again must not run it twice.
  EndRecord();
  const Source source = SourceOf(mod_, *record);
  const UndoResource::Resource resource = ResourceOf(source);
  // The manager runs the mod's own record; one handed to it runs apart.
  const auto runEffective = [&] {
    if (!source.handed)
      return true;
    RunHanded(mod_.handed[record->at]);
    return false;
  };

  switch (resource.kind) {
  case UndoResource::Kind::File:
  case UndoResource::Kind::Entry: {
    const auto above = firstAbove_.find(resource.key);
    if (above == firstAbove_.end() && resource.kind == UndoResource::Kind::Entry) {
      if (progress_->Done(record->at))
        return false;
      if (!progress_->BeginArchive(record->at)) {
        failed_ = true;
        return false;
      }
      resumeBytesBack_ = progress_->PuttingBytesBack(record->at);
      if (manager_)
        manager_->ResumeBytesBack = resumeBytesBack_;
    }
    if (above == firstAbove_.end())
      return runEffective();
    const std::string file = CopyHanded(source);
    if (!file.empty())
      handUps_.push_back({above_[above->second.mod].id, above->second.at, file});
    return false;
  }
  case UndoResource::Kind::Lines: {
    const std::vector<uint8_t> bytes = Bytes(source);
    LinesRecord lines;
    if (bytes.size() < RecordLayout::RecordHeaderSize ||
        !RestoreLinesRecord::Parse(bytes.data() + RecordLayout::RecordHeaderSize,
                                   bytes.size() - RecordLayout::RecordHeaderSize, lines.path,
                                   lines.encoding, lines.hunks))
      return runEffective();
    // What goes up is decided anew by every run of the removal and reaches
    // the ledger at its end; only the lines put back now change the file.
    std::vector<TextFile::Hunk> rest;
    const bool handed = HandUpLines(lines, rest);
    if (rest.empty())
      return false;
    const std::string target = gamePath_ + lines.path;
    if (progress_->Done(record->at, target))
      return false;
    if (!progress_->Begin(record->at, target)) {
      failed_ = true;
      return false;
    }
    if (!handed)
      return runEffective();
    lines.hunks = std::move(rest);
    const std::string file = WriteHanded(LinesBytes(lines));
    if (!file.empty()) {
      RunHanded(file);
      files_.DeleteFile(ledger_.PathOf(file));
    }
    return false;
  }
  case UndoResource::Kind::Folders:
    // Folders that later mods' files keep alive go once the last of them
    // is removed: the next mod up tries again.
    if (!above_.empty()) {
      const std::string file = CopyHanded(source);
      if (!file.empty())
        handUps_.push_back({above_.front().id, ModLedger::Handed::Extra, file});
    }
    return runEffective();
  case UndoResource::Kind::None:
    break;
  }
  return runEffective();
}

bool StackedRemoval::Finish() {
  EndRecord();
  // Records handed to this mod that stand apart from its own run last.
  const auto &mods = ledger_.Mods();
  const auto self = std::find_if(mods.begin(), mods.end(),
                                 [this](const ModLedger::Mod &mod) { return mod.id == mod_.id; });
  std::vector<std::string> extras;
  if (self != mods.end())
    for (const ModLedger::Handed &handed : self->handed)
      if (handed.at == ModLedger::Handed::Extra)
        extras.push_back(handed.file);
  for (const std::string &extra : extras) {
    RunHanded(extra);
    if (!above_.empty())
      handUps_.push_back({above_.front().id, ModLedger::Handed::Extra, extra});
  }
  for (const auto &[place, lines] : changedLines_) {
    const std::string file = WriteHanded(LinesBytes(lines));
    if (!file.empty())
      handUps_.push_back({above_[place.first].id, place.second, file});
  }
  // Not all could be handed up: the ledger keeps the mod as being
  // removed, and the next run removes it again.
  if (failed_) {
    for (const std::string &file : written_)
      files_.DeleteFile(ledger_.PathOf(file));
    return false;
  }

  std::vector<std::string> obsolete;
  if (self != mods.end())
    for (const ModLedger::Handed &handed : self->handed)
      if (std::find(extras.begin(), extras.end(), handed.file) == extras.end() || above_.empty())
        obsolete.push_back(handed.file);
  const std::string selfFile = self != mods.end() ? self->file : std::string();
  ledger_.Remove(mod_.id);
  for (const HandUp &handUp : handUps_) {
    auto &all = ledger_.Mods();
    auto target = std::find_if(all.begin(), all.end(),
                               [&](const ModLedger::Mod &mod) { return mod.id == handUp.mod; });
    if (target == all.end())
      continue;
    auto same =
        std::find_if(target->handed.begin(), target->handed.end(), [&](const ModLedger::Handed &h) {
          return h.at != ModLedger::Handed::Extra && h.at == handUp.at;
        });
    if (same != target->handed.end()) {
      obsolete.push_back(same->file);
      same->file = handUp.file;
    } else {
      target->handed.push_back({handUp.at, handUp.file});
    }
  }
  // A reinstall takes over this uninstaller's name: the file is then
  // replaced, not deleted. Otherwise it must never run again: with nothing
  // handed up it goes first (a crash then leaves a mod whose uninstaller is
  // gone, which the next run forgets); else the ledger notes it gone until
  // the file is.
  const bool taken = std::any_of(ledger_.Mods().begin(), ledger_.Mods().end(),
                                 [&](const ModLedger::Mod &mod) { return mod.home == selfFile; });
  // A rollback that ran to its end has dropped the file already.
  const bool deletedFirst =
      !taken && handUps_.empty() && (files_.DeleteFile(mod_.path) || !files_.FileExists(mod_.path));
  if (!taken && !deletedFirst && !selfFile.empty())
    ledger_.Gone.push_back(selfFile);
  if (!ledger_.Save()) {
    // The ledger on disk still says the mod is being removed; the one in
    // memory must say so too, or a try again in this run finds no mod.
    for (const std::string &file : written_)
      files_.DeleteFile(ledger_.PathOf(file));
    ledger_.Load();
    return false;
  }
  progress_->Drop();
  for (const std::string &file : obsolete)
    files_.DeleteFile(ledger_.PathOf(file));
  // The note stays until the next save: a later install of that name
  // drops it.
  if (!taken && !deletedFirst)
    files_.DeleteFile(mod_.path);
  return true;
}

void StackedRemoval::Abandon() {
  if (progress_)
    EndRecord();
  for (const std::string &file : written_)
    files_.DeleteFile(ledger_.PathOf(file));
  written_.clear();
  for (ModLedger::Mod &mod : ledger_.Mods())
    if (mod.id == mod_.id)
      mod.removing = false;
  ledger_.Save();
}

} // namespace kindrel
