#include "TVxActionManager.h"

#include "LittleEndian.h"
#include "PackagePath.h"
#include "ReadmeComposer.h"
#include "TVxAction.h"

#include "platform/SystemError.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace kindrel {

namespace {


const std::vector<std::string> ManagerPhrases = {
    "[EN]",
    "1=Installation instructions:",
    "2=Author:",
    "3=author`s site:",
    "4=Was added to the site by user:",
    "5=This modification was downloaded from Fennwick website",
    "6=Installation error!",
    "7=Installation cannot be continued.",
    "8=Error creating uninstalling file!",
    "9=Error code -",
    "[RU]",
    "1=Инструкция по установке:",
    "2=Автор: ",
    "3=Сайт автора: ",
    "4=На сайт добавил пользователь: ",
    "5=Эта модификация была скачена с сайта Fennwick",
    "6=Ошибка установки!",
    "7=Невозможно продолжить установку.",
    "8=Ошибка создания файла деинсталляции!",
    "9= Код ошибки -",
    "[FR]",
    "1=Guide d’installation:",
    "2=Auteur:",
    "3=Site de l’auteur:",
    "4=Ajoute sur le site par l’utilisateur:",
    "5=Cette modification a ete telewchar_tge depuis le site Fennwick",
    "6=Installation Error!",
    "7=",
    "8=",
    "9=",
    "[DE]",
    "1=Installation Anleitung:",
    "2=Der Autor:",
    "3=Seite des Autors:",
    "4=Auf der Site vom Benutzer hinzugefuegt wurde:",
    "5=Diese Modifikation wurde von der Website Fennwick heruntergeladen",
    "6=Installation Error!",
    "7=Setup kann nicht fortgesetzt werden.",
    "8=Fehler beim Schreiben der Uninstall Datei!",
    "9=Fehlercode-",
};

bool EndsWithSeparator(const std::string &path) {
  return !path.empty() && (path.back() == '\\' || path.back() == '/');
}

bool WriteAll(File &handle, const void *data, size_t n) {
  return handle.Write(data, n) == n;
}

bool WriteU32(File &handle, uint32_t value) {
  uint8_t bytes[4];
  LittleEndian::WriteU32(bytes, value);
  return WriteAll(handle, bytes, 4);
}

} // namespace

TVxActionManager::TVxActionManager(FileSystem &files, Dialogs &dialogs)
    : files_(files), dialogs_(dialogs) {
  LangList(ManagerPhrases);
}

TVxActionManager::~TVxActionManager() {
  PackageHandle.reset();
  UninstallerHandle.reset();
  // An uninstaller removes itself once it has run; on POSIX a running
  // program's file can simply be unlinked.
  if (!Installator && SelfDelete && !ExeName.empty() && files_.DeleteFile(ExeName))
    RemoveUninstallerFolder(ExeName);
}

std::string TVxActionManager::JournalPath() const {
  return CreatingBacup ? UninstallerPath : UninstallerPath + ".rollback";
}

void TVxActionManager::RemoveUninstallerFolder(const std::string &path) {
  const size_t slash = path.find_last_of("\\/");
  if (slash == std::string::npos)
    return;
  const std::string folder = path.substr(0, slash);
  const size_t parent = folder.find_last_of("\\/");
  const std::string name = parent == std::string::npos ? folder : folder.substr(parent + 1);
  // Only the program's own folder: an uninstaller started from anywhere else
  // leaves the folder it was in alone, however empty.
  const std::string own = "fennwick";
  const bool isOwn = std::equal(name.begin(), name.end(), own.begin(), own.end(),
                                [](char a, char b) { return std::tolower(uint8_t(a)) == b; });
  if (isOwn)
    files_.RemoveDirectory(folder);
}

void TVxActionManager::DropJournal(const std::string &path) {
  if (files_.DeleteFile(path))
    RemoveUninstallerFolder(path);
}

