#pragma once

#include "RemovalProgress.h"

#include "engine/ModLedger.h"
#include "engine/PackageReader.h"
#include "engine/UndoResource.h"

#include "actions/text/TextFile.h"

#include "platform/Dialogs.h"
#include "platform/FileSystem.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kindrel {

class TVxActionManager;

// The removal of one mod of the ledger, with others installed after it.
// Each of its records either puts back what it holds — when no later mod
// changed that file, archive entry or line since — or hands it up to the
// lowest later mod that did, whose own removal then puts back the true
// original. Hand-ups are written as files of their own and reach the
// ledger only with the removal's end, so a removal run again after a
// crash decides the same. Caller holds the folder's lock.
class StackedRemoval {
public:
  StackedRemoval(FileSystem &files, Dialogs &dialogs, ModLedger &ledger, std::string gamePath,
                 std::string language);

  // Reads the records of the mod's uninstaller (at path; the ledger names
  // it) and of every later mod's. False when the uninstaller cannot be
  // read; the removal then cannot be stacked.
  bool Prepare(uint64_t modId, const std::string &path);
  // Sends the records the manager runs through the removal.
  void Attach(TVxActionManager &manager);
  // The manager's OnUndoRecord: true lets the manager carry the record out.
  bool BeforeRecord(const PackageReader::FoundRecord &record);
  // Once the uninstaller's records ran to their end: the records handed to
  // this mod that stand apart, then the ledger without the mod and with
  // what it handed up, then its files. False when the ledger could not be
  // written (the removal is then run again by the next run).
  bool Finish();
  // A removal that did not run to its end: what it wrote for the ledger goes.
  void Abandon();

private:
  // Where the bytes of one record (its header and body) are.
  struct Source {
    std::string path;
    int64_t from = 0;
    int64_t to = 0;
    bool handed = false; // a hand-up file rather than the mod's uninstaller
  };
  struct Record {
    int64_t at = 0;
    int64_t end = 0;
    std::string id;
  };
  struct Mod {
    uint64_t id = 0;
    std::string path;
    std::vector<Record> records;
    std::map<int64_t, std::string> handed; // record offset -> hand-up file
  };
  // A later mod's record on a resource: the mod's index in above_ and the
  // record's offset.
  struct Place {
    size_t mod = 0;
    int64_t at = 0;
  };
  struct LinesRecord {
    std::string path;
    TextEncoding encoding = TextEncoding::None;
    std::vector<TextFile::Hunk> hunks;
  };
  struct HandUp {
    uint64_t mod;
    int64_t at;
    std::string file;
  };

  bool ReadMod(const ModLedger::Mod &entry, Mod &mod);
  Source SourceOf(const Mod &mod, const Record &record) const;
  std::vector<uint8_t> Bytes(const Source &source, size_t limit = SIZE_MAX) const;
  UndoResource::Resource ResourceOf(const Source &source) const;
  // Writes a record as a file the manager can run; its name, or empty.
  std::string WriteHanded(const std::vector<uint8_t> &record);
  std::string CopyHanded(const Source &source);
  // Runs a record kept apart; false (and the removal not whole) when it
  // could not put back all it holds.
  bool RunHanded(const std::string &file);
  // The lines record of a later mod as this removal has left it so far.
  LinesRecord *LinesOf(const Place &place);
  // True when the record ran or was handed up whole; the rest of its hunks
  // are in rest.
  bool HandUpLines(const LinesRecord &record, std::vector<TextFile::Hunk> &rest);
  static std::vector<uint8_t> LinesBytes(const LinesRecord &record);
  bool Fail(const std::string &file);
  // Lets the removal's progress follow the archive records a manager runs.
  void Watch(TVxActionManager &manager);
  // Notes how the record last begun ended.
  bool EndRecord();

  FileSystem &files_;
  Dialogs &dialogs_;
  ModLedger &ledger_;
  std::string gamePath_;
  std::string language_;
  Mod mod_;
  std::vector<Mod> above_;
  std::map<std::string, Place> firstAbove_;              // resource key -> lowest later record
  std::map<std::string, std::vector<Place>> linesAbove_; // text file key -> later records
  std::map<std::pair<size_t, int64_t>, LinesRecord> changedLines_;
  std::vector<HandUp> handUps_;
  std::vector<std::string> written_; // files this removal wrote
  std::unique_ptr<RemovalProgress> progress_;
  TVxActionManager *manager_ = nullptr;
  bool recordFailed_ = false;    // a record run apart could not put all back
  bool resumeBytesBack_ = false; // the record begun was cut short putting bytes back
  bool failed_ = false;
};

} // namespace kindrel
