/*
 * Starts each download on its own jthread. The worker's progress and finish are relayed to the UI
 * thread with RunAndWait, and its errors are passed on directly. Finished workers are joined and
 * dropped by Reap at the next DownloadFile. The destructor asks every remaining worker to stop
 * before joining any, so they all wind down together.
 */
#include "TVxDownloader.h"

#include "CurlLibrary.h"
#include "TVxDownloaderThread.h"

#include "platform/UiDispatch.h"

namespace kindrel {

TVxDownloader::TVxDownloader(FileSystem &files, UiDispatch &dispatch)
    : files_(files), dispatch_(dispatch) {
  // Loaded here, before any worker: its initialisation must not race with
  // the first session.
  CurlLibrary::Get();
}

TVxDownloader::~TVxDownloader() {
  for (Worker &worker : workers_)
    worker.thread.request_stop();
  for (Worker &worker : workers_)
    worker.thread.join();
}

void TVxDownloader::Reap() {
  // ended is set only after the worker's last UI call has returned, so the join here never waits
  // on the UI thread that is running Reap.
  std::erase_if(workers_, [this](Worker &worker) {
    if (!*worker.ended)
      return false;
    worker.thread.join();
    if (last_ == worker.task.get())
      last_ = nullptr;
    return true;
  });
}

void TVxDownloader::DownloadFile() {
  Reap();
  Worker worker;
  worker.task = std::make_unique<TVxDownloaderThread>(files_, URL, FileName, Resumed);
  worker.ended = std::make_shared<std::atomic<bool>>(false);
  TVxDownloaderThread *task = worker.task.get();
  // URL and FileName are copied, so changing them before this worker finishes does not alter its
  // reports.
  const std::string url = URL;
  const std::string fileName = FileName;
  task->OnError = [this, url, fileName](int code) {
    if (OnError)
      OnError(this, code, url, fileName);
  };
  task->OnProgress = [this, task](int position) {
    dispatch_.RunAndWait(
        [this, position] {
          if (OnProgress)
            OnProgress(this, position);
        },
        task->StopToken());
  };
  worker.thread =
      std::jthread([this, task, url, fileName, ended = worker.ended](std::stop_token stop) {
        task->Execute(stop);
        dispatch_.RunAndWait(
            [this, task, url, fileName] {
              // busy_ changes only inside this call, which RunAndWait hands to the UI thread, so
              // the UI thread reads it without locking.
              busy_ = false;
              if (OnFinish)
                OnFinish(task, url, fileName);
            },
            stop);
        *ended = true;
      });
  last_ = task;
  workers_.push_back(std::move(worker));
  busy_ = true;
  paused_ = false;
}

void TVxDownloader::PauseDownload() {
  if (!busy_)
    return;
  if (!Resumed && OnProgress)
    OnProgress(this, 0);
  if (!paused_ && last_ != nullptr) {
    last_->Suspend();
    paused_ = true;
  }
}

} // namespace kindrel