void TVxActionManager::CurrentLanguage(const std::string &language) {
  if (language == currentLanguage_)
    return;
  currentLanguage_ = language;
  for (TVxAction *action : InfoActions)
    action->SetLanguage();
}

void TVxActionManager::GamePath(const std::string &path) {
  if (path.empty()) {
    gamePath_.clear();
    return;
  }
  gamePath_ = EndsWithSeparator(path) ? path : path + "\\";
  std::string wPath;
  std::string wData;
  if (OnSetAccount)
    OnSetAccount(this, wPath, wData);
  for (TVxAction *action : InfoActions)
    action->SetAccount(wPath, wData);
}

void TVxActionManager::AddAction(TVxAction *action, bool info) {
  (info ? InfoActions : StepActions).push_back(action);
}

uint32_t TVxActionManager::FileSize(const std::string &path) {
  auto file = files_.OpenRead(path, ShareMode::Read);
  if (!file)
    return 0;
  const int64_t size = file->Size();
  return size < 0 ? 0 : uint32_t(std::min<int64_t>(size, UINT32_MAX));
}

size_t TVxActionManager::ReadPackage(void *buffer, size_t n) {
  if (!PackageHandle)
    return 0;
  // The package ends where the trailer begins: a truncated package must read
  // short, not take the trailer's bytes for data.
  const size_t allowed = size_t(std::min<int64_t>(int64_t(n), PackageRemaining()));
  const size_t count = allowed == 0 ? 0 : PackageHandle->Read(buffer, allowed);
  if (count < n)
    PackageShortRead = true;
  return count;
}

size_t TVxActionManager::CopyPackage(File &target, size_t n) {
  if (!PackageHandle)
    return 0;
  const size_t allowed = size_t(std::min<int64_t>(int64_t(n), PackageRemaining()));
  const size_t count = allowed == 0 ? 0 : target.CopyFrom(*PackageHandle, allowed);
  if (allowed < n || (count < allowed && LastSystemError() == SystemError::HandleEof))
    PackageShortRead = true;
  return count;
}

bool TVxActionManager::FitsPackage(uint64_t n, const std::string &what) {
  const int64_t remaining = PackageHandle ? PackageRemaining() : 0;
  if (n <= uint64_t(std::max<int64_t>(remaining, 0)))
    return true;
  if (PackageDamage.empty())
    PackageDamage = what + " needs " + std::to_string(n) + " bytes, only " +
                    std::to_string(remaining) + " remain";
  PackageShortRead = true;
  return false;
}

bool TVxActionManager::PassPackage(uint64_t n) {
  if (!PackageHandle || uint64_t(PackageRemaining()) < n) {
    PackageShortRead = true;
    return false;
  }
  return n == 0 || PackageHandle->Seek(int64_t(n), SeekOrigin::Current) >= 0;
}

int64_t TVxActionManager::PackageRemaining() {
  if (!PackageHandle)
    return 0;
  return std::max<int64_t>(0, PackageEnd - 4 - PackageHandle->Position());
}

void TVxActionManager::AddProgress(int64_t n) {
  Progress += n;
  if (ProgressMax != 0 && OnProgress)
    OnProgress(this);
}

bool TVxActionManager::ReadPackageU32(uint32_t &value) {
  uint8_t bytes[4] = {};
  const size_t count = ReadPackage(bytes, 4);
  value = LittleEndian::ReadU32(bytes);
  return count == 4;
}

bool TVxActionManager::ReadOffset() {
  PackageHandle = files_.OpenRead(FileName, ShareMode::ReadWrite);
  if (!PackageHandle)
    return false;
  const int64_t length = PackageHandle->Size();
  uint8_t trailer[4] = {};
  if (length < 4 || PackageHandle->Seek(-4, SeekOrigin::End) < 0 ||
      PackageHandle->Read(trailer, 4) != 4) {
    PackageHandle.reset();
    return false;
  }
  PackageOffset = LittleEndian::ReadU32(trailer);
  if (PackageOffset == 0 || PackageOffset > FileSize(FileName)) {
    PackageHandle.reset();
    return false;
  }
  PackageEnd = length;
  PackageHandle->Seek(PackageOffset, SeekOrigin::Begin);
  return true;
}

