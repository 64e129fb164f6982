// Any bytes as the package of an installer or uninstaller: loading and
// running it must never crash, read out of bounds or write outside the
// game folder, whatever the counts, sizes and paths say.
#include "app/ActionSet.h"
#include "engine/TVxActionManager.h"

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
  TVxActionManager manager(files, dialogs);
  ActionSet actions(manager);
  manager.FileName = program;
  manager.ExeName = program;
  if (!manager.LoadData())
    return 0;
  manager.SelfDelete = false;
  manager.CurrentLanguage("EN");
  manager.AutoInstall = !manual;
  manager.GamePath(folder.Game());
  manager.UninstallerPath = folder.Game() + "Fennwick\\Uninstall fuzz.run";
  manager.CreatingBacup = true;
  manager.Start();
  folder.CheckOutside();
  return 0;
}
