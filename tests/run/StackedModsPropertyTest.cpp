#include "StackedModsFixture.h"

#include <cstdio>

namespace kindrel {
namespace {

// Mods stack: however overlapping mods are installed, reinstalled, removed
// and failed, each file, settings line and archive entry shows the change of
// the last installed mod still installed that changes it, else the game's
// own; a mod's inserted line is there while the mod is; and once every mod
// is gone the folder is the game's again.
class StackedModsProperty : public StackedModsFixture {};

TEST_F(StackedModsProperty, EachThingShowsTheLastInstalledModThatChangesIt) {
  // KINDREL_STACK_CASES runs a longer campaign by hand.
  const uint32_t Cases = CaseCount(300);
  int failing = 0;
  std::string first;
  for (uint32_t seed = 1; seed <= Cases; ++seed) {
    Begin(seed);
    std::mt19937 rng(seed);
    const size_t length = 4 + seed % 12;
    bool same = true;
    for (size_t i = 0; same && i < length; ++i)
      same = Apply(Next(rng, false));
    if (same && RemoveAll(rng))
      continue;
    if (failing++ == 0)
      first = failure + Context();
  }
  std::printf("%d runs in %u cases; %d failed installs rolled back, %d not reached\n", runs, Cases,
              rolledBack, faultMissed);
  EXPECT_EQ(failing, 0) << failing << " of " << Cases << " cases went wrong; the first:\n" << first;
  // Cases that went wrong stopped early: only whole ones show the reach.
  if (failing == 0) {
    EXPECT_GT(rolledBack, 300) << "the failures reach the installs";
  }
}

// Hand-written sequences, and failing random ones cut down by hand.
const StackedModsFixture::Sequence Sequences[] = {
    {"two mods, the first removed first", 1, 2, true, "i0 i1 r0 r1"},
    {"two mods, the last removed first", 1, 2, true, "i0 i1 r1 r0"},
    {"three mods, the middle one removed first", 2, 3, true, "i0 i1 i2 r1 r2 r0"},
    {"three mods, the middle one removed first, then the first", 2, 3, true, "i0 i1 i2 r1 r0"},
    {"a lower mod reinstalled goes on top", 3, 3, true, "i0 i1 i2 i0 r0 r2 r1"},
    {"a lower mod reinstalled, the others removed first", 3, 3, true, "i0 i1 i2 i0 r1 r2 r0"},
    {"a failed install on top of two mods", 4, 3, true, "i0 i1 f2@9 r0 r1"},
    {"a failed reinstall of the lower of two mods", 4, 2, true, "i0 i1 f0@9 r1 r0"},
    {"a mod removed and installed again on top", 5, 2, true, "i0 i1 r0 i0 r1 r0"},
    // A reinstall whose removal of the earlier install fails once and is
    // tried again: what the first try did is not done twice, and what it
    // handed up is handed up again.
    {"a line inserted after a last line without an end, then another after it", 28, 4, false,
     "i2 r2 i0 i1 i3 i2 r0"},
    {"a reinstall whose removal of the earlier install cannot write the ledger once", 401, 4,
     false, "i2 i1 i2 i0 i2 r0 f2@42 r2"},
    // An entry removed from under a replaced one: the replace's undo must not
    // take the archive for unchanged and put its bytes back where rows moved.
    {"an entry removed under a replaced one", 152, 3, false, "i2 r2 i0 i0 r0 i1 i0 i0 i2 i0 r1 r0"},
    {"an entry removed under a replaced one, after a failed install", 146, 4, false,
     "i1 i2 i1 r1 i1 f3@19 r2 r1"},
    {"a retried removal under a reinstall: a line both inserted stays once", 82, 2, false,
     "i0 i1 i1 i1 i0 f1@64"},
    {"a retried removal under a reinstall: its settings lines go up", 151, 5, false,
     "i3 f0@17 f0@15 f2@40 f3@51 r3"},
    {"a retried removal under a reinstall whose write failed: its line goes", 197, 3, false,
     "i2 i2 i2 f2@42"},
};

TEST_F(StackedModsProperty, HandWrittenSequences) {
  for (const Sequence &sequence : Sequences) {
    SCOPED_TRACE(sequence.name);
    const int missedBefore = faultMissed;
    EXPECT_TRUE(Replay(sequence)) << failure << Context();
    EXPECT_EQ(faultMissed, missedBefore) << "a failure of the row came too late\n" << Context();
  }
}

} // namespace
} // namespace kindrel
