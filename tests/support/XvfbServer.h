#pragma once

#include "ChildProcess.h"

#include <string>
#include <vector>

namespace kindrel {

// A virtual X display of the test's own, so that the real program opens its
// real window, and xdotool to use it as a player would.
class XvfbServer {
public:
  // Starts Xvfb on a free display; throws std::runtime_error when none
  // starts.
  XvfbServer();
  ~XvfbServer();
  XvfbServer(const XvfbServer &) = delete;
  XvfbServer &operator=(const XvfbServer &) = delete;

  // ":N", for DISPLAY.
  const std::string &Display() const { return display_; }

  // The first window shown by process pid, waiting for it up to timeout;
  // empty when none showed.
  std::string WindowOf(int pid, int timeoutMilliseconds = 60000) const;
  // A left click at x, y of the window.
  void Click(const std::string &window, int x, int y) const;
  // Runs xdotool with these arguments on this display; its output.
  std::string Xdotool(const std::vector<std::string> &args) const;
  // A screenshot of the whole display as PNG (ImageMagick's import).
  void Screenshot(const std::string &path) const;

private:
  ChildProcess server_;
  std::string display_;
};

} // namespace kindrel
