// The downloader against a server of the test's own on 127.0.0.1: whole and
// resumed downloads, complete files, failures and pausing, with the UI
// thread's event loop turned by the test.
#include "EventLoopWait.h"

#include "app/QtUiDispatch.h"
#include "app/TVxDownloader.h"
#include "app/TVxDownloaderThread.h"
#include "platform/posix/PosixFileSystem.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestHttpServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>

namespace kindrel {
namespace {

// Builds a body of the given size where byte i is (i*7 + i/251) & 0xFF. For i = 1000 that is (7000
// + 3) & 0xFF = 91. The i/251 term shifts the pattern every 251 bytes, so a part written at the
// wrong offset would not match the whole.
std::string Body(size_t size) {
  std::string body(size, '\0');
  for (size_t i = 0; i < size; ++i)
    body[i] = char((i * 7 + i / 251) & 0xFF);
  return body;
}

// Records every progress, finish and error event from the downloaders it listens to. Progress and
// finish events are checked to arrive on the UI thread. Errors are kept apart under a mutex
// because the worker reports them itself.
class DownloaderTest : public testing::Test {
protected:
  struct Finish {
    TVxDownloaderThread *sender;
    std::string wPath, wData;
  };
  struct Error {
    int code;
    std::string url, fileName;
    bool onUiThread;
  };

  // Every test listens to the fixture's downloader. The pause test and the several-workers test
  // also call Listen on downloaders of their own, which feed the same vectors.
  void SetUp() override { Listen(downloader); }

  void Listen(TVxDownloader &target) {
    // The target is captured by reference, so each report can be checked to come from the
    // downloader it was attached to.
    target.OnProgress = [this, &target](TVxDownloader *sender, int position) {
      EXPECT_EQ(sender, &target);
      EXPECT_TRUE(dispatch.OnUiThread());
      progress.push_back(position);
    };
    target.OnFinish = [this](TVxDownloaderThread *sender, const std::string &wPath,
                             const std::string &wData) {
      EXPECT_TRUE(dispatch.OnUiThread());
      finishes.push_back({sender, wPath, wData});
    };
    // Runs on the worker thread, so errors is only touched under errorsMutex. It records where it
    // ran, so tests can require that an error is reported off the UI thread.
    target.OnError = [this](TVxDownloader *, int code, const std::string &url,
                            const std::string &fileName) {
      std::lock_guard lock(errorsMutex);
      errors.push_back({code, url, fileName, dispatch.OnUiThread()});
    };
  }

  // Starts a download and waits for its finish.
  void Download(const std::string &url, bool resumed) {
    // Clears the records, so each call sees only its own download's events. A finish is expected
    // to echo the URL as wPath and the file name as wData.
    progress.clear();
    finishes.clear();
    errors.clear();
    downloader.URL = url;
    downloader.FileName = file;
    downloader.Resumed = resumed;
    downloader.DownloadFile();
    // DownloadFile starts the work and returns at once, and the downloader stays busy until the
    // finish has been delivered.
    EXPECT_TRUE(downloader.Busy());
    // The finish is posted to the UI thread, so it only arrives while WaitUntil turns the event
    // loop. A hang fails the test after 60 seconds.
    ASSERT_TRUE(WaitUntil([&] { return !finishes.empty(); }));
    EXPECT_FALSE(downloader.Busy());
    // Exactly one finish is expected, even when the download fails; the failure test relies on
    // this.
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_EQ(finishes[0].wPath, url);
    EXPECT_EQ(finishes[0].wData, file);
  }

  // Returns "(none)" when the file is missing, so a failed comparison prints something readable.
  std::string Downloaded() {
    return dir.Exists("toolbar.exe") ? dir.ReadFile("toolbar.exe") : "(none)";
  }

