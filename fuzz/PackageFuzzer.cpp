// Any bytes as the package of an installer or uninstaller: loading and
// running it must never crash, read out of bounds or write outside the
// game folder, whatever the counts, sizes and paths say.
#include "FuzzProcesses.h"
#include "engine/TVxActionManager.h"
#include "run/InstallStart.h"

#include "platform/posix/PosixFileSystem.h"

#include "FuzzDialogs.h"
#include "FuzzFolder.h"

#include <cstddef>
#include <cstdint>

using namespace kindrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static FuzzFolder folder;
  // The first byte picks how the package is run; the rest is the package.
  if (size < 1)
    return 0;
  const bool manual = data[0] & 1;
  const std::string program = folder.Installer(data + 1, size - 1);
  folder.ResetGame();

  PosixFileSystem files;
  FuzzDialogs dialogs;
  FuzzProcesses processes;
  InstallStart start(files, dialogs, processes, stderr);
  if (!start.Load(program))
    return 0;
  // The digest check reads the whole file, the value wherever its record
  // lies; its answer is not acted on, so the steps stay reachable.
  start.CheckDigest();
  TVxActionManager &manager = start.Manager();
  manager.CurrentLanguage("EN");
  manager.AutoInstall = !manual;
  manager.GamePath(folder.Game());
  start.Run();
  folder.CheckOutside();
  return 0;
}
