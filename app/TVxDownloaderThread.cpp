#include "TVxDownloaderThread.h"

#include "CurlLibrary.h"

#include "platform/FileSystem.h"
#include "platform/SystemError.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <mutex>

namespace kindrel {

namespace {

constexpr long PartialContent = 206;
constexpr long RangeNotSatisfiable = 416;

CURL *Session(void *session) {
  return static_cast<CURL *>(session);
}

// Only once Execute has found the library loaded.
const CurlLibrary &Curl() {
  return *CurlLibrary::Get();
}

std::string Header(void *session, const char *name) {
  curl_header *header = nullptr;
  if (Curl().easy_header(Session(session), name, 0, CURLH_HEADER, -1, &header) != CURLHE_OK)
    return {};
  return header->value;
}

// "bytes first-last/total": first and total; total stays unknown for "*".
bool ParseContentRange(const std::string &value, uint64_t &first, uint32_t &total) {
  unsigned long long start = 0, last = 0;
  int used = 0;
  if (std::sscanf(value.c_str(), "bytes %llu-%llu/%n", &start, &last, &used) < 2 || used == 0)
    return false;
  first = start;
  total = TVxDownloaderThread::ParseLength(value.c_str() + used);
  return true;
}

} // namespace

TVxDownloaderThread::TVxDownloaderThread(FileSystem &files, std::string url, std::string fileName,
                                         bool resumed)
    : files_(files), url_(std::move(url)), fileName_(std::move(fileName)), resumed_(resumed) {}

TVxDownloaderThread::~TVxDownloaderThread() = default;

size_t TVxDownloaderThread::Utf16Length(const std::string &utf8) {
  size_t units = 0;
  for (const unsigned char c : utf8) {
    if ((c & 0xC0) != 0x80)
      ++units; // a lead byte or ASCII starts a character
    if (c >= 0xF0)
      ++units; // beyond the basic plane: a surrogate pair
  }
  return units;
}

uint32_t TVxDownloaderThread::ParseLength(const char *text) {
  if (text == nullptr)
    return UnknownLength;
  while (*text == ' ' || *text == '\t')
    ++text;
  uint64_t value = 0;
  const char *digit = text;
  for (; *digit >= '0' && *digit <= '9'; ++digit) {
    value = value * 10 + uint64_t(*digit - '0');
    if (value >= UnknownLength)
      return UnknownLength;
  }
  while (*digit == ' ' || *digit == '\t')
    ++digit;
  return digit == text || *digit != '\0' ? UnknownLength : uint32_t(value);
}

bool TVxDownloaderThread::Runnable() {
  if (suspended_ && !stop_.stop_requested()) {
    // Nothing resumes a suspended worker: it waits to be stopped.
    std::mutex mutex;
    std::condition_variable_any never;
    std::unique_lock lock(mutex);
    never.wait(lock, stop_, [] { return false; });
  }
  return !stop_.stop_requested();
}

void TVxDownloaderThread::Execute(std::stop_token stop) {
  stop_ = stop;
  const CurlLibrary *library = CurlLibrary::Get();
  if (!library) {
    // Without libcurl no download can start: reported as a failed one.
    if (OnError)
      OnError(0);
    return;
  }
  std::unique_ptr<CURL, decltype(&::curl_easy_cleanup)> session(library->easy_init(),
                                                                library->easy_cleanup);
  if (!session)
    return;
  session_ = session.get();
  if (Utf16Length(url_) > MaxUrlLength) {
    if (OnError)
      OnError(int(SystemError::InvalidParameter));
    return;
  }
  if (resumed_) {
    // The file is opened for writing only once the server has answered.
    if (auto file = files_.OpenRead(fileName_, ShareMode::ReadWrite))
      rangeStart_ = std::max<int64_t>(file->Size(), 0);
  }
  CURL *curl = session.get();
  library->easy_setopt(curl, CURLOPT_URL, url_.c_str());
  library->easy_setopt(curl, CURLOPT_USERAGENT, UserAgent);
  // Only web addresses: a file:// address would copy a local file.
  library->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  library->easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  library->easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  library->easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  library->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  library->easy_setopt(curl, CURLOPT_BUFFERSIZE, long(BufferSize));
  library->easy_setopt(curl, CURLOPT_WRITEFUNCTION, &TVxDownloaderThread::WriteCallback);
  library->easy_setopt(curl, CURLOPT_WRITEDATA, this);
  library->easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  library->easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &TVxDownloaderThread::ProgressCallback);
  library->easy_setopt(curl, CURLOPT_XFERINFODATA, this);
  const std::string range = std::to_string(rangeStart_) + "-";
  if (rangeStart_ > 0)
    library->easy_setopt(curl, CURLOPT_RANGE, range.c_str());