bool TVxActionManager::LoadData() {
  PackageError.clear();
  PackageDamage.clear();
  PackageShortRead = false;
  if (!ReadOffset()) {
    PackageError = FileName + ": no package found";
    return false;
  }
  if (!ReadPackageU32(InfoCount)) {
    PackageError = FileName + ": package ends before its info count";
    return false;
  }
  for (uint32_t i = 0; i < InfoCount; ++i) {
    const int64_t at = PackageHandle->Position();
    uint8_t header[5] = {};
    if (ReadPackage(header, 5) != 5) {
      PackageError = FileName + ": package ends inside the header of info record " +
                     std::to_string(i + 1) + " at offset " + std::to_string(at);
      return false;
    }
    const std::string id = char(header[0]) + std::to_string(LittleEndian::ReadU32(header + 1));
    bool claimed = false;
    for (TVxAction *action : InfoActions) {
      if (action->ComponentID() != id)
        continue;
      claimed = true;
      action->ReadData();
    }
    // A body without a reader cannot be skipped: its length is unknown.
    if (!claimed) {
      PackageError =
          FileName + ": no action reads record " + id + " at offset " + std::to_string(at);
      return false;
    }
    if (PackageShortRead) {
      PackageError = FileName + (PackageDamage.empty()
                                     ? ": package ends inside record " + id + " at offset " +
                                           std::to_string(at)
                                     : ": record " + id + " at offset " + std::to_string(at) +
                                           " is damaged: " + PackageDamage);
      return false;
    }
  }
  return true;
}

void TVxActionManager::FailRun(const std::string &reason) {
  PackageError = reason;
  if (UninstallerCondition() && !RollbackStarted) {
    dialogs_.MessageBox(rLangPhrase(6, currentLanguage_),
                        rLangPhrase(7, currentLanguage_) + " " + rLangPhrase(9, currentLanguage_) +
                            " " + std::to_string(SystemError::HandleEof),
                        MessageIcon::Error, MessageButtons::Ok, true);
    if (OnError)
      OnError(this);
    RollbackStarted = true;
    ActionFailed = true;
  }
}

void TVxActionManager::ShowUninstallerError(uint32_t code) {
  const std::string &l = currentLanguage_;
  dialogs_.MessageBox(rLangPhrase(6, l),
                      rLangPhrase(7, l) + " " + rLangPhrase(8, l) + " " + rLangPhrase(9, l) + " " +
                          std::to_string(code),
                      MessageIcon::Error, MessageButtons::Ok, true);
}

bool TVxActionManager::StartUninstaller() {
  UninstallerHandle = files_.Create(JournalPath(), ShareMode::None);
  if (!UninstallerHandle) {
    ShowUninstallerError(LastSystemError());
    return false;
  }
  // The user starts the uninstaller later; a failure here does not stop the
  // install, as the file can still be run through the program.
  files_.SetExecutable(JournalPath());
  if (WriteBaseProgramm(*UninstallerHandle) && WriteDataHeaderProgramm(*UninstallerHandle))
    return true;
  DropUninstaller();
  return false;
}

void TVxActionManager::DropUninstaller() {
  // Nothing was changed yet: a half-written uninstaller is of no use.
  const uint32_t code = LastSystemError();
  UninstallerHandle.reset();
  DropJournal(JournalPath());
  ShowUninstallerError(code);
}

