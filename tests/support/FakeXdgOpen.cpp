/*
 * Puts a shell script named xdg-open first on PATH and points KINDREL_OPEN_LOG at a log folder,
 * both only while the object lives. Each run writes its argument count and arguments, one a line,
 * to a file named after its process id. Calls polls that folder until enough finished files are
 * there, parses them and checks each count.
 */
#include "FakeXdgOpen.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>

namespace kindrel {

namespace {

// With PATH unset, falls back to /usr/bin:/bin so the script still finds mv.
std::string PathWith(const std::string &folder) {
  const char *path = std::getenv("PATH");
  return folder + ":" + (path != nullptr ? path : "/usr/bin:/bin");
}

// Runs inside the member initializers, so the script and log folder exist before PATH is changed.
const TempDir &Prepared(const TempDir &dir) {
  // The count, then one argument a line; renamed into place when complete.
  dir.WriteFile("fake-bin/xdg-open", "#!/bin/sh\n"
                                     "printf '%s\\n' \"$#\" \"$@\" > \"$KINDREL_OPEN_LOG/.$$\"\n"
                                     "mv \"$KINDREL_OPEN_LOG/.$$\" \"$KINDREL_OPEN_LOG/$$\"\n");
  ::chmod(dir.PathOf("fake-bin/xdg-open").c_str(), 0755);
  dir.MakeFolder("open-log");
  return dir;
}

} // namespace

FakeXdgOpen::FakeXdgOpen(const TempDir &dir)
    : dir_(Prepared(dir)), path_("PATH", PathWith(dir.PathOf("fake-bin"))),
      log_("KINDREL_OPEN_LOG", dir.PathOf("open-log")) {}

std::vector<std::vector<std::string>> FakeXdgOpen::Calls(size_t count) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  std::vector<std::vector<std::string>> calls;
  for (;;) {
    calls.clear();
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(dir_.PathOf("open-log"), error)) {
      // A run still writing keeps its file hidden.
      if (entry.path().filename().string().rfind(".", 0) == 0)
        continue;
      std::ifstream in(entry.path());
      const std::string text((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
      std::istringstream lines(text);
      std::string line;
      // The first line is the count; it is checked below against the arguments read, so an
      // argument holding a newline splits in two and fails the check.
      std::getline(lines, line);
      std::vector<std::string> arguments;
      while (std::getline(lines, line))
        arguments.push_back(line);
      EXPECT_EQ(std::to_string(arguments.size()), text.substr(0, text.find('\n')));
      calls.push_back(arguments);
    }
    // Every pass rereads all files; it stops once there are count or more, which may be more than
    // count, or after 30 seconds.
    if (calls.size() >= count || std::chrono::steady_clock::now() > deadline)
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_GE(calls.size(), count) << "xdg-open was not run often enough";
  // Directory order is unspecified, so sorting gives callers a stable order.
  std::sort(calls.begin(), calls.end());
  return calls;
}

} // namespace kindrel
