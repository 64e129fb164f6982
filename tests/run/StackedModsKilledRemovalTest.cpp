#include "StackedModsFixture.h"

#include <cstdio>

namespace kindrel {
namespace {

// A removal whose process dies at a write or as an edited file takes its
// place is finished or undone by the next run in the folder, whichever that
// is: another installer, another uninstaller or the same one again. After
// that run the killed mod counts as removed when its uninstaller is gone,
// else as installed where it was, and the folder shows just that.
class StackedModsKilledRemoval : public StackedModsFixture {};

TEST_F(StackedModsKilledRemoval, TheNextRunSettlesAKilledRemoval) {
  // KINDREL_STACK_CASES runs a longer campaign by hand.
  const uint32_t Cases = CaseCount(200);
  int failing = 0;
  std::string first;
  for (uint32_t seed = 1; seed <= Cases; ++seed) {
    Begin(70000 + seed);
    std::mt19937 rng(seed);
    const size_t length = 6 + seed % 10;
    bool same = true;
    for (size_t i = 0; same && i < length; ++i)
      same = Apply(Next(rng, true));
    if (same && RemoveAll(rng))
      continue;
    if (failing++ == 0)
      first = failure + Context();
  }
  std::printf("%d runs in %u cases; %d removals killed, %d of them undone; %d ended before their "
              "death\n",
              runs, Cases, deaths, undoneKills, killMissed);
  EXPECT_EQ(failing, 0) << failing << " of " << Cases << " cases went wrong; the first:\n" << first;
  // Cases that went wrong stopped early: only whole ones show the reach.
  if (failing == 0) {
    EXPECT_GT(deaths, 150) << "the kills reach the removals";
  }
}

const StackedModsFixture::Sequence Killings[] = {
    {"a removal killed while putting archive bytes back puts them back again", 70002, 5, false,
     "i2 f0@29 i4 r2 i1 i0 i3 k0@6w r3"},
    {"the lower mod's removal killed, then run again", 6, 3, true, "i0 i1 k0@4w r0"},
    {"the lower mod's removal killed, then another mod installed", 6, 3, true, "i0 i1 k0@4w i2"},
    {"the lower mod's removal killed, then the upper one removed", 6, 3, true, "i0 i1 k0@4w r1"},
    {"the upper mod's removal killed as a text file is replaced", 6, 3, true, "i0 i1 k1@1p r0"},
    {"the upper mod's removal killed, then run again", 6, 3, true, "i0 i1 k1@6w r1"},
};

TEST_F(StackedModsKilledRemoval, HandWrittenKills) {
  for (const Sequence &killing : Killings) {
    SCOPED_TRACE(killing.name);
    const int deathsBefore = deaths;
    EXPECT_TRUE(Replay(killing)) << failure << Context();
    EXPECT_EQ(deaths, deathsBefore + 1) << "the removal was not killed\n" << Context();
  }
}

} // namespace
} // namespace kindrel
