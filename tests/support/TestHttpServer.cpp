/*
 * Serves canned resources over HTTP on a loopback port that the kernel picks. One background
 * thread accepts, answers and closes connections one at a time. Tests register bodies with Serve
 * and read back what arrived with Requests and BytesSent; these share mutex_ with the server
 * thread. A resource can fail its first requests with 500, honour or ignore Range, leave out
 * Content-Length, or stop after holdAfter bytes until Release or destruction wakes it through
 * released_.
 */
#include "TestHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <strings.h>

namespace kindrel {

namespace {

// Scans the lines after the request line for a header whose name matches in full, ignoring case.
// For example, "range: bytes=10-" gives "bytes=10-" for the name Range; leading spaces are skipped
// and an absent header gives an empty string.
std::string HeaderValue(const std::string &head, const char *name) {
  size_t line = head.find("\r\n");
  while (line != std::string::npos && line + 2 < head.size()) {
    const size_t start = line + 2;
    const size_t end = head.find("\r\n", start);
    const std::string text = head.substr(start, end - start);
    const size_t colon = text.find(':');
    if (colon != std::string::npos && ::strncasecmp(text.c_str(), name, colon) == 0 &&
        std::strlen(name) == colon) {
      const size_t value = text.find_first_not_of(' ', colon + 1);
      return value == std::string::npos ? std::string() : text.substr(value);
    }
    line = end;
  }
  return {};
}

} // namespace

TestHttpServer::TestHttpServer() {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // The zeroed port asks the kernel for any free port; getsockname then reads the chosen port back
  // into address.
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
      ::listen(listener_, 16) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &length) != 0 ||
      ::pipe2(wake_, O_CLOEXEC) != 0)
    throw std::runtime_error("test HTTP server: cannot listen on 127.0.0.1");
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { Run(); });
}

TestHttpServer::~TestHttpServer() {
  {
    std::lock_guard lock(mutex_);
    // stopping_ is set under the lock before the notify, so an answer waiting on a held body sees
    // it and returns.
    stopping_ = true;
  }
  released_.notify_all();
  const char byte = 0;
  // One byte on the pipe makes Run return; join must come after this write, or the destructor
  // would wait on a poll that never ends.
  [[maybe_unused]] const ssize_t written = ::write(wake_[1], &byte, 1);
  thread_.join();
  ::close(listener_);
  ::close(wake_[0]);
  ::close(wake_[1]);
}

void TestHttpServer::Serve(const std::string &path, Resource resource) {
  std::lock_guard lock(mutex_);
  resources_[path] = std::move(resource);
}

std::string TestHttpServer::Url(const std::string &path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<TestHttpServer::Request> TestHttpServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

size_t TestHttpServer::BytesSent() const {
  std::lock_guard lock(mutex_);
  return sent_;
}

void TestHttpServer::Release() {
  {
    std::lock_guard lock(mutex_);
    release_ = true;
  }
  released_.notify_all();
}

void TestHttpServer::Run() {
  for (;;) {
    pollfd fds[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    // A failed poll, such as one interrupted by a signal, simply polls again.
    if (::poll(fds, 2, -1) < 0)
      continue;
    // The wake pipe is checked before accepting, so shutdown wins over a pending connection.
    if (fds[1].revents != 0)
      return;
    const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0)
      continue;
    // A client that stopped reading must not hold the server forever.
    const timeval limit{30, 0};
    ::setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    // Answer runs on this one thread, so a held answer delays every later connection until
    // Release.
    Answer(client);
    ::close(client);
  }
}

bool TestHttpServer::Send(int client, const std::string &bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::send(client, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    // Zero or an error ends the answer; this includes the send timeout set in Run. MSG_NOSIGNAL
    // turns a closed peer into an error instead of SIGPIPE.
    if (n <= 0)
      return false;
    done += size_t(n);
  }
  return true;
}

void TestHttpServer::Answer(int client) {
  std::string head;
  char buffer[4096];
  // Reads until the blank line that ends the headers; any request body is left unread.
  while (head.find("\r\n\r\n") == std::string::npos) {
    const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
    if (n <= 0)
      return;
    head.append(buffer, size_t(n));
  }
  const size_t space = head.find(' ');
  // The path is the text between the first two spaces of the request line, so "GET /a.run
  // HTTP/1.1" gives "/a.run".
  const std::string path = head.substr(space + 1, head.find(' ', space + 1) - space - 1);
  Request request{path, HeaderValue(head, "Range"), HeaderValue(head, "User-Agent")};

  Resource resource;
  bool found = false;
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
    // Every request is logged, 404s included. The copy in resource keeps the count from before the
    // decrement, so with failures 2 the first two requests get 500 and the third is served.
    if (auto it = resources_.find(path); it != resources_.end()) {
      found = true;
      resource = it->second;
      if (it->second.failures > 0)
        --it->second.failures;
    }
  }
  if (!found) {
    Send(client, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    return;
  }
  if (resource.failures > 0) {
    Send(client, "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n"
                 "Connection: close\r\n\r\n");
    return;
  }
  const size_t size = resource.body.size();
  std::string status = "200 OK";
  std::string extra;
  size_t first = 0;
  unsigned long long start = 0;
  // Only the open-ended "bytes=N-" form parses; any other form gets the whole body with 200. With
  // a 10-byte body, "bytes=4-" gives 206, "Content-Range: bytes 4-9/10" and six bytes.
  if (resource.ranges && std::sscanf(request.range.c_str(), "bytes=%llu-", &start) == 1) {
    if (start >= size) {
      Send(client, "HTTP/1.1 416 Range Not Satisfiable\r\nContent-Range: bytes */" +
                       std::to_string(size) + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
      return;
    }
    first = size_t(start);
    status = "206 Partial Content";
    extra = "Content-Range: bytes " + std::to_string(first) + "-" + std::to_string(size - 1) + "/" +
            std::to_string(size) + "\r\n";
  }
  const std::string body = resource.body.substr(first);
  std::string response = "HTTP/1.1 " + status + "\r\n" + extra + "Connection: close\r\n";
  // Without Content-Length, the close after the body is the client's only sign that the body has
  // ended.
  if (resource.contentLength)
    response += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  response += "\r\n";
  if (!Send(client, response))
    return;
  // holdAfter defaults to npos, so min gives the whole body and no wait happens.
  const size_t held = std::min(resource.holdAfter, body.size());
  if (!Send(client, body.substr(0, held)))
    return;
  {
    std::unique_lock lock(mutex_);
    sent_ += held;
    // release_ is never reset, so after one Release every later held answer goes on at once.
    if (held < body.size())
      released_.wait(lock, [this] { return release_ || stopping_; });
    if (stopping_)
      return;
  }
  if (held < body.size() && Send(client, body.substr(held))) {
    std::lock_guard lock(mutex_);
    sent_ += body.size() - held;
  }
}

} // namespace kindrel
