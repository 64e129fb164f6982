// Programs started from several threads at once, each reaped by a thread of
// its own.
#include "platform/posix/Spawn.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

namespace kindrel {
namespace {

TEST(Spawn, ProgramsStartedFromSeveralThreadsAllRunAndTellTheirExitStatus) {
  TempDir dir;
  constexpr int Threads = 4;
  constexpr int PerThread = 5;
  std::vector<int> status(Threads * PerThread, -2);
  std::vector<int> started(Threads * PerThread, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < Threads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < PerThread; ++i) {
        const int k = t * PerThread + i;
        // The exit status names the program that ran.
        status[size_t(k)] = RunProgram({"sh", "-c", "exit " + std::to_string(k)});
        const std::string mark = dir.PathOf("mark" + std::to_string(k));
        started[size_t(k)] = SpawnDetached({"sh", "-c", "echo > \"$0\"", mark});
      }
    });
  }
  for (std::thread &thread : threads)
    thread.join();
  for (int k = 0; k < Threads * PerThread; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(status[size_t(k)], k);
    EXPECT_TRUE(started[size_t(k)]);
  }
  // Each detached program ran to its end.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  auto allMarked = [&] {
    for (int k = 0; k < Threads * PerThread; ++k)
      if (!std::filesystem::exists(dir.PathOf("mark" + std::to_string(k))))
        return false;
    return true;
  };
  while (!allMarked() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(allMarked());
  EXPECT_FALSE(SpawnDetached({dir.PathOf("no such program")}));
}

} // namespace
} // namespace kindrel
