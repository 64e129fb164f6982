#include "RemovalProgress.h"

#include <xxhash.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

namespace kindrel {

namespace {

// A file that cannot be read has a digest of its own, so that a record
// that created it is still seen to have run.
constexpr uint64_t Unreadable = 0;

} // namespace

RemovalProgress::RemovalProgress(FileSystem &files, std::string path)
    : files_(files), path_(std::move(path)) {
  auto file = files_.OpenRead(path_, ShareMode::Read);
  if (!file)
    return;
  std::string text(size_t(std::max<int64_t>(file->Size(), 0)), '\0');
  text.resize(file->Read(text.data(), text.size()));
  // The next note starts a line of its own after one cut short.
  torn_ = !text.empty() && text.back() != '\n';
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line.back() != ';')
      continue;
    long long at = 0;
    char digest[17] = {};
    int used = 0;
    const auto whole = [&] { return size_t(used) == line.size(); };
    if (std::sscanf(line.c_str(), "begin %lld %16[0-9a-f];%n", &at, digest, &used) == 2 &&
        whole() && std::strlen(digest) == 16)
      begun_[at] = std::strtoull(digest, nullptr, 16);
    else if (std::sscanf(line.c_str(), "done %lld;%n", &at, &used) == 1 && whole())
      done_.insert(at);
    else if (std::sscanf(line.c_str(), "bytes %lld;%n", &at, &used) == 1 && whole())
      bytes_.insert(at);
    else if (std::sscanf(line.c_str(), "again %lld;%n", &at, &used) == 1 && whole())
      begun_.erase(at);
  }
}

std::optional<uint64_t> RemovalProgress::DigestOf(FileSystem &files, const std::string &path) {
  auto file = files.OpenRead(path, ShareMode::ReadWrite);
  if (!file)
    return std::nullopt;
  XXH3_state_t *state = XXH3_createState();
  XXH3_64bits_reset(state);
  std::vector<char> buffer(1 << 16);
  while (const size_t n = file->Read(buffer.data(), buffer.size()))
    XXH3_64bits_update(state, buffer.data(), n);
  const uint64_t digest = XXH3_64bits_digest(state);
  XXH3_freeState(state);
  return digest;
}

uint64_t RemovalProgress::Digest(const std::string &path) const {
  return DigestOf(files_, path).value_or(Unreadable);
}

bool RemovalProgress::Done(int64_t at, const std::string &file) {
  if (done_.contains(at))
    return true;
  const auto begun = begun_.find(at);
  if (begun == begun_.end())
    return false;
  // A crash cut the record short: settled now, before other runs change
  // the file.
  running_ = at;
  runningFile_ = file;
  End();
  return done_.contains(at);
}

bool RemovalProgress::Begin(int64_t at, const std::string &file) {
  if (!End())
    return false;
  const uint64_t digest = Digest(file);
  char line[64];
  std::snprintf(line, sizeof line, "begin %" PRId64 " %016" PRIx64 ";\n", at, digest);
  if (!Append(line))
    return false;
  begun_[at] = digest;
  running_ = at;
  runningFile_ = file;
  return true;
}

bool RemovalProgress::BeginArchive(int64_t at) {
  // Nothing to note yet: until it puts bytes back, the record may run again.
  if (!End())
    return false;
  running_ = at;
  runningFile_.clear();
  return true;
}

bool RemovalProgress::NoteBytesBack() {
  if (!running_ || bytes_.contains(*running_))
    return true;
  if (!Append("bytes " + std::to_string(*running_) + ";\n"))
    return false;
  bytes_.insert(*running_);
  return true;
}

bool RemovalProgress::PuttingBytesBack(int64_t at) const {
  return bytes_.contains(at) && !done_.contains(at);
}

bool RemovalProgress::End(bool failed) {
  if (!running_)
    return true;
  const int64_t at = *running_;
  // Unchanged, a file's record did not run (it failed, or found nothing to
  // do): other runs may change the file before it runs again, and the
  // digest noted must then not say that it ran.
  const bool ran = runningFile_.empty() ? !failed : Digest(runningFile_) != begun_[at];
  if (!Append((ran ? "done " : "again ") + std::to_string(at) + ";\n"))
    return false;
  if (ran)
    done_.insert(at);
  begun_.erase(at);
  running_.reset();
  return true;
}

void RemovalProgress::Drop() {
  files_.DeleteFile(path_);
  begun_.clear();
  done_.clear();
  bytes_.clear();
  running_.reset();
}

bool RemovalProgress::Append(const std::string &note) {
  const std::string line = torn_ ? "\n" + note : note;
  auto file = files_.FileExists(path_) ? files_.OpenReadWrite(path_, ShareMode::None)
                                       : files_.Create(path_, ShareMode::None);
  if (!file || file->Seek(0, SeekOrigin::End) < 0 ||
      file->Write(line.data(), line.size()) != line.size() || !file->Sync()) {
    // Part of the line may be there.
    torn_ = true;
    return false;
  }
  torn_ = false;
  return true;
}

} // namespace kindrel
