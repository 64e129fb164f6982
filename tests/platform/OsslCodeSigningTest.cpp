/*
 * Tests OsslCodeSigning::IsSignedBy. It must accept a program only when the signature is intact,
 * chains to a trusted authority, and names the publisher as its single common name. SetUp has
 * TestSigning build a test authority and a publisher certificate in the temporary folder. The
 * checker is given that authority explicitly, because the system's authorities alone reject it.
 */
#include "platform/posix/OsslCodeSigning.h"

#include "tests/support/TempDir.h"
#include "tests/support/TestSigning.h"

#include <gtest/gtest.h>

namespace kindrel {
namespace {

constexpr const char *Publisher = "Fennwick Test Publisher";

class OsslCodeSigningTest : public testing::Test {
protected:
  void SetUp() override {
    authority = signing.Authority("Kindrel Test CA");
    publisher = signing.Publisher(std::string("/CN=") + Publisher, authority);
  }

  // Writes the bytes as a program and checks it for the publisher.
  bool Check(const std::string &bytes, OsslCodeSigning &checker) {
    dir.WriteFile("download/toolbar.exe", bytes);
    return checker.IsSignedBy(dir.PathOf("download/toolbar.exe"), Publisher);
  }

  TempDir dir;
  // Declared after dir because members are built in declaration order, so the folder exists before
  // the signing helper uses it.
  TestSigning signing{dir};
  std::string authority;
  std::string publisher;
};

TEST_F(OsslCodeSigningTest, OnlyAnIntactProgramSignedForThePublisherPasses) {
  const std::string program = TestSigning::MinimalProgram();
  const std::string good = signing.Signed(program, publisher);
  std::string tampered = good;
  tampered[0x200] = char(0x90); // the code, after signing
  // A second authority that the checker is never told about, so its certificates fail the chain
  // even when they carry the right name.
  const std::string stranger = signing.Authority("Stranger CA");

  const struct {
    const char *name;
    std::string bytes;
    bool passes;
  } cases[] = {
      {"signed for the publisher", good, true},
      {"unsigned", program, false},
      {"changed after signing", tampered, false},
      {"signed for somebody else",
       signing.Signed(program, signing.Publisher("/CN=Somebody Else", authority)), false},
      {"the publisher's name from an untrusted authority",
       signing.Signed(program, signing.Publisher(std::string("/CN=") + Publisher, stranger)),
       false},
      {"the name hidden in another field",
       signing.Signed(
           program, signing.Publisher(std::string("/O=CN=") + Publisher + "/CN=Other", authority)),
       false},
      {"two common names",
       signing.Signed(program,
                      signing.Publisher(std::string("/CN=") + Publisher + "/CN=Other", authority)),
       false},
      {"not a program", "MZ but nothing more", false},
  };
  // Only the test authority is added to what the checker trusts.
  OsslCodeSigning checker(authority);
  for (const auto &c : cases)
    EXPECT_EQ(Check(c.bytes, checker), c.passes) << c.name;
}

TEST_F(OsslCodeSigningTest, TheSystemsAuthoritiesAloneDoNotKnowTheTestAuthority) {
  const std::string good = signing.Signed(TestSigning::MinimalProgram(), publisher);
  OsslCodeSigning systemOnly;
  EXPECT_FALSE(Check(good, systemOnly));
  OsslCodeSigning withExtra(authority);
  EXPECT_TRUE(Check(good, withExtra));
  // A missing file and an empty publisher name both come back false rather than failing some other
  // way.
  EXPECT_FALSE(withExtra.IsSignedBy(dir.PathOf("download/missing.exe"), Publisher));
  EXPECT_FALSE(withExtra.IsSignedBy(dir.PathOf("download/toolbar.exe"), ""));
}

} // namespace
} // namespace kindrel
