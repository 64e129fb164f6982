#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kindrel {

// A small HTTP/1.1 server on 127.0.0.1 for the downloader's tests, on a
// port of its own. One request per connection, answered in turn on one
// thread. Paths not served get 404.
class TestHttpServer {
public:
  struct Resource {
    std::string body;
    // Without it the body ends when the connection closes.
    bool contentLength = true;
    // Answers a Range request with 206 (416 past the end); else ignores it.
    bool ranges = true;
    // The first this many requests get 500.
    int failures = 0;
    // After this many body bytes the answer waits for Release().
    size_t holdAfter = std::string::npos;
  };
  struct Request {
    std::string path;
    std::string range; // the Range header's value, if any
    std::string userAgent;
  };

  TestHttpServer();
  ~TestHttpServer();
  TestHttpServer(const TestHttpServer &) = delete;
  TestHttpServer &operator=(const TestHttpServer &) = delete;

  void Serve(const std::string &path, Resource resource);
  // "http://127.0.0.1:port" + path.
  std::string Url(const std::string &path) const;
  std::vector<Request> Requests() const;
  // Lets held answers go on.
  void Release();
  // How many body bytes went out in all.
  size_t BytesSent() const;

private:
  void Run();
  void Answer(int client);
  bool Send(int client, const std::string &bytes);

  int listener_ = -1;
  int wake_[2] = {-1, -1};
  int port_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable released_;
  bool release_ = false;
  bool stopping_ = false;
  std::map<std::string, Resource> resources_;
  std::vector<Request> requests_;
  size_t sent_ = 0;
  std::thread thread_;
};

} // namespace kindrel
