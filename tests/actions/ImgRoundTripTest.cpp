#include "ImgInstallFixture.h"

#include "tests/support/ImgEncryption.h"

namespace kindrel {
namespace {

using ImgTestBodies::Item;
using Contents = std::multimap<std::string, std::string>;

class ImgRoundTrip : public ImgInstallFixture {};

struct VersionCase {
  const char *label;
  ImgVersion version;
  bool encrypted;
};

const VersionCase Versions[] = {
    {"VC", ImgVersion::VC, false},
    {"SA", ImgVersion::SA, false},
    {"IV", ImgVersion::IV, false},
    {"IV encrypted", ImgVersion::IV, true},
};

std::string Padded(const std::string &data, size_t sectors) {
  std::string padded = data;
  padded.resize(sectors * 2048, '\0');
  return padded;
}

// One mod of every kind of change: a replacement that fits, one that has
// to move, two new entries (one empty), a removal and a removal of an entry
// that is not there. Install changes exactly those; the uninstaller gives
// the same entries with the same data back.
TEST_F(ImgRoundTrip, InstallThenUninstallGivesBackTheEntriesForEveryVersion) {
  for (const VersionCase &c : Versions) {
    SCOPED_TRACE(c.label);
    dialogs.boxes.clear();
    WriteGame("gta_sa.exe", "exe");
    const std::vector<ImgBuilder::Entry> entries = {{"landstal.dff", Data('L', 3000)},
                                                    {"oceanic.dff", Data('O', 5000)},
                                                    {"oceanic.txd", Data('T', 2048)},
                                                    {"remove.me", Data('R', 100)}};
    WriteArchive(c.version, entries, c.encrypted);
    const std::string original = ReadGame("models/gta3.img");
    Contents expectedBefore;
    for (const auto &entry : entries)
      expectedBefore.emplace(entry.name, Padded(entry.data, (entry.data.size() + 2047) / 2048));
    RunOptions options;
    options.version = c.version;
    options.key = ImgEncryption::TestKey();

    const std::string a = GameArchive;
    const std::string installer = Installer({
        {3, ImgTestBodies::Install({{a, "oceanic.dff", Data('o', 6000)},
                                    {a, "oceanic.txd", Data('t', 4097)},
                                    {a, "bravura.dff", Data('B', 10000)},
                                    {a, "empty.dff", ""}})},
        {4, ImgTestBodies::Delete({{a, "remove.me", ""}, {a, "missing.dff", ""}})},
    });
    const auto installed = Install(installer, options);
    ASSERT_TRUE(installed.complete) << installed.packageError;
    EXPECT_FALSE(installed.rolledBack);
    EXPECT_TRUE(dialogs.boxes.empty());

    const ImgReader::Archive after = ReadArchive(c.version);
    EXPECT_TRUE(after.problems.empty()) << testing::PrintToString(after.problems);
    const Contents expectedAfter = {
        {"landstal.dff", Padded(Data('L', 3000), 2)},
        {"oceanic.dff", Padded(Data('o', 6000), 3)}, // in place, in its 3 sectors
        {"oceanic.txd", Padded(Data('t', 4097), 3)}, // moved to the end
        {"bravura.dff", Padded(Data('B', 10000), 5)},
        {"empty.dff", ""},
    };
    EXPECT_EQ(after.Contents(), expectedAfter);
    const uint32_t oldEnd = uint32_t(original.size() / 2048);
    ASSERT_NE(after.Find("oceanic.txd"), nullptr);
    EXPECT_GE(after.Find("oceanic.txd")->offset, oldEnd) << "moved replacement goes to the end";
    EXPECT_LT(after.Find("oceanic.dff")->offset, oldEnd) << "fitting replacement stays";

    const auto removed = Uninstall(options);
    ASSERT_TRUE(removed.complete) << removed.packageError;
    EXPECT_FALSE(removed.rolledBack);
    EXPECT_TRUE(dialogs.boxes.empty());
    const ImgReader::Archive restored = ReadArchive(c.version);
    EXPECT_TRUE(restored.problems.empty()) << testing::PrintToString(restored.problems);
    EXPECT_EQ(restored.Contents(), expectedBefore);
  }
}

} // namespace
} // namespace kindrel
