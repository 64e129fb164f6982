/*
 * Builds the shared setup for the link tests: it creates and marks a sample game, adds the files
 * the mod acts on, and packs an installer from a manifest whose steps replace, delete, edit and
 * add an archive entry. Pack runs go through a helper that turns a nonzero exit into an exception,
 * and CaseName turns table descriptions into test names.
 */
#include "LinkedFolderMod.h"

#include "MarkedGameFolder.h"
#include "TestPaths.h"

#include "tests/support/ChildProcess.h"

#include <cctype>
#include <stdexcept>

namespace kindrel {

namespace {

// Each step targets one kind of file: N1 a replaced file, N2 a deleted one, N6 a line edit keyed
// on OCEANIC, N3 an archive entry.
const char *const Manifest = R"({
  "info": [{"id": "V1", "mode": 1, "type_mod": 8, "id_mod": 1, "id_game": 2,
            "default_path": "", "publish": 1, "title": "Oceanic"}],
  "steps": [
    {"id": "N1", "files": [{"path": "data/x.txt", "source": "files/x.txt"}]},
    {"id": "N2", "paths": ["data\\gone.txt"]},
    {"id": "N6", "records": [{"path": "data/handling.cfg", "model_link": 0,
                              "search_key": "OCEANIC", "replace_value": "1800.0 4300.0"}]},
    {"id": "N3", "items": [{"archive": "models/gta3.img", "entry": "oceanic.dff",
                            "source": "files/oceanic.dff"}]}]})";

void RunPack(const std::vector<std::string> &argv) {
  const ChildProcess run = ChildProcess::Run(argv);
  // argv[1] is the subcommand, so callers pass at least the program and a subcommand.
  if (run.exitCode != 0)
    throw std::runtime_error(argv[1] + " failed: " + run.err);
}

} // namespace

void MakeLinkedFolderAndMod(const TempDir &dir) {
  RunPack({KINDREL_PACK_PROGRAM, "sample-game", dir.PathOf("game")});
  MarkGameFolder(dir.PathOf("game"));
  dir.WriteFile("game/data/gone.txt", "gone.txt of the game\r\n");
  dir.WriteFile("mod/files/x.txt", "x.txt of the mod\r\n");
  dir.WriteFile("mod/files/oceanic.dff", "DFF model of the mod\r\n" + std::string(3000, 'm'));
  dir.WriteFile("mod/manifest.json", Manifest);
  RunPack({KINDREL_PACK_PROGRAM, "pack", dir.PathOf("mod/manifest.json"), "-o",
           dir.PathOf("mod/mod.run")});
}

std::string CaseName(std::string what) {
  for (char &ch : what)
    if (!std::isalnum(static_cast<unsigned char>(ch)))
      ch = '_';
  return what;
}

} // namespace kindrel
