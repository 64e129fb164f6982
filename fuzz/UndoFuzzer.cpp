// Any bytes as a game file that a mod edits: whatever the archive or text
// file holds, installing the mod and running its uninstaller — or the
// rollback of an install that failed — gives the file back byte for byte.
#include "FuzzProcesses.h"
#include "engine/PackageWriter.h"
#include "engine/TVxActionManager.h"
#include "run/InstallStart.h"

#include "platform/posix/PosixFileSystem.h"

#include "FuzzDialogs.h"
#include "FuzzFolder.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace kindrel;

namespace {

PackageBody Description(uint8_t mode) {
  PackageBody body;
  body.U8(mode).U32(8).U32(1).U32(2); // mode, type, mod and game ids
  body.Text("", 1024).U8(0);          // default path, publish
  body.Text("Fuzz", 1024);            // title
  body.U32(0);                        // description size
  return body;
}

PackageBody ArchiveItems(const std::vector<std::pair<std::string, std::string>> &items,
                         bool withData) {
  PackageBody body;
  body.U32(uint32_t(items.size()));
  for (const auto &[entry, data] : items) {
    body.Text("models\\gta3.img", 1024).Text(entry, 100).U32(uint32_t(data.size()));
    if (withData)
      body.Bytes(data);
  }
  return body;
}

// The mod for the file: archive items, or a string and a settings edit whose
// search texts are taken from the file itself.
PackageWriter Mod(uint8_t how, const std::string &file) {
  PackageWriter writer;
  writer.AddInfoRecord(1, Description(1));
  if ((how & 1) == 0) {
    writer.AddStepRecord(3, ArchiveItems({{"new.dff", std::string(3000, 'n')},
                                          {"oceanic.dff", std::string(100, 'r')}},
                                         true));
    writer.AddStepRecord(4, ArchiveItems({{"oceanic.txd", ""}}, false));
    return writer;
  }
  const size_t from = file.empty() ? 0 : (how * 7u) % file.size();
  const std::string search = file.substr(from, 1 + how % 9);
  PackageBody strings;
  strings.U32(1)
      .U32((how >> 1) % 3) // search type
      .U32((how >> 3) % 4) // replace type
      .Text("data\\handling.cfg", 1024)
      .Text(search, 1024)
      .Text("NEW LINE", 1024)
      .U8((how >> 5) & 1); // inserting
  writer.AddStepRecord(5, strings);
  PackageBody settings;
  settings.U32(1).Text("data\\handling.cfg", 1024).U8(0).Text(search, 1024).Text("1 2 3", 1024);
  writer.AddStepRecord(6, settings);
  return writer;
}

bool Run(const std::string &program, const std::string &game, bool install) {
  PosixFileSystem files;
  FuzzDialogs dialogs;
  FuzzProcesses processes;
  InstallStart start(files, dialogs, processes, stderr);
  if (!start.Load(program) || start.Manager().Installator != install)
    return false;
  start.Manager().CurrentLanguage("EN");
  start.Manager().AutoInstall = true;
  start.Manager().GamePath(game);
  return start.Run() == InstallStart::Outcome::Finished;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static FuzzFolder folder;
  if (size < 1)
    return 0;
  const uint8_t how = data[0];
  const std::string file(reinterpret_cast<const char *>(data + 1), size - 1);
  folder.ResetGame();
  const std::string target =
      folder.Game() + ((how & 1) == 0 ? "models/gta3.img" : "data/handling.cfg");
  {
    std::FILE *out = std::fopen(target.c_str(), "wb");
    std::fwrite(file.data(), 1, file.size(), out);
    std::fclose(out);
  }
  PackageBody image;
  image.Bytes("#!/bin/false\nfuzz\n");
  const std::string installer = folder.Game() + "../fuzz.run";
  if (!Mod(how, file).Write(installer, image).empty())
    std::abort();
  if (Run(installer, folder.Game(), true) &&
      !Run(folder.Game() + "Fennwick/Uninstall fuzz.run", folder.Game(), false)) {
    std::fprintf(stderr, "the uninstaller did not complete\n");
    std::abort();
  }
  std::FILE *in = std::fopen(target.c_str(), "rb");
  std::string now;
  if (in) {
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;)
      now.append(chunk, n);
    std::fclose(in);
  }
  if (now != file) {
    std::fprintf(stderr, "the file did not come back as it was\n");
    std::abort();
  }
  folder.CheckOutside();
  return 0;
}
