// The real program in a real window, used as a player uses it: started,
// clicked and closed, and it must end and let the folder go.
#include "MarkedGameFolder.h"
#include "TestPaths.h"

#include "platform/posix/PosixRegistry.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/support/XvfbServer.h"

#include <gtest/gtest.h>

#include <map>

#include <unistd.h>

namespace kindrel {
namespace {

// Where the window's buttons are, in window coordinates: Exit at the top,
// Install (then Finish, or Remove in an uninstaller) below the folder row.
constexpr int ExitX = 772, ExitY = 24;
constexpr int InstallX = 201, InstallY = 541;

class WindowRun : public testing::Test {
protected:
  void SetUp() override {
    Run({KINDREL_PACK_PROGRAM, "sample-game", dir.PathOf("game")}, 0);
    MarkGameFolder(dir.PathOf("game"));
    dir.WriteFile("mod/files/oceanic.dff", "model bytes\r\n");
    dir.WriteFile("mod/manifest.json", R"({
      "info": [{"id": "V1", "mode": 1, "type_mod": 8, "id_mod": 1, "id_game": 2,
                "default_path": "", "publish": 1, "title": "Window mod"}],
      "steps": [{"id": "N1", "files": [
          {"path": "models\\oceanic.dff", "source": "files/oceanic.dff"}]}]})");
    Run({KINDREL_PACK_PROGRAM, "pack", dir.PathOf("mod/manifest.json"), "-o",
         dir.PathOf("window.run")},
        0);
    // A player who chose English before and installed into this folder.
    PosixRegistry registry(dir.PathOf("registry.sqlite3"));
    registry.WriteString(RootKey::CurrentUser, "Fennwick", "Language", "EN");
    registry.WriteString(RootKey::LocalMachine, "SOFTWARE\\Fennwick\\GTA San Andreas", "AutoPath",
                         dir.PathOf("game") + "/");
  }

  std::map<std::string, std::string> Environment(bool display) const {
    std::map<std::string, std::string> env = {{"KINDREL_REGISTRY", dir.PathOf("registry.sqlite3")},
                                              {"HOME", dir.PathOf("home")},
                                              {"XDG_CONFIG_HOME", dir.PathOf("home/.config")},
                                              {"XDG_DATA_HOME", dir.PathOf("home/.local/share")},
                                              {"LANG", "C"}};
    if (display) {
      env["DISPLAY"] = x.Display();
      // The X libraries keep their connection's memory to the end of the
      // process; the window's own code is leak-checked in process.
      env["ASAN_OPTIONS"] = "detect_leaks=0:abort_on_error=1";
    }
    return env;
  }

  ChildProcess Run(const std::vector<std::string> &argv, int expectedExit) {
    ChildProcess child = ChildProcess::Run(argv, Environment(false));
    EXPECT_EQ(child.exitCode, expectedExit) << argv[0] << "\n" << child.out << child.err;
    return child;
  }

  // Starts the program with its window and returns the window.
  std::string Open(ChildProcess &program, const std::string &path) {
    program = ChildProcess::Start({path}, Environment(true));
    const std::string window = x.WindowOf(program.pid);
    if (window.empty()) {
      x.Screenshot(dir.PathOf("no-window.png"));
      program.Kill();
      program.Wait();
      ADD_FAILURE() << path << ": no window showed\n" << program.out << program.err;
    }
    return window;
  }

  // Waits for the program to end; kills it when it does not.
  void ExpectEnds(ChildProcess &program, const std::string &what) {
    if (!program.WaitFor(30000)) {
      x.Screenshot(dir.PathOf("stuck.png"));
      program.Kill();
      program.Wait();
      ADD_FAILURE() << what << ": the program did not end";
      return;
    }
    EXPECT_EQ(program.exitCode, 0) << what << "\n" << program.out << program.err;
  }

  // Presses the button at x, y until the program ends: a press while the
  // run still goes on is refused, the first one after it is Finish.
  void FinishAt(ChildProcess &program, const std::string &window, int atX, int atY,
                const std::string &what) {
    for (int waited = 0; waited < 30000; waited += 500) {
      x.Click(window, atX, atY);
      if (program.WaitFor(500)) {
        EXPECT_EQ(program.exitCode, 0) << what << "\n" << program.out << program.err;
        return;
      }
    }
    ExpectEnds(program, what);
  }

  std::string Uninstaller() const { return dir.PathOf("game/Fennwick/Uninstall window.run"); }

  TempDir dir;
  XvfbServer x;
};

TEST_F(WindowRun, ExitEndsTheProgramAndLetsTheFolderGo) {
  // Installed unattended, so the uninstaller's window can be tried too.
  Run({dir.PathOf("window.run"), "--unattended", "--game-dir", dir.PathOf("game")}, 0);
  for (const std::string &program : {dir.PathOf("window.run"), Uninstaller()}) {
    SCOPED_TRACE(program);
    ChildProcess running;
    const std::string window = Open(running, program);
    if (window.empty())
      continue;
    x.Click(window, ExitX, ExitY);
    ExpectEnds(running, "Exit");
  }
  // Nothing holds the folder's lock: the next run goes ahead.
  Run({Uninstaller(), "--unattended"}, 0);
  EXPECT_FALSE(dir.Exists("game/Fennwick"));
}

TEST_F(WindowRun, FinishAfterAnInstallAndAfterARemovalEndsTheProgram) {
  const auto before = dir.Snapshot("game");
  ChildProcess installer;
  std::string window = Open(installer, dir.PathOf("window.run"));
  ASSERT_FALSE(window.empty());
  x.Click(window, InstallX, InstallY);
  // The run is done when its uninstaller is whole; the window stays on its
  // finish screen until Finish.
  for (int waited = 0; waited < 20000 && !dir.Exists("game/models/oceanic.dff"); waited += 100)
    ::usleep(100 * 1000);
  ASSERT_TRUE(dir.Exists("game/models/oceanic.dff"));
  EXPECT_FALSE(installer.WaitFor(1000)) << "the window waits for Finish";
  FinishAt(installer, window, InstallX, InstallY, "Finish after the install");
  ASSERT_TRUE(dir.Exists("game/Fennwick/Uninstall window.run"));

  ChildProcess uninstaller;
  window = Open(uninstaller, Uninstaller());
  ASSERT_FALSE(window.empty());
  x.Click(window, InstallX, InstallY);
  for (int waited = 0; waited < 20000 && dir.Exists("game/models/oceanic.dff"); waited += 100)
    ::usleep(100 * 1000);
  EXPECT_FALSE(uninstaller.WaitFor(1000)) << "the window waits for Finish";
  FinishAt(uninstaller, window, InstallX, InstallY, "Finish after the removal");
  EXPECT_FALSE(dir.Exists("game/Fennwick")) << "the uninstaller deleted itself and its folder";
  EXPECT_EQ(dir.Snapshot("game"), before);
  // Nothing holds the folder: the next install runs.
  Run({dir.PathOf("window.run"), "--unattended", "--game-dir", dir.PathOf("game")}, 0);
}

} // namespace
} // namespace kindrel
