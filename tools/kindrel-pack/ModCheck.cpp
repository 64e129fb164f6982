/*
 * Packs a manifest into a throwaway installer, or takes an installer as it is, then runs its
 * install as a plan over a game folder and sorts what the plan found into errors and warnings. Run
 * loads the manifest into a PackageWriter that adds a digest. It writes the installer into a fresh
 * temporary folder, hands it to RunInstaller, and removes the folder afterwards. RunInstaller
 * executes the plan through the POSIX file system, process and registry bindings. It reads the
 * digest and game id back from the installer's own report, then calls Judge and, when a game id is
 * present, WarnOfOtherGames. Text and Json render the resulting Result for a person or a program.
 */
#include "ModCheck.h"

#include "actions/archives/ImgVersionProbe.h"

#include "Manifest.h"
#include "PackageReport.h"

#include "engine/PackageWriter.h"
#include "plan/PlanReport.h"
#include "plan/PlanRun.h"

#include "platform/posix/PosixFileSystem.h"
#include "platform/posix/PosixProcesses.h"
#include "platform/posix/PosixRegistry.h"

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

namespace kindrel {

namespace {

// True only when every byte lies in 0x20 through 0x7E, so an empty name passes. The unsigned cast
// makes bytes of 0x80 and up compare as large values, so they fail the upper bound.
bool PlainAscii(const std::string &name) {
  for (const char c : name)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
      return false;
  return true;
}

// The installer's name gives the uninstaller's: the mod's folder names it.
std::string InstallerName(const std::string &manifestPath) {
  // absolute and lexically_normal turn "mod.json" or "./x/../mod.json" into a full path, so
  // parent_path names a real folder: /home/a/cars/mod.json gives cars.run. A manifest at the root
  // has a folder with no name and falls back to mod.run.
  const std::filesystem::path folder =
      std::filesystem::absolute(manifestPath).lexically_normal().parent_path();
  const std::string name = folder.filename().string();
  return (name.empty() ? std::string("mod") : name) + ".run";
}

// A box's lines as one line of the report.
std::string OneLine(std::string text) {
  // Each pass searches from the start again; the loop ends because "; " holds no newline. For
  // example, "a\nb\nc" becomes "a; b; c".
  for (size_t at; (at = text.find('\n')) != std::string::npos;)
    text.replace(at, 1, "; ");
  return text;
}

// Each problem box becomes one error, prefixed by its step and caption when they are set: step
// "steps[1] (x)", caption "Error" and text "a\nb" give "steps[1] (x): Error: a; b". A non-zero
// exit code with no boxes still yields one error, the plan's outcome, so a failed plan never reads
// as error-free.
void Judge(ModCheck::Result &result) {
  const InstallPlan &plan = result.plan;
  for (const auto &box : plan.problems)
    result.errors.push_back((box.step.empty() ? "" : box.step + ": ") + box.caption +
                            (box.caption.empty() ? "" : ": ") + OneLine(box.text));
  if (plan.exitCode != 0 && result.errors.empty())
    result.errors.push_back(plan.outcome);
  // Assigned rather than appended, so any earlier warnings in result are replaced; Judge must
  // therefore run before WarnOfOtherGames adds its warnings.
  result.warnings = plan.warnings;
  for (const auto &archive : plan.archives)
    for (const auto &entry : archive.entries)
      if (entry.kind != ArchiveComparison::Kind::Removed && !PlainAscii(entry.name))
        result.warnings.push_back(archive.path + ": entry \"" + entry.name +
                                  "\" is not plain ASCII; the game may not find it");
}

// The archive version each game id stands for, as the V1 record names the
// game: 1 Vice City, 2 San Andreas, 3 GTA IV. An archive of another game's
// version is still changed as its file shows; the author hears of it.
void WarnOfOtherGames(ModCheck::Result &result, FileSystem &files, const std::string &gameDir,
                      uint64_t idGame) {
  using Version = ImgVersionProbe::Version;
  const struct {
    Version version;
    uint64_t idGame;
    const char *name;
  } games[] = {
      {Version::VC, 1, "Vice City"}, {Version::SA, 2, "San Andreas"}, {Version::IV, 3, "GTA IV"}};
  // Each archive is probed on disk under the game folder. A warning comes only when the probed
  // version matches a row whose id differs from the mod's: with idGame 2 and an archive probed as
  // the id-1 version, one warning names id 1. A version outside the table, or a matching id, adds
  // nothing.
  for (const auto &archive : result.plan.archives) {
    const Version version = ImgVersionProbe::Probe(files, gameDir + "/" + archive.path);
    for (const auto &game : games)
      if (game.version == version && game.idGame != idGame)
        result.warnings.push_back(archive.path + ": a " + game.name + " archive (game id " +
                                  std::to_string(game.idGame) + "), but the mod names game id " +
                                  std::to_string(idGame) + "; it is changed as a " + game.name +
                                  " archive");
  }
}

} // namespace

// A manifest fault comes back in error with nothing written. Once mkdtemp succeeds, the temporary
// folder is removed on every path, including a failed write.
bool ModCheck::Run(const std::string &manifestPath, const PackageBody &image,
                   const std::string &gameDir, Result &result, std::string &error) {
  PackageWriter writer;
  // Checked as pack would write it.
  writer.AddDigest();
  error = Manifest::Load(manifestPath, writer);
  if (!error.empty())
    return false;
  // TMPDIR wins over temp_directory_path when it is set; getenv is called once to test it and once
  // to use it.
  const std::filesystem::path base =
      std::getenv("TMPDIR") ? std::getenv("TMPDIR") : std::filesystem::temp_directory_path();
  // mkdtemp rewrites the trailing six X characters in place, which is why folder is a mutable
  // string passed through data().
  std::string folder = (base / "kindrel-check-XXXXXX").string();
  if (!::mkdtemp(folder.data())) {
    error = folder + ": cannot make a temporary folder";
    return false;
  }
  // Named after the manifest's folder, because the installer's file name decides the uninstaller
  // name that the plan reports.
  const std::string installer = folder + "/" + InstallerName(manifestPath);
  error = writer.Write(installer, image);
  if (error.empty())
    RunInstaller(installer, gameDir, result, error);
  // Removal failures are ignored, so a leftover folder does not turn a finished check into a
  // failure.
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return error.empty();
}

bool ModCheck::RunInstaller(const std::string &installerPath, const std::string &gameDir,
                            Result &result, std::string &error) {
  // Only a missing installer fails here. Whatever the plan finds goes into result as errors and
  // warnings, and the call still returns true.
  if (!std::filesystem::is_regular_file(installerPath)) {
    error = installerPath + ": no such file";
    return false;
  }
  PosixFileSystem files;
  PosixProcesses processes;
  PosixRegistry registry(PosixRegistry::DefaultPath());
  UnattendedRun::Options options;
  options.gameDir = std::filesystem::absolute(gameDir).string();
  const std::string absolute = std::filesystem::absolute(installerPath).string();
  PlanRun(files, processes, Settings::Load(registry)).Execute(absolute, options, result.plan);
  const nlohmann::ordered_json report = PackageReport::Inspect(absolute);
  // An installer without a digest leaves digest null, which Text prints as "none".
  result.digest = report.contains("digest") ? report["digest"] : nlohmann::ordered_json();
  Judge(result);
  // The other-game warnings need the mod's game id, so they are skipped when the report lacks an
  // unsigned numeric id_game.
  if (report.contains("id_game") && report["id_game"].is_number_unsigned())
    WarnOfOtherGames(result, files, options.gameDir, report["id_game"].get<uint64_t>());
  return true;
}

std::string ModCheck::Text(const Result &result) {
  std::string out = PlanReport::Text(result.plan);
  const auto &digest = result.digest;
  // An example line is "Digest: abc (holds)". Missing "value" or "holds" members default to an
  // empty string and to "does not hold".
  out += "\nDigest: " + (digest.is_null() ? std::string("none")
                         : digest.value("value", "") +
                               (digest.value("holds", false) ? " (holds)" : " (does not hold)")) +
         "\n";
  out += "\nCheck: " + std::to_string(result.errors.size()) + " error(s), " +
         std::to_string(result.warnings.size()) + " warning(s)\n";
  for (const auto &line : result.errors)
    out += "  error: " + line + "\n";
  for (const auto &line : result.warnings)
    out += "  warning: " + line + "\n";
  return out;
}

std::string ModCheck::Json(const Result &result) {
  using nlohmann::json;
  // digest is an ordered_json and PlanReport::Json returns text. Both are reparsed as plain json
  // so they fit one tree; plain json objects keep their members sorted by name.
  const json root = {{"errors", result.errors},
                     {"warnings", result.warnings},
                     {"digest", json::parse(result.digest.dump())},
                     {"plan", json::parse(PlanReport::Json(result.plan))}};
  // error_handler_t::replace makes dump substitute U+FFFD for invalid UTF-8 in manifest strings
  // instead of throwing.
  return root.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

} // namespace kindrel