  TempDir dir;
  // Built from dir, so dir must stay declared above it.
  std::string file = dir.PathOf("toolbar.exe");
  TestHttpServer server;
  PosixFileSystem files;
  QtUiDispatch dispatch;
  std::vector<int> progress;
  std::vector<Finish> finishes;
  std::mutex errorsMutex;
  std::vector<Error> errors;
  // Last: it goes before what its workers use.
  TVxDownloader downloader{files, dispatch};
};

TEST_F(DownloaderTest, WithoutAContentLengthTheWholeFileComesWithTheGaugeAtZero) {
  // With 8192-byte buffers, 20000 bytes take at least three reads, and the final report makes at
  // least four.
  const std::string body = Body(20000);
  server.Serve("/toolbar/EN", {body, /*contentLength=*/false});
  Download(server.Url("/toolbar/EN"), false);
  EXPECT_EQ(Downloaded(), body);
  EXPECT_TRUE(errors.empty());
  // One report per buffer of at most 8192 bytes, and one at the end.
  EXPECT_GE(progress.size(), 4u);
  EXPECT_EQ(std::count(progress.begin(), progress.end(), 0), std::ptrdiff_t(progress.size()));
  ASSERT_EQ(server.Requests().size(), 1u);
  // A fresh download sends no Range header and identifies itself with the class's own user agent.
  EXPECT_EQ(server.Requests()[0].range, "");
  EXPECT_EQ(server.Requests()[0].userAgent, TVxDownloaderThread::UserAgent);
}

TEST_F(DownloaderTest, AFreshDownloadReplacesWhatWasThereAndEndsAtAHundred) {
  const std::string body = Body(30000);
  server.Serve("/toolbar/RU", {body});
  // The old file is 40000 bytes, longer than the 30000-byte body. The result equals the body only
  // if the old file is cut short, not merely overwritten from the start.
  dir.WriteFile("toolbar.exe", std::string(40000, 'x'));
  Download(server.Url("/toolbar/RU"), false);
  EXPECT_EQ(Downloaded(), body);
  ASSERT_FALSE(progress.empty());
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_LT(progress.front(), 100);
  EXPECT_EQ(progress.back(), 100);
}

// The 1000 bytes already on disk give "bytes=1000-", and 1000 of 5000 is 20%, hence the first
// report of at least 20. When ranges is false the server ignores the range and sends all 5000
// bytes, and the file must still come out equal to the body.
TEST_F(DownloaderTest, ResumingAsksForTheRestAndStartsAtTwentyPercent) {
  const std::string body = Body(5000);
  for (const bool ranges : {true, false}) {
    SCOPED_TRACE(ranges ? "the server sends the range" : "the server sends it all");
    server.Serve("/toolbar/EN", {body, true, ranges});
    dir.WriteFile("toolbar.exe", body.substr(0, 1000));
    const size_t before = server.Requests().size();
    Download(server.Url("/toolbar/EN"), true);
    EXPECT_EQ(Downloaded(), body);
    ASSERT_EQ(server.Requests().size(), before + 1);
    EXPECT_EQ(server.Requests().back().range, "bytes=1000-");
    ASSERT_FALSE(progress.empty());
    EXPECT_GE(progress.front(), 20);
    EXPECT_EQ(progress.back(), 100);
    EXPECT_TRUE(errors.empty());
  }
}

// A file that already holds the whole body gets no progress and no error. This holds whether the
// range starts past the end or the server answers with the whole body.
TEST_F(DownloaderTest, AFileAlreadyCompleteDownloadsNothing) {
  const std::string body = Body(5000);
  for (const bool ranges : {true, false}) {
    SCOPED_TRACE(ranges ? "the range is past the end" : "the server sends it all");
    server.Serve("/toolbar/EN", {body, true, ranges});
    dir.WriteFile("toolbar.exe", body);
    Download(server.Url("/toolbar/EN"), true);
    EXPECT_EQ(Downloaded(), body);
    EXPECT_TRUE(progress.empty());
    EXPECT_TRUE(errors.empty());
  }
}

TEST_F(DownloaderTest, AFailureIsReportedOnTheWorkerAndItsFinishFollows) {
  server.Serve("/toolbar/EN", {Body(3000)});
  // failures=1 makes the server fail the first request to /broken.
  server.Serve("/broken", {Body(3000), true, true, /*failures=*/1});
  const struct {
    const char *name;
    std::string url, fileName;
    int code;
  } cases[] = {
      {"a page the server does not have", server.Url("/missing"), file, 0},
      {"a server failure", server.Url("/broken"), file, 0},
      {"nobody listening", "http://127.0.0.1:1/toolbar/EN", file, 0},
      {"not a web address", "file:///etc/passwd", file, 0},
      {"a URL over 1023 characters", server.Url("/") + std::string(1024, 'a'), file, 87},
      {"a file that cannot be created", server.Url("/toolbar/EN"), dir.PathOf("no/toolbar.exe"), 3},
  };
  // Each case must produce exactly one error, off the UI thread, and still a single finish.
  // Network failures are expected to give code 0, the over-long URL 87, and the uncreatable file
  // 3.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // Download uses the fixture's file member, so each case's target path is swapped in here.
    file = c.fileName;
    const size_t requests = server.Requests().size();
    Download(c.url, false);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, c.code);
    EXPECT_EQ(errors[0].url, c.url);
    EXPECT_EQ(errors[0].fileName, c.fileName);
    EXPECT_FALSE(errors[0].onUiThread);
    EXPECT_TRUE(progress.empty());
    // The over-long URL is rejected before any request reaches the server.
    if (c.code == 87) {
      EXPECT_EQ(server.Requests().size(), requests) << "nothing was asked for";
    }
  }
  // A failed download must leave no file behind. The last case aims at a missing "no/" folder, so
  // this also checks the file was not created there.
  EXPECT_FALSE(dir.Exists("toolbar.exe")) << "a failed request creates no file";
}

