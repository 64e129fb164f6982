#include "XvfbServer.h"

#include <filesystem>
#include <stdexcept>

#include <unistd.h>

namespace kindrel {

XvfbServer::XvfbServer() {
  // Tests run side by side: each takes the first display no one holds.
  for (int number = 90 + getpid() % 500, tries = 0; tries < 50; ++number, ++tries) {
    const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
    if (std::filesystem::exists(lock) || std::filesystem::exists(socket))
      continue;
    const std::string display = ":" + std::to_string(number);
    ChildProcess server = ChildProcess::Start(
        {"/usr/bin/Xvfb", display, "-screen", "0", "1280x800x24", "-nolisten", "tcp"});
    for (int waited = 0; waited < 10000; waited += 50) {
      if (server.WaitFor(0))
        break; // another server took the number first
      if (std::filesystem::exists(socket)) {
        server_ = server;
        display_ = display;
        return;
      }
      ::usleep(50 * 1000);
    }
    if (server.pid > 0) {
      server.Kill();
      server.Wait();
    }
  }
  throw std::runtime_error("no Xvfb display could be started");
}

XvfbServer::~XvfbServer() {
  server_.Kill();
  server_.Wait();
}

std::string XvfbServer::Xdotool(const std::vector<std::string> &args) const {
  std::vector<std::string> argv = {"/usr/bin/xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  return ChildProcess::Run(argv, {{"DISPLAY", display_}}).out;
}

std::string XvfbServer::WindowOf(int pid, int timeoutMilliseconds) const {
  for (int waited = 0; waited <= timeoutMilliseconds; waited += 100) {
    const std::string found = Xdotool({"search", "--onlyvisible", "--pid", std::to_string(pid)});
    if (!found.empty())
      return found.substr(0, found.find('\n'));
    ::usleep(100 * 1000);
  }
  return {};
}

void XvfbServer::Click(const std::string &window, int x, int y) const {
  Xdotool({"mousemove", "--window", window, std::to_string(x), std::to_string(y), "click", "1"});
}

void XvfbServer::Screenshot(const std::string &path) const {
  ChildProcess::Run({"/usr/bin/import", "-window", "root", path}, {{"DISPLAY", display_}});
}

} // namespace kindrel
