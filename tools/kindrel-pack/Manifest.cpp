/*
 * Builds a package's records from a JSON manifest. Load parses the file and passes the manifest's
 * folder to Build. Build walks "info" first, then "steps": it looks up each record's id in
 * RecordFormats, builds its body and adds it to the writer. Every manifest fault arrives as a
 * ManifestError and is returned as text. Load finally requires a V1 record among the info records.
 */
#include "Manifest.h"

#include "ManifestError.h"
#include "ManifestNode.h"
#include "RecordFormats.h"
#include "StepMistakes.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

namespace kindrel {

std::string Manifest::Load(const std::string &manifestPath, PackageWriter &writer) {
  std::ifstream in(manifestPath, std::ios::binary);
  if (!in)
    return manifestPath + ": " + std::strerror(errno);
  nlohmann::json manifest;
  try {
    manifest = nlohmann::json::parse(in);
  } catch (const nlohmann::json::parse_error &error) {
    // The library's text starts with its own tag; keep what follows it.
    std::string what = error.what();
    // Everything up to and including the first "] " is removed, leaving the library's description
    // of the error.
    if (const size_t tag = what.find("] "); tag != std::string::npos)
      what.erase(0, tag + 2);
    return manifestPath + ": " + what;
  }
  const std::filesystem::path folder = std::filesystem::path(manifestPath).parent_path();
  // A manifest named without a folder has an empty parent path, so "." is passed as the base
  // folder.
  if (std::string error =
          Build(manifest, folder.empty() ? std::string(".") : folder.string(), writer);
      !error.empty())
    return error;
  // The program reads its title, type and game from the description: an
  // installer without one is refused by every run as damaged.
  const auto &info = writer.InfoRecords();
  if (std::none_of(info.begin(), info.end(),
                   [](const PackageWriter::Record &r) { return r.kind == 'V' && r.number == 1; }))
    return manifestPath + ": info: no mod description (V1); an installer needs one";
  return {};
}

std::string Manifest::Build(const nlohmann::json &manifest, const std::string &baseFolder,
                            PackageWriter &writer) {
  try {
    const ManifestNode root(manifest, "", baseFolder);
    root.AllowKeys({"info", "steps"});
    bool modelChoice = false;
    // The program reads one record of each info kind and refuses a package
    // with two.
    std::set<std::string> infoIds;
    // Info is processed before steps, so modelChoice is already settled when each step is checked.
    for (const bool info : {true, false}) {
      const char *section = info ? "info" : "steps";
      for (const ManifestNode &record : root.Field(section).Items()) {
        const ManifestNode idNode = record.Field("id");
        const std::string id = idNode.String();
        const RecordFormat *format = RecordFormats::Find(id);
        // A format found without a build function exists but cannot come from a manifest: pack
        // writes it itself, or it belongs in uninstallers only.
        if (format == nullptr || format->build == nullptr)
          idNode.Fail((format == nullptr ? "unknown record ID \"" + id + "\"; "
                          : format->info ? "\"" + id + "\" is written by pack itself; "
                                         : "\"" + id + "\" is written into uninstallers only; ") +
                      section + " takes " + RecordFormats::Ids(info));
        if (format->info != info)
          idNode.Fail("\"" + id + "\" is " + (info ? "a step" : "an info") +
                      " record; put it under \"" + (info ? "steps" : "info") + "\"");
        // A repeated info id makes insert return false; step ids may repeat freely.
        if (info && !infoIds.insert(id).second)
          idNode.Fail("\"" + id + "\" is in info twice; an installer holds one of each");
        PackageBody body = format->build(record);
        if (info) {
          // Once a V6 info record is seen, every step check receives modelChoice as true.
          modelChoice = modelChoice || id == "V6";
          writer.AddInfoRecord(format->number, std::move(body));
        } else {
          StepMistakes::Check(record, id, modelChoice);
          writer.AddStepRecord(format->number, std::move(body));
        }
      }
    }
  } catch (const ManifestError &error) {
    // Records added before the fault stay in the writer.
    return error.what();
  }
  return {};
}

} // namespace kindrel