TEST_F(DownloaderTest, PausingHoldsTheWorkerUntilTheDownloaderGoes) {
  // Small enough for the rest to wait in the socket's buffers.
  const std::string body = Body(40000);
  TestHttpServer::Resource slow{body};
  // The server stops after 16384 bytes and waits for Release. This guarantees a report arrives
  // while most of the body is still unsent.
  slow.holdAfter = 16384;
  server.Serve("/toolbar/EN", slow);
  // Held in a unique_ptr so it can be destroyed in the middle of the test while its worker is
  // paused.
  auto paused = std::make_unique<TVxDownloader>(files, dispatch);
  Listen(*paused);
  paused->URL = server.Url("/toolbar/EN");
  paused->FileName = file;
  paused->DownloadFile();
  ASSERT_TRUE(WaitUntil([&] { return !progress.empty(); }));

  const size_t reports = progress.size();
  paused->PauseDownload();
  // PauseDownload reports a 0 synchronously, before returning.
  EXPECT_EQ(progress.size(), reports + 1);
  EXPECT_EQ(progress.back(), 0) << "the gauge is set back while paused";
  EXPECT_TRUE(paused->Paused());
  EXPECT_TRUE(paused->Busy());
  server.Release();
  // Waiting until the server has sent every byte shows that the short file comes from the pause,
  // not from the server holding data back.
  ASSERT_TRUE(WaitUntil([&] { return server.BytesSent() == body.size(); }));

  paused.reset(); // stops the held worker and waits for it
  EXPECT_TRUE(finishes.empty()) << "no event after the downloader is gone";
  EXPECT_LT(Downloaded().size(), body.size());
}

// Counts the calls the workers queue for the window.
class CountingDispatch : public QtUiDispatch {
public:
  // Counts after forwarding. Workers call Post from their own threads, hence the atomic counter.
  void Post(std::function<void()> fn) override {
    QtUiDispatch::Post(std::move(fn));
    ++posted;
  }
  std::atomic<int> posted{0};
};

