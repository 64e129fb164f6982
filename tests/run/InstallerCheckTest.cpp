// The check of a loaded installer against its digest, as the window and the
// unattended run make it before the first change.
#include "run/InstallStart.h"

#include "platform/posix/PosixProcesses.h"
#include "tests/support/GameFolderFixture.h"
#include "tests/support/TestBodies.h"

#include <gtest/gtest.h>

namespace kindrel {
namespace {

class InstallerCheckRun : public GameFolderFixture {
protected:
  // The same mod, with or without the digest.
  std::string Write(bool digest, const std::string &name) {
    PackageWriter writer;
    if (digest)
      writer.AddDigest();
    writer.AddInfoRecord(1, TestBodies::ModDescription(1, "Oceanic"));
    writer.AddStepRecord(1, TestBodies::Copy({{"models\\oceanic.dff", "model data"}}));
    return WriteInstaller(writer, name);
  }
  void Flip(const std::string &name, const std::string &at) {
    std::string bytes = dir.ReadFile(name);
    bytes[bytes.find(at)] ^= 1;
    dir.WriteFile(name, bytes);
  }

  PosixProcesses processes;
  InstallStart start{files, dialogs, processes, stderr};
};

TEST_F(InstallerCheckRun, HoldsDiffersOrIsMissing) {
  const std::string packed = Write(true, "mod.run");
  ASSERT_TRUE(start.Load(packed));
  EXPECT_EQ(start.CheckDigest(), InstallerCheck::Result::Holds);
  EXPECT_TRUE(start.Actions().digest.Found());
  EXPECT_EQ(start.Actions().digest.GetDataSize(), InstallerDigest::Size)
      << "an uninstaller keeps a digest of its own, written when it is whole";

  Flip("mod.run", "model data");
  EXPECT_EQ(start.CheckDigest(), InstallerCheck::Result::Differs) << "the file is read anew";
  dir.WriteFile("mod.run", dir.ReadFile("mod.run").substr(0, 100));
  EXPECT_EQ(start.CheckDigest(), InstallerCheck::Result::Differs) << "cut short";

  // A digest read from one file says nothing about the next one loaded.
  const std::string plain = Write(false, "plain.run");
  ASSERT_TRUE(start.Load(plain));
  EXPECT_EQ(start.CheckDigest(), InstallerCheck::Result::Missing);
  EXPECT_TRUE(dialogs.boxes.empty());
}

// The digest is no part of what the mod is: repacked, or packed by a tool
// that writes none, it is the same mod to the ledger.
TEST_F(InstallerCheckRun, TheModsIdentityLeavesTheDigestOut) {
  InstallStart other{files, dialogs, processes, stderr};
  ASSERT_TRUE(start.Load(Write(true, "mod.run")));
  ASSERT_TRUE(other.Load(Write(false, "plain.run")));
  EXPECT_EQ(start.Manager().ModIdentity(), other.Manager().ModIdentity());
}

} // namespace
} // namespace kindrel
