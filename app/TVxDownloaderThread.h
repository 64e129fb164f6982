#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>

namespace kindrel {

class File;
class FileSystem;

// One download of a URL into a file, run on a thread of its own by
// TVxDownloader. Its callbacks run on that thread; the downloader relays
// them. Over libcurl: a range request continues a partial file, a server
// that ignores it has the part already there skipped, and a status of 400 or
// more is a URL that cannot be opened (an error page is no download).
class TVxDownloaderThread {
public:
  static constexpr size_t BufferSize = 8192;
  static constexpr uint32_t UnknownLength = 0xFFFFFFFF;
  // The longest URL taken, in UTF-16 code units; a longer one fails with 87.
  static constexpr size_t MaxUrlLength = 1023;
  static constexpr const char *UserAgent =
      "Mozilla/4.0 (compatible; MSIE 6.0b; Windows NT 5.0; .NET CLR 1.0.2914)";

  TVxDownloaderThread(FileSystem &files, std::string url, std::string fileName, bool resumed);
  ~TVxDownloaderThread();
  TVxDownloaderThread(const TVxDownloaderThread &) = delete;
  TVxDownloaderThread &operator=(const TVxDownloaderThread &) = delete;

  // A failure: 0 for a URL that cannot be opened, else a system error code.
  std::function<void(int errorCode)> OnError;
  // Percent done; returns once it has been shown.
  std::function<void(int position)> OnProgress;

  // The download, on the calling thread; returns when the worker ends. A
  // stop request ends it at the next buffer or wait.
  void Execute(std::stop_token stop);
  // Holds the worker at its next buffer until it is stopped.
  void Suspend() { suspended_ = true; }
  std::stop_token StopToken() const { return stop_; }

  // The URL's length as the system counts it (UTF-16 code units).
  static size_t Utf16Length(const std::string &utf8);
  // The value of a Content-Length header: unknown unless it is a decimal
  // number below UnknownLength.
  static uint32_t ParseLength(const char *text);

private:
  static size_t WriteCallback(char *data, size_t size, size_t count, void *self);
  static int ProgressCallback(void *self, int64_t, int64_t, int64_t, int64_t);

  // At the first byte of the body (or the end of an empty one): the length,
  // the file, whether anything is missing. False ends the transfer.
  bool BodyStart();
  size_t Received(const char *data, size_t n);
  void Report();
  // Blocks while suspended; false once stopped.
  bool Runnable();

  FileSystem &files_;
  const std::string url_;
  const std::string fileName_;
  const bool resumed_;
  std::stop_token stop_;
  std::atomic<bool> suspended_{false};

  void *session_ = nullptr;
  std::unique_ptr<File> file_;
  // The size the file had when the range was asked for.
  int64_t rangeStart_ = 0;
  bool opened_ = false;
  // The transfer was ended by us: a file error, or nothing was missing.
  bool ended_ = false;
  uint64_t skip_ = 0;
  uint64_t readSoFar_ = 0;
  uint32_t contentLength_ = UnknownLength;
  uint64_t existing_ = 0;
  int percent_ = 0;
};

} // namespace kindrel