// The first part starts three downloads on one downloader before any has finished. Collecting the
// finishes' wData into a set proves three distinct files finished.
TEST_F(DownloaderTest, SeveralWorkersFinishWhileTheWindowTurnsOrGoAwayWhileTheyWaitForIt) {
  constexpr int Workers = 3;
  const std::string body = Body(50000);
  for (int i = 0; i < Workers; ++i)
    server.Serve("/part" + std::to_string(i), {body});
  auto name = [&](int i) { return "part" + std::to_string(i) + ".exe"; };

  // All at once, the window handing out their reports as they come.
  for (int i = 0; i < Workers; ++i) {
    downloader.URL = server.Url("/part" + std::to_string(i));
    downloader.FileName = dir.PathOf(name(i));
    downloader.DownloadFile();
  }
  ASSERT_TRUE(WaitUntil([&] { return finishes.size() == size_t(Workers); }));
  std::set<std::string> finished;
  for (const Finish &finish : finishes)
    finished.insert(finish.wData);
  EXPECT_EQ(finished.size(), size_t(Workers)) << "each worker finished once";
  for (int i = 0; i < Workers; ++i)
    EXPECT_EQ(dir.ReadFile(name(i)), body) << name(i);
  EXPECT_TRUE(errors.empty());
  EXPECT_FALSE(progress.empty());

  // The window does not turn: each worker waits on its first report when
  // the downloader goes; the reports queued for it are never shown.
  progress.clear();
  finishes.clear();
  // Inside this block nothing turns the event loop. Each worker's first report stays queued, and
  // the workers are still waiting for it when the downloader is destroyed at the closing brace.
  CountingDispatch idle;
  {
    TVxDownloader leaving(files, idle);
    Listen(leaving);
    for (int i = 0; i < Workers; ++i) {
      leaving.URL = server.Url("/part" + std::to_string(i));
      leaving.FileName = dir.PathOf("again-" + name(i));
      leaving.DownloadFile();
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Sleeps instead of turning the loop, so the posted calls stay undelivered.
    while (idle.posted < Workers && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(idle.posted, Workers);
  }
  // Delivering the queued calls only after the downloader is gone must not reach the handlers.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  EXPECT_TRUE(progress.empty()) << "no report after the downloader is gone";
  EXPECT_TRUE(finishes.empty());
}

// Counts UTF-16 code units. Each Cyrillic letter or € counts 1, the emoji counts 2 as a surrogate
// pair, so "a😀ж" is 1 + 2 + 1 = 4.
TEST(DownloaderThreadTest, LengthsAreCountedAsTheSystemCountsThem) {
  const struct {
    const char *text;
    size_t units;
  } urls[] = {{"", 0}, {"abc", 3}, {"жук", 3}, {"€", 1}, {"😀", 2}, {"a😀ж", 4}};
  for (const auto &c : urls)
    EXPECT_EQ(TVxDownloaderThread::Utf16Length(c.text), c.units) << c.text;

  // ParseLength accepts digits with surrounding spaces. Empty text, a sign, trailing letters,
  // null, 4294967295 and anything larger give UnknownLength, while 4294967294 is still read as a
  // number.
  constexpr uint32_t Unknown = TVxDownloaderThread::UnknownLength;
  const struct {
    const char *text;
    uint32_t length;
  } lengths[] = {{"5000", 5000},
                 {" 12 ", 12},
                 {"0", 0},
                 {"", Unknown},
                 {"abc", Unknown},
                 {"12a", Unknown},
                 {"-1", Unknown},
                 {"4294967294", 4294967294u},
                 {"4294967295", Unknown},
                 {"99999999999999999999", Unknown}};
  for (const auto &c : lengths)
    EXPECT_EQ(TVxDownloaderThread::ParseLength(c.text), c.length) << c.text;
  EXPECT_EQ(TVxDownloaderThread::ParseLength(nullptr), Unknown);
}

} // namespace
} // namespace kindrel