bool TVxActionManager::Start() {
  for (;;) {
    const bool rollback = RollbackStarted && ActionFailed;
    if (rollback) {
      FileName = JournalPath();
      SelfDelete = false;
      // The rollback is the last chance to put the folder back in this run:
      // a file that is briefly held elsewhere gets a second and third try.
      for (int attempt = 0; attempt < 3 && !LoadData(); ++attempt) {
      }
      Installator = false;
    }
    ActionFailed = false;
    if (!PackageHandle) {
      if (PackageError.empty())
        PackageError = FileName + ": no package found";
      return false;
    }

    if (!AutoInstall) {
      GamePath(gamePath_ + PackagePath::NameWithoutExtension(ExeName));
      if (!files_.DirectoryExists(gamePath_))
        files_.ForceDirectories(gamePath_);
    }
    if (UninstallerCondition() && !StartUninstaller())
      return false;
    if (!AutoInstall)
      PrepareReadme();

    const bool readCount = ReadPackageU32(StepCount);
    AddProgress(readCount ? 4 : 0);
    if (UninstallerCondition()) {
      StepCountPos = UninstallerHandle->Position();
      if (!WriteU32(*UninstallerHandle, UninstallRecordCount)) {
        DropUninstaller();
        return false;
      }
    }
    ProgressMax = PackageEnd - PackageHandle->Position();

    if (!readCount)
      FailRun(FileName + ": package ends before its step count");
    else if (Installator)
      RunSteps();
    else
      RunStepsReversed();
    if (OnStepStart)
      OnStepStart("");
    if (RollbackStarted && ActionFailed) {
      Reverse();
      PackageHandle.reset();
      continue;
    }
    // Whatever failed without a rollback, the uninstaller is finished: the
    // changes made so far must stay removable.
    if (UninstallerHandle && !CompleteUninstaller()) {
      // An install its uninstaller cannot undo later is undone now.
      ShowUninstallerError(LastSystemError());
      if (OnError)
        OnError(this);
      RollbackStarted = true;
      ActionFailed = true;
      Reverse();
      PackageHandle.reset();
      continue;
    }
    const bool complete = PackageError.empty();

    if (!AutoInstall) {
      ReadmeComposer(*this).AddSteps();
      FinalizeReadme();
    }
    PackageHandle.reset();
    // A rollback that ran to its end has used its uninstaller up; a
    // reinstall's temporary uninstaller is not needed once it succeeded.
    if (rollback) {
      if (complete)
        DropJournal(FileName);
    } else if (UninstallerCondition() && !CreatingBacup) {
      DropJournal(JournalPath());
    }
    for (TVxAction *action : InfoActions)
      action->Finish();
    if (OnFinish)
      OnFinish(this);
    return complete;
  }
}

std::string TVxActionManager::StepLabel(const std::string &id) const {
  return "steps[" + std::to_string(currentStep_) + "] (" + id + ")";
}

void TVxActionManager::Notice(const std::string &id, const std::string &text) const {
  if (OnNotice)
    OnNotice(StepLabel(id) + " " + text);
}

bool TVxActionManager::RunRecord(const std::string &id, int64_t at) {
  bool claimed = false;
  for (TVxAction *action : StepActions) {
    if (action->ComponentID() != id)
      continue;
    claimed = true;
    if (action->CheckID(IdGame))
      action->InstallMod();
    if (RollbackStarted && ActionFailed)
      return false;
  }
  // A body nobody reads cannot be skipped: its length is unknown.
  if (!claimed) {
    FailRun(FileName + ": no action carries out record " + id + " at offset " + std::to_string(at));
    return false;
  }
  return true;
}

void TVxActionManager::RunSteps() {
  for (uint32_t i = 0; i < StepCount; ++i) {
    const int64_t at = PackageHandle->Position();
    uint8_t header[5] = {};
    const size_t got = ReadPackage(header, 5);
    AddProgress(int64_t(got));
    if (got != 5) {
      FailRun(FileName + ": package ends inside the header of step record " +
              std::to_string(i + 1) + " at offset " + std::to_string(at));
      return;
    }
    const std::string id = char(header[0]) + std::to_string(LittleEndian::ReadU32(header + 1));
    journalSynced_ = false;
    currentStep_ = i;
    if (OnStepStart)
      OnStepStart(StepLabel(id));
    if (!RunRecord(id, at))
      return;
    if (PackageShortRead) {
      FailRun(FileName + ": package ends inside record " + id + " at offset " + std::to_string(at));
      return;
    }
  }
}

