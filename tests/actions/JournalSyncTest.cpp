// The undo record of a change reaches the disk before the change: the
// uninstaller is synced after its records are written and before a text
// file or an archive is first touched in a step.
#include "ImgInstallFixture.h"
#include "TextEditFixture.h"

#include "tests/support/FaultFileSystem.h"
#include "tests/support/ImgTestBodies.h"

#include <filesystem>

namespace kindrel {
namespace {

// What the uninstaller last saw before the first event on a game file
// whose path holds `target`: "sync", "write", or "" when nothing.
std::string UninstallerBeforeFirst(const std::vector<std::string> &events,
                                   const std::string &target) {
  std::string last;
  for (const std::string &event : events) {
    const std::string what = event.substr(0, event.find(' '));
    if (event.find("Uninstall mod.run") != std::string::npos)
      last = what;
    else if (event.find(target) != std::string::npos)
      return last;
  }
  ADD_FAILURE() << "nothing touched " << target;
  return {};
}

class TextJournalSync : public TextEditFixture {};

TEST_F(TextJournalSync, TheRecordIsOnTheDiskBeforeTheFileIsEdited) {
  WriteGameFile("data\\handling.cfg", "OCEANIC 1 2 3\r\nADMIRAL 4 5 6\r\n");
  const std::string installer =
      TextInstaller({{6, Settings({{"data\\handling.cfg", 0, "OCEANIC", "9 9 9"}})}});
  FaultFileSystem logging(files);
  logging.LogEvents(true);
  ASSERT_TRUE(Install(installer, logging, {}).complete);
  EXPECT_EQ(UninstallerBeforeFirst(logging.Events, "handling.cfg"), "sync");
}

class ArchiveJournalSync : public ImgInstallFixture {};

TEST_F(ArchiveJournalSync, TheRecordIsOnTheDiskBeforeTheArchiveIsWritten) {
  for (const ImgVersion version : {ImgVersion::SA, ImgVersion::VC}) {
    WriteArchive(version, {{"a.dff", Data('a', 3000)}, {"b.dff", Data('b', 2048)}});
    const std::string installer =
        Installer({{3, ImgTestBodies::Install({{GameArchive, "a.dff", Data('x', 5000)}})}});
    FaultFileSystem logging(files);
    logging.LogEvents(true);
    RunOptions options;
    options.version = version;
    ASSERT_TRUE(Install(installer, logging, options).complete);
    EXPECT_EQ(UninstallerBeforeFirst(logging.Events, "gta3."), "sync")
        << (version == ImgVersion::SA ? "SA" : "VC");
    std::filesystem::remove_all(dir.PathOf("game/Fennwick"));
  }
}

} // namespace
} // namespace kindrel
