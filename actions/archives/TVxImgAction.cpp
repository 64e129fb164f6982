#include "TVxImgAction.h"

#include "ImgPhrases.h"

#include "engine/PackagePath.h"
#include "engine/TVxActionManager.h"
#include "engine/TextCodec.h"

#include "platform/SystemError.h"

#include <algorithm>
#include <cstring>

namespace kindrel {

namespace {

using ImgLayout::ArchiveItemRecordSize;
using ImgLayout::ArchivePathSize;
using ImgLayout::EntryNameSize;

bool IsSafeFileName(const std::string &name) {
  return PackagePath::IsSafeRelative(name) && name.find_first_of("\\/") == std::string::npos;
}

std::string WithoutExtension(const std::string &name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string Extension(const std::string &name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string ValueOf(const std::string &line) {
  const size_t equals = line.find('=');
  return equals == std::string::npos ? std::string() : line.substr(equals + 1);
}

std::string ParentFolder(const std::string &path) {
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

TVxImgAction::TVxImgAction(StepKind kind, const char *componentID, bool phrases) : kind_(kind) {
  if (phrases)
    LangList(ImgPhrases::Lines());
  SetComponentID(componentID);
  GetLinks();
}

void TVxImgAction::GetLinks() {
  Links = {3, 4};
}

bool TVxImgAction::RollbackRunning() const {
  return ActionManager()->RollbackStarted && !ActionManager()->Installator;
}

std::string TVxImgAction::SharedPhrase(int number) const {
  static const TVxLangSource table = [] {
    TVxLangSource source;
    source.LangList(ImgPhrases::Lines());
    return source;
  }();
  return table.rLangPhrase(number, ActionManager()->CurrentLanguage());
}

std::string TVxImgAction::ImportErrorText(uint32_t code, const std::string &detail) const {
  std::string text = SharedPhrase(12);
  if (code == SystemError::SharingViolation || code == SystemError::LockViolation)
    text += " " + SharedPhrase(9);
  else
    text += "\n" + SharedPhrase(10) + " - " + std::to_string(code);
  if (!detail.empty())
    text += "\n" + detail;
  return text;
}

void TVxImgAction::ShowImportError(uint32_t code, const std::string &detail) {
  ActionManager()->DialogsPort().MessageBox(SharedPhrase(8), ImportErrorText(code, detail),
                                            MessageIcon::Error, MessageButtons::Ok, true);
}

void TVxImgAction::ShowPlainError() {
  ActionManager()->DialogsPort().MessageBox("", "error", MessageIcon::None, MessageButtons::Ok,
                                            false);
}

void TVxImgAction::InstallMod() {
  TVxActionManager &manager = *ActionManager();
  archive_.reset();
  normalPath_.clear();
  uint8_t countBytes[4] = {};
  uint32_t count = 0;
  if (ReadPackage(countBytes, sizeof countBytes))
    count = LittleEndian::ReadU32(countBytes);
  else if (FailureIsReported())
    ReportFailure(SharedPhrase(8), ImportErrorText(SystemError::HandleEof, {}));
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t record[ArchiveItemRecordSize] = {};
    if (!ReadPackage(record, sizeof record)) {
      if (FailureIsReported())
        ReportFailure(SharedPhrase(8), ImportErrorText(SystemError::HandleEof, {}));
      break;
    }
    ArchiveItemRecord item = ArchiveItemRecord::Read(record);
    dataRead_ = 0;
    ImgError failure;
    const Outcome outcome = RunItem(record, item, failure);
    const uint64_t dataLeft = kind_ == StepKind::Install ? item.DataSize - dataRead_ : 0;
    if (outcome == Outcome::StepEnds) {
      SkipRest(count - i - 1, dataLeft);
      break;
    }
    if (outcome == Outcome::Failed && FailureIsReported()) {
      ReportFailure(SharedPhrase(8), ImportErrorText(failure.code, failure.detail));
      break;
    }
    // Skipped silently: the rest of the item's data is read past, so the
    // next item is read in step. A package that ended cannot be read on.
    if (manager.PackageShortRead || (dataLeft != 0 && !SkipPackage(dataLeft)))
      break;
  }
  archive_.reset();
}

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

bool TVxImgAction::ReadItemData(uint8_t *buffer, size_t n) {
  if (!ReadPackage(buffer, uint32_t(n)))
    return false;
  dataRead_ += n;
  return true;
}

TVxImgAction::Outcome TVxImgAction::RunItem(const uint8_t *record, ArchiveItemRecord &item,
                                            ImgError &failure) {
  TVxActionManager &manager = *ActionManager();
  const bool install = kind_ == StepKind::Install;
  if (install)
    MapName(item.EntryName);
  if (!manager.AutoInstall)
    return install ? Extract(item, failure) : Outcome::Done;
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
    archive_ = OpenIMG(path, item.ArchivePath);
    if (!archive_)
      return Outcome::StepEnds;
  }
  ImgArchive &archive = *archive_;
  auto failed = [&]() {
    failure = archive.Error();
    return Outcome::Failed;
  };
  if (!archive.Load())
    return failed();
  const int64_t index = archive.FindFileToIMG(item.EntryName);
  if (install && !archive.CanStore(item.EntryName, item.DataSize, index < 0))
    return failed();
  // The block names the entry as the archive holds it, so that putting it
  // back restores its name letter for letter.
  if (UndoCondition() &&
      !WriteUndoBlock(record, index >= 0 ? archive.NameOf(index) : item.EntryName, index, failure))
    return Outcome::Failed;

  const ImgDataSource source = [this](uint8_t *buffer, size_t n) {
    return ReadItemData(buffer, n);
  };
  bool done = true;
  if (install && index >= 0)
    done = archive.ReplaseFile(index, item.EntryName, item.DataSize, source);
  else if (install)
    done = archive.WriteNewFile(item.EntryName, item.DataSize, source);
  else if (index >= 0)
    done = archive.RemoveFile(index, item.EntryName);
  return done ? Outcome::Done : failed();
}

bool TVxImgAction::WriteUndoBlock(const uint8_t *record, const std::string &entryName,
                                  int64_t index, ImgError &failure) {
  ImgArchive::Place place;
  if (index >= 0) {
    place = archive_->DataOf(index);
    if (place.size > UINT32_MAX) {
      failure = {ImgArchive::DamagedArchive,
                 entryName + ": the entry is too large to be saved for the uninstaller"};
      return false;
    }
  }
  // Count 1, then the item's record with the entry's name as the archive
  // holds it and, to put an entry back, its former length and data.
  std::vector<uint8_t> block(4 + ArchiveItemRecordSize, 0);
  LittleEndian::WriteU32(block.data(), 1);
  std::memcpy(block.data() + 4, record, ArchivePathSize);
  std::memcpy(block.data() + 4 + ArchivePathSize, entryName.data(),
              std::min(entryName.size(), EntryNameSize - 1));
  LittleEndian::WriteU32(block.data() + 4 + ArchivePathSize + EntryNameSize, uint32_t(place.size));
  bool ok = BeginUndoRecord(index >= 0 ? 0 : 1) && WriteUndo(block.data(), block.size());
  failure = {LastSystemError(), {}};
  if (ok && index >= 0) {
    ok = archive_->ReadData(place,
                            [this](const uint8_t *data, size_t n) { return WriteUndo(data, n); });
    if (!ok)
      failure = archive_->Error();
  }
  if (!ok) {
    AbandonUndoRecord();
    return false;
  }
  CommitUndoRecord();
  return true;
}

TVxImgAction::Outcome TVxImgAction::Extract(const ArchiveItemRecord &item, ImgError &failure) {
  TVxActionManager &manager = *ActionManager();
  FileSystem &files = manager.Files();
  if (!PackagePath::IsSafeRelative(item.ArchivePath) || !IsSafeFileName(item.EntryName)) {
    failure = {SystemError::InvalidName, item.ArchivePath + " " + item.EntryName};
    return Outcome::Failed;
  }
  const std::string output = manager.GamePath() + Phrase(6) + "\\" + item.ArchivePath;
  const std::string folder = ParentFolder(output);
  if (!files.DirectoryExists(output))
    files.ForceDirectories(folder);
  auto file = files.Create(folder + item.EntryName, ShareMode::None);
  if (!file) {
    failure = {LastSystemError(), {}};
    return Outcome::Failed;
  }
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
  if (!steps.ValueExists("ALL", ComponentID()))
    steps.WriteString("ALL", ComponentID(), ComponentID());
  const std::string listed = steps.ReadString("IMG", item.ArchivePath, "");
  steps.WriteString("IMG", item.ArchivePath,
                    steps.ValueExists("IMG", item.ArchivePath) ? listed + ", " + item.EntryName
                                                               : item.EntryName);
  return Outcome::Done;
}

void TVxImgAction::WriteImportReadme(bool bothTools) {
  TVxActionManager &manager = *ActionManager();
  std::vector<std::string> &lines = manager.ReadmeLines;
  lines.push_back(Phrase(1));
  std::vector<std::string> archives;
  manager.ManualSteps.ReadSection("IMG", archives);
  for (const std::string &archive : archives)
    lines.push_back(Phrase(2) + " " + manager.ManualSteps.ReadString("IMG", archive, "") + " " +
                    Phrase(3) + " - " + Phrase(14) + "\\" + archive);
  lines.emplace_back();
  lines.push_back(Phrase(4) + ImgPhrases::ToolAddress(manager.SiteUrl, ImgPhrases::Tool::ImgTool));
  if (bothTools)
    lines.push_back(Phrase(5) +
                    ImgPhrases::ToolAddress(manager.SiteUrl, ImgPhrases::Tool::CrazyImgEditor));
}

void TVxImgAction::MapNameByLines(std::string &entryName) const {
  const TNbMemIniFile &config = ActionManager()->DataConfig;
  std::vector<std::string> lines;
  config.ReadSectionValues("DEFAULT_" + ComponentID(), lines);
  for (size_t j = 0; j < lines.size(); ++j) {
    const std::string value = ValueOf(lines[j]);
    if (TextCodec::UpperCase(value) == TextCodec::UpperCase(entryName)) {
      const std::string chosen = config.ReadString(ComponentID(), std::to_string(j), "null");
      if (chosen != "null")
        entryName = chosen;
      return;
    }
    const std::string valueBase = WithoutExtension(value);
    const std::string nameBase = WithoutExtension(entryName);
    if (nameBase.size() <= valueBase.size() ||
        nameBase.compare(0, valueBase.size(), valueBase) != 0)
      continue;
    // A numbered variant of the model's file (oceanic2.txd) follows the
    // chosen model's name.
    const std::string rest = nameBase.substr(valueBase.size());
    if (rest.find_first_not_of("12345678") == std::string::npos) {
      const std::string chosen = config.ReadString(ComponentID(), "0", "null");
      if (chosen != "null")
        entryName = WithoutExtension(chosen) + rest + Extension(entryName);
    }
    return;
  }
}

void TVxImgAction::MapNameByKeys(std::string &entryName) const {
  const TNbMemIniFile &config = ActionManager()->DataConfig;
  const std::string defaults = "DEFAULT_" + ComponentID();
  std::vector<std::string> lines;
  config.ReadSectionValues(defaults, lines);
  for (size_t j = 0; j < lines.size(); ++j) {
    const std::string value = config.ReadString(defaults, std::to_string(j), "");
    if (TextCodec::UpperCase(value) != TextCodec::UpperCase(entryName))
      continue;
    const std::string chosen = config.ReadString(ComponentID(), std::to_string(j), "null");
    if (chosen != "null")
      entryName = chosen;
    return;
  }
}

} // namespace kindrel