std::vector<TVxActionManager::FoundRecord> TVxActionManager::ScanRecords(uint32_t count,
                                                                         int64_t &wholeEnd) {
  // Records carry no length: each kind's action reads past its own body to
  // find where the next one begins.
  std::vector<FoundRecord> records;
  wholeEnd = PackageHandle->Position();
  for (uint32_t i = 0; i < count && PackageRemaining() > 0; ++i) {
    const int64_t at = PackageHandle->Position();
    uint8_t header[5] = {};
    if (ReadPackage(header, 5) != 5) {
      PackageError = FileName + ": package ends inside the header of step record " +
                     std::to_string(i + 1) + " at offset " + std::to_string(at);
      break;
    }
    const std::string id = char(header[0]) + std::to_string(LittleEndian::ReadU32(header + 1));
    const auto reader =
        std::find_if(StepActions.begin(), StepActions.end(),
                     [&](TVxAction *action) { return action->ComponentID() == id; });
    if (reader == StepActions.end()) {
      PackageError =
          FileName + ": no action carries out record " + id + " at offset " + std::to_string(at);
      break;
    }
    if (!(*reader)->ReadPastBody() || PackageShortRead) {
      PackageError =
          FileName + ": package ends inside record " + id + " at offset " + std::to_string(at);
      break;
    }
    records.push_back({at, id});
    wholeEnd = PackageHandle->Position();
  }
  if (records.size() < count && PackageError.empty() && count != UINT32_MAX)
    PackageError = FileName + ": package ends after " + std::to_string(records.size()) +
                   " of its " + std::to_string(count) + " step records";
  PackageShortRead = false;
  return records;
}

void TVxActionManager::RunStepsReversed() {
  int64_t wholeEnd = 0;
  const std::vector<FoundRecord> records = ScanRecords(StepCount, wholeEnd);
  // What could be read is undone, even when the rest is damaged.
  for (auto record = records.rbegin(); record != records.rend(); ++record) {
    if (PackageHandle->Seek(record->at + 5, SeekOrigin::Begin) < 0) {
      PackageError = FileName + ": cannot read record " + record->id + " at offset " +
                     std::to_string(record->at);
      return;
    }
    AddProgress(5);
    if (!RunRecord(record->id, record->at))
      return;
  }
}

