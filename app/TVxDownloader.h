#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace kindrel {

class FileSystem;
class TVxDownloaderThread;
class UiDispatch;

// Downloads one URL into one file on a worker thread and reports through
// events: OnProgress and OnFinish on the UI thread (the worker waits until
// a progress report has been shown), OnError on the worker itself. Every
// OnError is followed by an OnFinish of the same worker.
//
// The downloader owns its workers: destroying it stops them and waits for
// them, so none outlives it, and no event fires after.
class TVxDownloader {
public:
  TVxDownloader(FileSystem &files, UiDispatch &dispatch);
  ~TVxDownloader();
  TVxDownloader(const TVxDownloader &) = delete;
  TVxDownloader &operator=(const TVxDownloader &) = delete;

  // Taken by the next DownloadFile.
  std::string URL;
  std::string FileName;
  bool Resumed = false;

  std::function<void(TVxDownloader *Sender, int Position)> OnProgress;
  // wPath is the URL, wData the file name.
  std::function<void(TVxDownloaderThread *Sender, const std::string &wPath,
                     const std::string &wData)>
      OnFinish;
  std::function<void(TVxDownloader *Sender, int ErrorCode, const std::string &URL,
                     const std::string &FileName)>
      OnError;

  // Starts a new worker; one already running goes on. UI thread.
  void DownloadFile();
  // Holds the last worker started (position 0 is shown first unless
  // Resumed). Nothing resumes it: it waits until the downloader goes.
  void PauseDownload();

  bool Busy() const { return busy_; }
  bool Paused() const { return paused_; }

private:
  struct Worker {
    std::unique_ptr<TVxDownloaderThread> task;
    std::shared_ptr<std::atomic<bool>> ended;
    std::jthread thread;
  };

  void Reap();

  FileSystem &files_;
  UiDispatch &dispatch_;
  std::vector<Worker> workers_;
  TVxDownloaderThread *last_ = nullptr;
  bool busy_ = false;
  bool paused_ = false;
};

} // namespace kindrel
