/*
 * Checks real unattended installs and removals of seeded, overlapping mods against the StackedMods
 * model. Begin writes the game and each mod's installer. Apply runs one op through a
 * FaultFileSystem over files, updates the model from the exit code, and then CheckFolder compares
 * the game folder and which uninstallers exist with the model. A killed removal is recorded in
 * killed_. The run after it calls Settle, which marks the mod removed or still installed depending
 * on whether its uninstaller file remains. Next draws random ops, RemoveAll removes every mod
 * left, and CheckOriginal compares the result with the snapshot taken in Begin.
 */
#include "StackedModsFixture.h"

#include "run/UnattendedRun.h"

#include "platform/SystemError.h"
#include "tests/support/ImgReader.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>

namespace kindrel {

namespace {

// Thousands of runs sync what they write: in memory that costs nothing,
// on a disk it takes most of the time.
std::string MemoryFolder() {
  std::error_code error;
  // The error_code overload turns a failed check into false rather than an exception.
  return std::filesystem::is_directory("/dev/shm", error) ? "/dev/shm/" : "/tmp/";
}

// Uniform over 0 to n-1. Callers pass n of at least 1.
size_t Below(std::mt19937 &rng, size_t n) {
  return std::uniform_int_distribution<size_t>(0, n - 1)(rng);
}

} // namespace

StackedModsFixture::StackedModsFixture() : GameFolderFixture(MemoryFolder()) {}

// For example, kind k, mod 2, at 5, Replace gives "k2@5p". Kinds i and r print no at, even when it
// is set.
std::string StackedModsFixture::Op::Text() const {
  std::string text = kind + std::to_string(mod);
  if (kind == 'f' || kind == 'k')
    text += "@" + std::to_string(at);
  if (kind == 'k')
    text += fault == FaultOp::Replace ? "p" : "w";
  return text;
}

std::vector<StackedModsFixture::Op> StackedModsFixture::Parse(const std::string &ops) {
  std::vector<Op> parsed;
  std::istringstream words(ops);
  for (std::string word; words >> word;) {
    Op op;
    op.kind = word[0];
    size_t end = 0;
    // A word with no digits, such as "i", makes stoul throw.
    op.mod = std::stoul(word.substr(1), &end);
    if (word.size() > 1 + end && word[1 + end] == '@') {
      const std::string rest = word.substr(2 + end);
      op.at = std::stoi(rest);
      // Any suffix other than p is read as Write. The Text check below then rejects a wrong
      // suffix.
      op.fault = rest.ends_with("p") ? FaultOp::Replace : FaultOp::Write;
    }
    // Each word must print back to itself, so "i2@3" (Text "i2") and "k2@5" (Text "k2@5w") both
    // throw.
    if (std::string("irfk").find(op.kind) == std::string::npos || op.Text() != word)
      throw std::invalid_argument("not an op: " + word);
    parsed.push_back(op);
  }
  return parsed;
}

void StackedModsFixture::Begin(uint32_t seed, size_t mods, bool overlapAll) {
  seed_ = seed;
  overlapAll_ = overlapAll;
  this->mods = std::make_unique<StackedMods>(seed, mods, overlapAll);
  // The count comes from the model, because mods 0 lets the seed decide it.
  modCount_ = this->mods->Count();
  WriteGame(this->mods->Game());
  before_ = Snapshot();
  installers_.clear();
  // The folder is kept across cases. Installers of the same name are written over.
  if (!dir.Exists("installers"))
    dir.MakeFolder("installers");
  for (size_t k = 0; k < modCount_; ++k)
    installers_.push_back(
        WriteInstaller(this->mods->Package(k), "installers/" + StackedMods::InstallerName(k)));
  uninstallers_.clear();
  installWrites_.clear();
  removalWrites_.clear();
  // The run, death and failure counters are not reset, so they add up across every case a test
  // runs.
  removalReplaces_.clear();
  killed_.reset();
  done_.clear();
  failure.clear();
  lastLog_.clear();
}

int StackedModsFixture::Execute(const std::string &program, FileSystem &fs, bool installer) {
  char *buffer = nullptr;
  size_t size = 0;
  // open_memstream only sets buffer and size on flush or close, so they are read after fclose.
  std::FILE *log = open_memstream(&buffer, &size);
  int code = -1;
  lastUninstaller_.clear();
  {
    UnattendedRun run(fs, dialogs, processes_, Settings{}, log);
    UnattendedRun::Options options;
    if (installer)
      options.gameDir = dir.PathOf("game");
    try {
      code = run.Execute(program, options);
      // Only read on a normal return. A death leaves the path empty and the code at -1.
      lastUninstaller_ = run.UninstallerPath();
    } catch (const FaultFileSystem::ProcessDied &) {
    }
  }
  std::fclose(log);
  lastLog_ = std::string(buffer, size);
  std::free(buffer);
  for (const ShownMessageBox &box : dialogs.boxes)
    lastLog_ += "box: " + box.caption + ": " + box.text + "\n";
  // Boxes are cleared so the next run's log shows only its own.
  dialogs.boxes.clear();
  lastExit_ = code;
  return code;
}

bool StackedModsFixture::Fail(const std::string &why) {
  // Fail always returns false, so callers can return it directly.
  failure = why.ends_with("\n") ? why : why + "\n";
  return false;
}

void StackedModsFixture::Settle() {
  // Precondition: a kill is pending. It is cleared first so the next kill can be tracked.
  const size_t k = *killed_;
  killed_.reset();
  // However it ended, a removal cut short need not leave the archive's
  // bytes where they were.
  mods->ArchiveNoLongerExact();
  // The uninstaller still being there means the run after the kill undid the removal, so the mod
  // stays installed in the model.
  if (files.FileExists(uninstallers_.at(k))) {
    ++undoneKills;
    return;
  }
  mods->Remove(k);
}

bool StackedModsFixture::Apply(const Op &op) {
  // The op is recorded before any check, so Context shows the op that failed.
  done_.push_back(op.Text());
  ++runs;
  const size_t k = op.mod;
  if (k >= modCount_)
    return Fail("there is no mod" + std::to_string(k));
  // Read before the run, because this run is the one that settles an earlier kill.
  const bool settles = killed_.has_value();
  FaultFileSystem fs(files);

  switch (op.kind) {
  case 'i':
  case 'f': {
    if (op.kind == 'f')
      fs.FailAt(FaultOp::Write, op.at, SystemError::DiskFull);
    const int code = Execute(installers_[k], fs, true);
    // Settled after the run, since only then does the folder show how the kill ended.
    if (settles)
      Settle();
    if (op.kind == 'f' &&
        (code == UnattendedRun::RolledBack || code == UnattendedRun::CouldNotStart)) {
      ++rolledBack;
      mods->FailedInstall(k);
      break;
    }
    if (code != UnattendedRun::Installed)
      return Fail("the installer exited with " + std::to_string(code));
    // A failure that came too late leaves an install; one that struck was
    // got round (a removal of the mod's earlier install tried again).
    faultMissed += op.kind == 'f' && fs.Count(FaultOp::Write) < op.at ? 1 : 0;
    if (mods->Installed(k))
      mods->Reinstall(k);
    else
      mods->Install(k);
    uninstallers_[k] = lastUninstaller_;
    installWrites_[k] = fs.Count(FaultOp::Write);
    break;
  }
  case 'r':
  case 'k': {
    // True when this op reruns the killed mod's own uninstaller.
    const bool again = killed_ == k;
    if (!uninstallers_.contains(k) || !(again || mods->Installed(k)))
      return Fail("mod" + std::to_string(k) + " is not installed, so it cannot be removed");
    if (op.kind == 'k') {
      if (settles)
        return Fail("a removal is killed only after the last one was settled");
      fs.DieAt(op.fault, op.at);
    }
    const std::string uninstaller = uninstallers_.at(k);
    // A missing uninstaller is not run, and code 0 stands in for its exit.
    const int code = files.FileExists(uninstaller) ? Execute(uninstaller, fs, false) : 0;
    if (fs.Died()) {
      ++deaths;
      // No folder check here: the folder is mid-removal until the next run.
      killed_ = k;
      // What the folder shows now is for the next run to settle.
      return true;
    }
    // A k op that got this far ended before its fault could strike.
    killMissed += op.kind == 'k' ? 1 : 0;
    if (settles)
      Settle();
    // The same uninstaller again: its file says how the removal ended.
    if (again)
      break;
    // Uninstallers also report success as Installed.
    if (code != UnattendedRun::Installed)
      return Fail("the uninstaller exited with " + std::to_string(code));
    // Kept so later kills of this mod strike within the counts of its last removal.
    removalWrites_[k] = fs.Count(FaultOp::Write);
    removalReplaces_[k] = fs.Count(FaultOp::Replace);
    mods->Remove(k);
    break;
  }
  default:
    return Fail(std::string("no such op: ") + op.kind);
  }
  return CheckFolder();
}

bool StackedModsFixture::CheckFolder() {
  std::string why;
  for (const std::string &difference : mods->Expected().Differences(dir.Snapshot("game")))
    why += "  " + difference + "\n";
  for (const auto &[k, path] : uninstallers_) {
    if (files.FileExists(path) != mods->Installed(k))
      why += "  " + path + (mods->Installed(k) ? " is gone, but mod" : " is there, but mod") +
             std::to_string(k) + (mods->Installed(k) ? " is installed\n" : " is removed\n");
  }
  // Fail returns false, so this is true only when no difference was found.
  return why.empty() || Fail("after " + done_.back() + ":\n" + why);
}

bool StackedModsFixture::CheckOriginal() {
  std::string why;
  const Tree after = Snapshot();
  if (dir.Exists("game/Fennwick"))
    why += "  the Fennwick folder stays\n";
  for (const std::string &folder : after.folders)
    if (!before_.folders.contains(folder))
      why += "  the folder " + folder + " stays\n";
  for (const std::string &folder : before_.folders)
    if (!after.folders.contains(folder))
      why += "  the folder " + folder + " is gone\n";
  for (const auto &[path, bytes] : before_.files) {
    const auto now = after.files.find(path);
    if (now == after.files.end()) {
      why += "  " + path + " is gone\n";
    } else if (now->second == bytes) {
      continue;
    } else if (path != StackedMods::Archive || mods->ArchiveExact()) {
      why += "  " + path + " differs from the game's\n";
    } else if (ImgReader::ReadSA(now->second).Contents() != ImgReader::ReadSA(bytes).Contents()) {
      why += "  " + path + " holds other entries or data than the game's\n";
    }
  }
  for (const auto &[path, bytes] : after.files)
    if (!before_.files.contains(path))
      why += "  " + path + " stays\n";
  return why.empty() || Fail("once every mod is removed:\n" + why);
}

StackedModsFixture::Op StackedModsFixture::Next(std::mt19937 &rng, bool kills) {
  // After a kill, if the drawn choice has no candidate, such as another installer when there is
  // only one mod, the same uninstaller runs again.
  if (killed_) {
    const size_t k = *killed_;
    std::vector<size_t> others, installed;
    for (size_t j = 0; j < modCount_; ++j) {
      if (j != k)
        others.push_back(j);
      if (j != k && mods->Installed(j))
        installed.push_back(j);
    }
    // Another installer, another uninstaller or the same one again.
    const size_t kind = Below(rng, 3);
    if (kind == 0 && !others.empty())
      return {'i', others[Below(rng, others.size())]};
    if (kind == 1 && !installed.empty())
      return {'r', installed[Below(rng, installed.size())]};
    return {'r', k};
  }
  Op op;
  op.mod = Below(rng, modCount_);
  // Somewhere among what a run of that mod did last time, or of another
  // mod when this one has not run yet.
  const auto strikeAt = [&](const std::map<size_t, int> &counts, int from, int unknown) {
    int most = counts.empty() ? unknown : counts.begin()->second;
    if (const auto known = counts.find(op.mod); known != counts.end())
      most = known->second;
    most = std::max(most, from);
    return from + int(Below(rng, size_t(most - from + 1)));
  };
  // A mod not installed gets i 75 times in 100. An installed one with kills gets k below 35, then
  // r up to 59, i up to 84 and f above that. Without kills, r takes 0 to 59.
  const size_t roll = Below(rng, 100);
  if (!mods->Installed(op.mod)) {
    op.kind = roll < 75 ? 'i' : 'f';
  } else if (kills && roll < 35) {
    op.kind = 'k';
    const auto replaces = removalReplaces_.find(op.mod);
    // One kill in four strikes at a replace, unless the mod's last removal made no replaces.
    const bool replace =
        Below(rng, 4) == 0 && (replaces == removalReplaces_.end() || replaces->second > 0);
    op.fault = replace ? FaultOp::Replace : FaultOp::Write;
    op.at = replace ? strikeAt(removalReplaces_, 1, 2) : strikeAt(removalWrites_, 1, 8);
  } else {
    op.kind = roll < 60 ? 'r' : roll < 85 ? 'i' : 'f';
  }
  // The first write is the folder's note: failing there, the run does not begin.
  if (op.kind == 'f')
    op.at = strikeAt(installWrites_, 2, 12);
  return op;
}

bool StackedModsFixture::RemoveAll(std::mt19937 &rng) {
  while (killed_ || !mods->Order().empty()) {
    Op op;
    if (killed_) {
      op = Next(rng, false);
      // Draining never installs. A drawn install becomes a rerun of the killed uninstaller.
      if (op.kind == 'i')
        op = {'r', *killed_};
    } else {
      const std::vector<size_t> &order = mods->Order();
      op = {'r', order[Below(rng, order.size())]};
    }
    if (!Apply(op))
      return false;
  }
  return CheckOriginal();
}

bool StackedModsFixture::Replay(const Sequence &sequence) {
  Begin(sequence.seed, sequence.mods, sequence.overlapAll);
  for (const Op &op : Parse(sequence.ops))
    if (!Apply(op))
      return false;
  // Seeded from the row's seed, so the same row always removes its leftovers in the same order.
  std::mt19937 rng(sequence.seed);
  return RemoveAll(rng);
}

uint32_t StackedModsFixture::CaseCount(uint32_t fallback) {
  const char *set = std::getenv("KINDREL_STACK_CASES");
  // Unset, non-numeric or non-positive values fall back. For example, "abc" reads as 0, so the
  // fallback is used.
  const long count = set ? std::strtol(set, nullptr, 10) : 0;
  return count > 0 ? uint32_t(count) : fallback;
}

std::string StackedModsFixture::Context() const {
  std::string ops;
  for (const std::string &op : done_)
    ops += (ops.empty() ? "" : " ") + op;
  // Printed in Sequence's shape with an empty name, such as {"", 70003, 4, false, "i2 k2@5w r2"},
  // so a failing case can be pasted as a table row.
  std::string text = "as a row: {\"\", " + std::to_string(seed_) + ", " +
                     std::to_string(modCount_) + ", " + (overlapAll_ ? "true" : "false") + ", \"" +
                     ops + "\"}\n";
  for (size_t k = 0; k < modCount_; ++k)
    text += mods->Describe(k);
  text += "last run: exit code " + std::to_string(lastExit_) + "\n" + lastLog_;
  return text;
}

} // namespace kindrel
