/*
 * Keeps the game folder's mod ledger in step with the installs and removals run under the folder's
 * lock. Recover must run first: it loads the ledger, marks the stack usable and completes the
 * removals and reinstalls a crash cut short. Until then, UninstallerFor, BeginInstall and
 * BeginRemoval act as if there were no ledger. An install is bracketed by BeginInstall and
 * EndInstall, and a removal or rollback by BeginRemoval or BeginRollback and then EndRemoval,
 * which all share the single removal_ slot. Listed mods come off through a StackedRemoval,
 * attached either to the caller's manager or, in Remove, to a manager built here.
 */
#include "ModStack.h"

#include "ActionSet.h"

#include "engine/PackagePath.h"
#include "engine/TVxActionManager.h"

#include "platform/SystemError.h"

#include <algorithm>

namespace kindrel {

namespace {

std::string NameOf(const std::string &path) {
  return std::string(PackagePath::FileNameOf(path));
}

// "Uninstall mod.run" -> "Uninstall mod (2).run".
std::string Numbered(const std::string &path, int number) {
  // With no separator, find_last_of gives npos, and npos + 1 wraps to 0, so a bare file name
  // starts at 0.
  const size_t name = path.find_last_of("\\/") + 1;
  size_t dot = path.rfind('.');
  // A dot that belongs to a folder, or no dot at all, puts the number at the end:
  // "C:\a.b\Uninstall" becomes "C:\a.b\Uninstall (2)".
  if (dot == std::string::npos || dot < name)
    dot = path.size();
  return path.substr(0, dot) + " (" + std::to_string(number) + ")" + path.substr(dot);
}

} // namespace

ModStack::ModStack(FileSystem &files, Dialogs &dialogs, std::string gamePath, std::string language,
                   std::FILE *log)
    : files_(files), dialogs_(dialogs), gamePath_(std::move(gamePath)),
      language_(std::move(language)), log_(log), ledger_(files, gamePath_) {}

ModStack::~ModStack() = default;

// Looks the mod up afresh on each call; callers look again after anything that may rewrite the
// list, as Recover and TakeHome do.
ModLedger::Mod *ModStack::ById(uint64_t id) {
  for (ModLedger::Mod &mod : ledger_.Mods())
    if (mod.id == id)
      return &mod;
  return nullptr;
}

void ModStack::Recover() {
  // The damaged file is deleted so that the next save writes a new ledger instead of failing to
  // read the old one again.
  if (ledger_.Load() == ModLedger::State::Damaged) {
    std::fprintf(log_,
                 "kindrel: %s is damaged; the mods installed in this folder so far come off "
                 "each by its own records\n",
                 ledger_.PathOf(ModLedger::FileName).c_str());
    files_.DeleteFile(ledger_.PathOf(ModLedger::FileName));
  }
  // Set even after a damaged ledger, so that the installs that follow are listed in the new one.
  usable_ = true;
  // Ids are copied first because Remove, Forget and TakeHome may rewrite the list being walked;
  // each of the passes below looks every mod up again by its id.
  std::vector<uint64_t> ids;
  for (const ModLedger::Mod &mod : ledger_.Mods())
    ids.push_back(mod.id);

  // First pass: the mods whose removal was under way are finished or, when their uninstaller is
  // gone, merely forgotten.
  for (uint64_t id : ids) {
    const ModLedger::Mod *mod = ById(id);
    if (!mod || !mod->removing)
      continue;
    const std::string file = mod->file;
    // Its file went last: it had handed nothing up.
    if (!files_.FileExists(ledger_.PathOf(file))) {
      ledger_.Forget(id);
      // Noted so that BeginRemoval refuses to run this uninstaller again in the same run.
      removedNow_.push_back(file);
      continue;
    }
    if (Remove(id))
      removedNow_.push_back(file);
    else
      std::fprintf(log_, "kindrel: %s: the interrupted removal could not be completed\n",
                   file.c_str());
  }
  // Second pass: reinstalls, which still name the install they replace in home.
  for (uint64_t id : ids) {
    ModLedger::Mod *mod = ById(id);
    if (!mod || mod->home.empty())
      continue;
    // The new uninstaller exists, so it takes the old one's place now, after the former install is
    // removed.
    if (files_.FileExists(ledger_.PathOf(mod->file))) {
      TakeHome(id);
    } else if (!ledger_.Find(mod->home) && files_.FileExists(ledger_.PathOf(mod->home))) {
      // Moved, but the ledger did not learn it.
      mod->file = mod->home;
      mod->home.clear();
      ledger_.Save();
    } else {
      // A reinstall that died before its uninstaller was whole; the
      // interrupted run's own undo took that away.
      ledger_.Forget(id);
    }
  }
  // Third pass: a settled mod whose uninstaller file is missing is forgotten.
  for (uint64_t id : ids) {
    const ModLedger::Mod *mod = ById(id);
    if (mod && mod->home.empty() && !files_.FileExists(ledger_.PathOf(mod->file)))
      ledger_.Forget(id);
  }
  // An uninstaller whose removal was complete when the run died goes now;
  // notes of files already gone are dropped with the next save.
  bool deleted = false;
  // A gone name that is still some reinstall's home stays in the list, since that file is to be
  // replaced rather than deleted.
  std::erase_if(ledger_.Gone, [&](const std::string &name) {
    const bool home = std::any_of(ledger_.Mods().begin(), ledger_.Mods().end(),
                                  [&](const ModLedger::Mod &mod) { return mod.home == name; });
    if (home)
      return false;
    // DeleteFile sits left of the ||, so it is called for every entry even after deleted turns
    // true.
    deleted = files_.DeleteFile(ledger_.PathOf(name)) || deleted;
    removedNow_.push_back(name);
    return true;
  });
  if (deleted)
    ledger_.Save();
}

std::string ModStack::UninstallerFor(const std::string &wanted, const std::string &identity,
                                     Uninstaller &kind) {
  // Tries wanted, then "wanted (2)" up to "wanted (999)". "Uninstall mod.run", held by a mod of
  // another identity, moves on to "Uninstall mod (2).run". A free name is Fresh, a file the ledger
  // lacks is Unlisted, and a file listed with the same identity is a Reinstall.
  for (int number = 1; usable_ && number < 1000; ++number) {
    const std::string path = number == 1 ? wanted : Numbered(wanted, number);
    if (!files_.FileExists(path)) {
      kind = Uninstaller::Fresh;
      return path;
    }
    const ModLedger::Mod *mod = ledger_.Find(NameOf(path));
    if (!mod) {
      kind = Uninstaller::Unlisted;
      return path;
    }
    if (mod->identity == identity) {
      kind = Uninstaller::Reinstall;
      return path;
    }
  }
  // Reached when the stack is not usable or every numbered name belongs to another mod; wanted is
  // then used as it is.
  kind = files_.FileExists(wanted) ? Uninstaller::Unlisted : Uninstaller::Fresh;
  return wanted;
}

bool ModStack::BeginInstall(const std::string &journal, const std::string &home,
                            const std::string &identity) {
  if (!usable_)
    return true;
  // Listed and saved before the install's first change, so that a crash from here on leaves an
  // entry that Recover can settle.
  installing_ = ledger_.Add(NameOf(journal), home.empty() ? "" : NameOf(home), identity).id;
  if (ledger_.Save())
    return true;
  // Nothing has changed yet: an install the ledger cannot list does not
  // begin.
  const uint32_t code = LastSystemError();
  ledger_.Remove(installing_);
  installing_ = 0;
  SetLastSystemError(code);
  return false;
}

void ModStack::EndInstall(bool kept) {
  // installing_ is cleared before anything else, so a later BeginRollback finds no install to
  // attach.
  const uint64_t id = installing_;
  installing_ = 0;
  const ModLedger::Mod *mod = ById(id);
  if (!mod)
    return;
  if (!kept)
    ledger_.Forget(id);
  else if (!mod->home.empty())
    TakeHome(id);
}

void ModStack::TakeHome(uint64_t id) {
  ModLedger::Mod *mod = ById(id);
  const ModLedger::Mod *former = ledger_.Find(mod->home);
  // A removal decides the same when run again, so a failure that passes
  // (a write refused once) costs one more try, not a reinstall left half.
  const auto removed = [&] {
    const uint64_t formerId = former->id;
    return Remove(formerId) || Remove(formerId);
  };
  // A removal rewrites the ledger's list: nothing found in it before holds.
  const std::string wanted = mod->home;
  if (former && former->id != id && !removed()) {
    std::fprintf(log_, "kindrel: %s: the mod's earlier install could not be removed\n",
                 wanted.c_str());
    return;
  }
  mod = ById(id);
  if (!mod)
    return;
  const std::string home = ledger_.PathOf(mod->home);
  const std::string file = ledger_.PathOf(mod->file);
  // The place is taken in one step; a missing file is made to be replaced.
  if (!files_.FileExists(home))
    files_.Create(home, ShareMode::None);
  // The ledger learns of the move only after ReplaceFile succeeds; on failure home stays set, and
  // Recover's second pass tries the swap again.
  if (!files_.ReplaceFile(home, file)) {
    std::fprintf(log_, "kindrel: %s cannot take the place of %s\n", file.c_str(), home.c_str());
    return;
  }
  mod->file = mod->home;
  mod->home.clear();
  ledger_.Save();
}

// Runs the mod's uninstaller unattended, without self-deletion, in this stack's language and
// folder, with its records sent through a StackedRemoval. A failure to load, to prepare or to undo
// returns false.
bool ModStack::Remove(uint64_t id) {
  const ModLedger::Mod *mod = ById(id);
  if (!mod)
    return false;
  const std::string path = ledger_.PathOf(mod->file);
  TVxActionManager manager(files_, dialogs_);
  ActionSet actions(manager);
  manager.SelfDelete = false;
  manager.FileName = path;
  if (!manager.LoadData())
    return false;
  manager.CurrentLanguage(language_);
  manager.AutoInstall = true;
  manager.GamePath(gamePath_);
  StackedRemoval removal(files_, dialogs_, ledger_, gamePath_, language_);
  if (!removal.Prepare(id, path))
    return false;
  removal.Attach(manager);
  // A run that started but had an undo step fail counts as unfinished, so its removal is abandoned
  // rather than finished.
  if (!manager.Start() || manager.UndoStepFailed) {
    removal.Abandon();
    return false;
  }
  return removal.Finish();
}

bool ModStack::BeginRemoval(TVxActionManager &manager, const std::string &uninstallerPath) {
  if (!usable_)
    return true;
  const std::string name = NameOf(uninstallerPath);
  const ModLedger::Mod *mod = ledger_.Find(name);
  if (!mod) {
    // A name that the ledger notes as gone, or that Recover removed in this run, must not run
    // again, and false tells the caller to skip it.
    if (ledger_.IsGone(name) ||
        std::find(removedNow_.begin(), removedNow_.end(), name) != removedNow_.end())
      return false;
    std::fprintf(log_,
                 "kindrel: %s is not in the folder's ledger; the mod comes off by its own "
                 "records\n",
                 name.c_str());
    // An uninstaller the ledger does not know still runs, only without the stack's bookkeeping.
    return true;
  }
  if (!AttachRemoval(manager, mod->id, uninstallerPath))
    std::fprintf(log_, "kindrel: %s: this mod comes off by its own records\n", name.c_str());
  return true;
}

void ModStack::BeginRollback(TVxActionManager &manager) {
  // Only an install begun by BeginInstall and not yet ended has an entry, so any other rollback
  // runs unstacked.
  if (const ModLedger::Mod *mod = ById(installing_))
    AttachRemoval(manager, mod->id, ledger_.PathOf(mod->file));
}

bool ModStack::AttachRemoval(TVxActionManager &manager, uint64_t id, const std::string &path) {
  // Replaces any earlier removal_, since one removal is tracked at a time.
  removal_ = std::make_unique<StackedRemoval>(files_, dialogs_, ledger_, gamePath_, language_);
  if (!removal_->Prepare(id, path)) {
    removal_.reset();
    return false;
  }
  removal_->Attach(manager);
  return true;
}

void ModStack::EndRemoval(bool finished) {
  if (!removal_)
    return;
  // A removal that ran to its end but whose ledger cannot be written is only logged; the ledger
  // still records it as being removed.
  if (!finished)
    removal_->Abandon();
  else if (!removal_->Finish())
    std::fprintf(log_, "kindrel: %s cannot be written; the next run completes the removal\n",
                 ledger_.PathOf(ModLedger::FileName).c_str());
  removal_.reset();
}

} // namespace kindrel