TVxActionManager::JournalState TVxActionManager::RepairJournal(const std::string &path,
                                                               uint32_t packageOffset) {
  if (!files_.FileExists(path))
    return JournalState::Missing;
  auto journal = files_.OpenReadWrite(path, ShareMode::None);
  const int64_t length = journal ? journal->Size() : -1;
  // Cut inside the program image or the trailer-to-be: nothing was changed yet.
  if (length < int64_t(packageOffset) + 4)
    return JournalState::Unusable;
  journal.reset();

  // A whole uninstaller: its trailer, and its records end right at it.
  FileName = path;
  if (LoadData() && PackageOffset == packageOffset) {
    uint32_t count = 0;
    int64_t wholeEnd = 0;
    if (ReadPackageU32(count) && ScanRecords(count, wholeEnd).size() == count &&
        wholeEnd == PackageEnd - 4) {
      PackageHandle.reset();
      return JournalState::Complete;
    }
  }
  PackageHandle.reset();

  // Torn: give it a trailer so that it can be read, keep every whole record
  // and cut the rest off.
  journal = files_.OpenReadWrite(path, ShareMode::None);
  if (!journal || journal->Seek(length, SeekOrigin::Begin) != length ||
      !WriteU32(*journal, packageOffset))
    return JournalState::Unusable;
  journal.reset();
  // Info records that are not whole: the steps, and their changes, had not
  // begun.
  const bool loaded = LoadData();
  StepCountPos = loaded ? PackageHandle->Position() : 0;
  uint32_t placeholder = 0;
  if (!loaded || !ReadPackageU32(placeholder)) {
    PackageHandle.reset();
    return JournalState::Unusable;
  }
  int64_t wholeEnd = 0;
  const std::vector<FoundRecord> records = ScanRecords(UINT32_MAX, wholeEnd);
  PackageHandle.reset();
  PackageError.clear();
  journal = files_.OpenReadWrite(path, ShareMode::None);
  const bool repaired = journal && journal->Seek(wholeEnd, SeekOrigin::Begin) == wholeEnd &&
                        journal->SetEndOfFile() && WriteU32(*journal, packageOffset) &&
                        journal->Seek(StepCountPos, SeekOrigin::Begin) == StepCountPos &&
                        WriteU32(*journal, uint32_t(records.size())) && journal->Sync();
  if (!repaired)
    return JournalState::Unusable;
  return records.empty() ? JournalState::Unusable : JournalState::Repaired;
}

bool TVxActionManager::JournalBeforeChange() {
  if (journalSynced_ || !UninstallerHandle)
    return true;
  journalSynced_ = UninstallerHandle->Sync();
  return journalSynced_;
}

bool TVxActionManager::WriteBaseProgramm(File &handle) {
  auto program = files_.OpenRead(FileName, ShareMode::ReadWrite);
  if (!program)
    return false;
  return handle.CopyFrom(*program, PackageOffset) == PackageOffset;
}

bool TVxActionManager::WriteDataHeaderProgramm(File &handle) {
  // The count written is that of the records that follow, so the uninstaller
  // stays readable when an info action has nothing to keep.
  uint32_t written = 0;
  for (TVxAction *action : InfoActions)
    written += action->GetDataSize() != 0 ? 1 : 0;
  if (!WriteU32(handle, written))
    return false;
  for (TVxAction *action : InfoActions) {
    const uint32_t size = action->GetDataSize();
    if (size == 0)
      continue;
    std::vector<uint8_t> body(size);
    action->GetData(body.data());
    uint8_t header[5];
    header[0] = action->IdSimbo();
    LittleEndian::WriteU32(header + 1, action->IdNum());
    if (!WriteAll(handle, header, 5) || !WriteAll(handle, body.data(), body.size()))
      return false;
  }
  StepCountPos = handle.Position();
  return true;
}

bool TVxActionManager::WriteOffsetToData(File &handle) {
  return WriteU32(handle, PackageOffset);
}

bool TVxActionManager::CompleteUninstaller() {
  // On the disk before the run reports success.
  const bool ok = WriteOffsetToData(*UninstallerHandle) &&
                  UninstallerHandle->Seek(StepCountPos, SeekOrigin::Begin) >= 0 &&
                  WriteU32(*UninstallerHandle, UninstallRecordCount) && UninstallerHandle->Sync();
  if (ok)
    UninstallerHandle.reset();
  return ok;
}

bool TVxActionManager::Reverse() {
  if (!UninstallerHandle)
    return false;
  bool ok = UninstallerHandle->Seek(StepCountPos, SeekOrigin::Begin) >= 0 &&
            WriteU32(*UninstallerHandle, UninstallRecordCount) &&
            UninstallerHandle->Seek(0, SeekOrigin::End) >= 0 &&
            WriteOffsetToData(*UninstallerHandle);
  UninstallerHandle.reset();
  return ok;
}

void TVxActionManager::PrepareReadme() {
  ReadmeComposer(*this).Prepare();
}

void TVxActionManager::FinalizeReadme() {
  ReadmeComposer(*this).Finalize();
}

} // namespace kindrel