  const CURLcode result = library->easy_perform(curl);
  if (stop_.stop_requested() || ended_)
    return;
  if (!opened_) {
    long status = 0;
    library->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    if (result == CURLE_OK) {
      // An empty body: no byte came to start it.
      opened_ = true;
      if (!BodyStart())
        return;
    } else if (status == RangeNotSatisfiable && rangeStart_ > 0) {
      return; // the part asked for begins at or after the end: complete
    } else {
      if (OnError)
        OnError(0);
      return;
    }
  }
  // A read that failed ends the loop as the end of the data does; the pass
  // that finds the end still reports.
  if (Runnable())
    Report();
}

bool TVxDownloaderThread::BodyStart() {
  long status = 0;
  Curl().easy_getinfo(Session(session_), CURLINFO_RESPONSE_CODE, &status);
  uint64_t first = 0;
  if (status == PartialContent) {
    uint32_t total = UnknownLength;
    if (!ParseContentRange(Header(session_, "Content-Range"), first, total)) {
      first = uint64_t(rangeStart_);
      const uint32_t rest = ParseLength(Header(session_, "Content-Length").c_str());
      if (rest != UnknownLength && rangeStart_ + uint64_t(rest) < UnknownLength)
        total = uint32_t(rangeStart_ + rest);
    }
    contentLength_ = total;
  } else {
    contentLength_ = ParseLength(Header(session_, "Content-Length").c_str());
    // The whole file came: the part already there is passed over.
    skip_ = uint64_t(rangeStart_);
  }
  file_ = resumed_ ? files_.OpenReadWrite(fileName_, ShareMode::ReadWrite) : nullptr;
  if (!file_)
    file_ = files_.Create(fileName_, ShareMode::ReadWrite);
  if (!file_) {
    ended_ = true;
    if (OnError)
      OnError(int(LastSystemError()));
    return false;
  }
  existing_ = uint64_t(std::max<int64_t>(file_->Size(), 0));
  if (existing_ >= contentLength_) {
    ended_ = true; // nothing is missing
    return false;
  }
  // The file changed since the range was asked for: what comes would not
  // fit it. Ends as a failed read does.
  if (status == PartialContent && first != existing_)
    return false;
  if (status != PartialContent)
    skip_ = existing_;
  return true;
}

size_t TVxDownloaderThread::WriteCallback(char *data, size_t size, size_t count, void *self) {
  return static_cast<TVxDownloaderThread *>(self)->Received(data, size * count);
}

int TVxDownloaderThread::ProgressCallback(void *self, int64_t, int64_t, int64_t, int64_t) {
  return static_cast<TVxDownloaderThread *>(self)->Runnable() ? 0 : 1;
}

size_t TVxDownloaderThread::Received(const char *data, size_t n) {
  if (!opened_) {
    opened_ = true;
    if (!BodyStart())
      return 0;
  }
  const size_t skipped = size_t(std::min<uint64_t>(skip_, n));
  skip_ -= skipped;
  if (skipped == n)
    return n;
  const size_t length = n - skipped;
  if (!Runnable())
    return 0;
  if (file_->WriteAt(int64_t(existing_ + readSoFar_), data + skipped, length) != length)
    return 0; // ends the loop as a failed read does
  readSoFar_ += length;
  if (!Runnable())
    return 0;
  Report();
  return n;
}

void TVxDownloaderThread::Report() {
  const uint64_t done = readSoFar_ + existing_;
  percent_ = int(double(done) * 100.0 / double(contentLength_));
  if (OnProgress)
    OnProgress(percent_);
}

} // namespace kindrel
