#include "XvfbServer.h"

#include <csignal>
#include <stdexcept>

#include <unistd.h>

namespace kindrel {

XvfbServer::XvfbServer() {
  // Xvfb picks a free display itself and names it on -displayfd only once
  // it takes connections: guessing a number and waiting for its socket
  // raced with other servers and with the server's own start.
  server_ = ChildProcess::Start({"/usr/bin/Xvfb", "-displayfd", "1", "-screen", "0",
                                 "1280x800x24", "-nolisten", "tcp"});
  // Its output goes to a file: read it from the start until the line is whole.
  std::string number;
  for (int waited = 0; waited < 30000 && number.find('\n') == std::string::npos; waited += 50) {
    ::usleep(50 * 1000);
    char buffer[16] = {};
    const ssize_t got = ::pread(server_.outFd, buffer, sizeof buffer, 0);
    number.assign(buffer, got > 0 ? static_cast<size_t>(got) : 0);
  }
  if (number.find('\n') == std::string::npos) {
    server_.Kill();
    server_.Wait();
    throw std::runtime_error("no Xvfb display could be started: " + server_.err);
  }
  display_ = ":" + number.substr(0, number.find('\n'));
}

XvfbServer::~XvfbServer() {
  // SIGTERM lets the server take its lock and socket with it.
  ::kill(server_.pid, SIGTERM);
  if (!server_.WaitFor(5000)) {
    server_.Kill();
    server_.Wait();
  }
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
