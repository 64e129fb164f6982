/*
 * Checks an uninstaller's step records against the seals and the whole-file digest written with
 * it, and lists the parts that do not match. Check first decides whether the file is sealed at
 * all: it needs a digest with a position and a nonzero value, or at least one seal among the
 * scanned records. A finished file whose whole-file digest still matches passes at once. Otherwise
 * each seal's stored value is compared with a digest of its chunk, and a mismatch names that
 * chunk's records.
 */
#include "UndoSeals.h"

#include "RecordLayout.h"
#include "UndoRecordIds.h"

#include <algorithm>

namespace kindrel {

namespace {

constexpr size_t NamedAtMost = 5;

std::string Named(const PackageReader::FoundRecord &record) {
  return record.id + " at offset " + std::to_string(record.at);
}

} // namespace

std::string UndoSeals::SealId() {
  return "N" + std::to_string(UndoRecordIds::Seal);
}

std::string UndoSeals::Verdict::Text() const {
  std::string text = "what does not match what the install wrote: ";
  // With seven damaged parts, the first five are named and " and 2 more" follows.
  for (size_t i = 0; i < damaged.size() && i < NamedAtMost; ++i)
    text += (i == 0 ? "" : ", ") + damaged[i];
  if (damaged.size() > NamedAtMost)
    text += " and " + std::to_string(damaged.size() - NamedAtMost) + " more";
  return text;
}

UndoSeals::Verdict UndoSeals::Check(File &file, int64_t stepsAt,
                                    const std::vector<PackageReader::FoundRecord> &records,
                                    bool scanWhole, int64_t digestAt,
                                    const InstallerDigest::Value &digest) {
  Verdict verdict;
  // An all-zero digest marks a run that never ended, so only the seals are checked.
  const bool finished =
      digestAt >= 0 && std::any_of(digest.begin(), digest.end(), [](uint8_t b) { return b != 0; });
  const std::string seal = SealId();
  verdict.sealed = finished || std::any_of(records.begin(), records.end(),
                                           [&](const auto &record) { return record.id == seal; });
  if (!verdict.sealed)
    return verdict;
  if (finished) {
    InstallerDigest::Value value;
    // A failed read or a mismatch falls through to find which records are damaged.
    if (InstallerDigest::OfHandle(file, digestAt, value) && value == digest)
      return verdict;
  }

  // Which records the damage lies in.
  int64_t chunkAt = stepsAt;
  size_t chunkFirst = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    if (records[i].id != seal)
      continue;
    const int64_t valueAt = records[i].at + int64_t(RecordLayout::RecordHeaderSize);
    InstallerDigest::Value stored;
    InstallerDigest::Value value;
    // A short read of the stored value or a digest that cannot be computed also counts as a
    // mismatch.
    const bool holds =
        file.ReadAt(valueAt, stored.data(), stored.size()) == stored.size() &&
        InstallerDigest::OfRange(file, chunkAt, records[i].at, value) && value == stored;
    if (!holds) {
      for (size_t j = chunkFirst; j < i; ++j)
        verdict.damaged.push_back(Named(records[j]));
      // A seal right after the previous one has no records of its own, so the seal itself is
      // named.
      if (chunkFirst == i)
        verdict.damaged.push_back(Named(records[i]));
    }
    // The next chunk starts just past this seal's stored value.
    chunkAt = valueAt + int64_t(InstallerDigest::Size);
    chunkFirst = i + 1;
  }
  // The scan stopped short, so the tail after the last found record, or after stepsAt when none
  // was found, is reported.
  if (!scanWhole)
    verdict.damaged.push_back("the records after offset " +
                              std::to_string(records.empty() ? stepsAt : records.back().at) +
                              ", which cannot be read");
  // The whole-file digest failed while every seal held.
  if (finished && verdict.damaged.empty()) {
    // The finished file changed where no seal reaches: its program, its
    // info records, its last records or its end.
    if (chunkFirst < records.size())
      for (size_t j = chunkFirst; j < records.size(); ++j)
        verdict.damaged.push_back(Named(records[j]));
    else
      verdict.damaged.push_back("the part before its undo records or its end");
  }
  return verdict;
}

} // namespace kindrel
