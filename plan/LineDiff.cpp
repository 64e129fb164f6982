#include "LineDiff.h"

#include <algorithm>
#include <cstdint>

namespace kindrel {

namespace {

constexpr size_t Context = 3;
// Past this many cells of the comparison table the changed middle is shown
// as removed whole and added whole: still a correct diff, only a longer one.
constexpr uint64_t MaxTable = 16'000'000;

enum class Op : char { Same = ' ', Removed = '-', Added = '+' };

struct Line {
  Op op;
  size_t before; // index in before (Same, Removed)
  size_t after;  // index in after (Same, Added)
};

// The edit script of the middle parts [b0, b1) and [a0, a1): a longest
// common subsequence, found backwards so the script reads forwards.
void Middle(const std::vector<std::string> &before, const std::vector<std::string> &after,
            size_t b0, size_t b1, size_t a0, size_t a1, std::vector<Line> &script) {
  const size_t n = b1 - b0;
  const size_t m = a1 - a0;
  if (uint64_t(n + 1) * (m + 1) > MaxTable) {
    for (size_t i = b0; i < b1; ++i)
      script.push_back({Op::Removed, i, a0});
    for (size_t j = a0; j < a1; ++j)
      script.push_back({Op::Added, b1, j});
    return;
  }
  // length[i][j]: the common lines of before[b0+i..] and after[a0+j..].
  std::vector<uint32_t> length((n + 1) * (m + 1), 0);
  const auto at = [&](size_t i, size_t j) -> uint32_t & { return length[i * (m + 1) + j]; };
  for (size_t i = n; i-- > 0;)
    for (size_t j = m; j-- > 0;)
      at(i, j) = before[b0 + i] == after[a0 + j] ? at(i + 1, j + 1) + 1
                                                 : std::max(at(i + 1, j), at(i, j + 1));
  size_t i = 0;
  size_t j = 0;
  while (i < n || j < m) {
    if (i < n && j < m && before[b0 + i] == after[a0 + j]) {
      script.push_back({Op::Same, b0 + i, a0 + j});
      ++i;
      ++j;
    } else if (i < n && (j == m || at(i + 1, j) >= at(i, j + 1))) {
      // Removed lines before added ones, as diff prints them.
      script.push_back({Op::Removed, b0 + i, a0 + j});
      ++i;
    } else {
      script.push_back({Op::Added, b0 + i, a0 + j});
      ++j;
    }
  }
}

std::string Range(size_t start, size_t count) {
  // As diff -u: an empty range names the line before it.
  const size_t first = count == 0 ? start : start + 1;
  return std::to_string(first) + (count == 1 ? "" : "," + std::to_string(count));
}

} // namespace

std::string LineDiff::Unified(const std::vector<std::string> &before,
                              const std::vector<std::string> &after, const std::string &path) {
  size_t prefix = 0;
  while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix])
    ++prefix;
  size_t suffix = 0;
  while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
         before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
    ++suffix;
  if (prefix == before.size() && prefix == after.size())
    return {};

  std::vector<Line> script;
  for (size_t i = 0; i < prefix; ++i)
    script.push_back({Op::Same, i, i});
  Middle(before, after, prefix, before.size() - suffix, prefix, after.size() - suffix, script);
  for (size_t k = suffix; k > 0; --k)
    script.push_back({Op::Same, before.size() - k, after.size() - k});

  std::string out = "--- a/" + path + "\n+++ b/" + path + "\n";
  size_t k = 0;
  while (k < script.size()) {
    // The next change, and the hunk around it: changes closer than twice
    // the context share one hunk.
    while (k < script.size() && script[k].op == Op::Same)
      ++k;
    if (k == script.size())
      break;
    const size_t start = k > Context ? k - Context : 0;
    size_t lastChange = k;
    for (size_t x = k; x < script.size() && x - lastChange <= 2 * Context; ++x)
      if (script[x].op != Op::Same)
        lastChange = x;
    const size_t end = std::min(script.size(), lastChange + 1 + Context);
    size_t removed = 0;
    size_t added = 0;
    for (size_t x = start; x < end; ++x) {
      removed += script[x].op != Op::Added;
      added += script[x].op != Op::Removed;
    }
    const Line &first = script[start];
    out += "@@ -" + Range(first.before, removed) + " +" + Range(first.after, added) + " @@\n";
    for (size_t x = start; x < end; ++x) {
      const Line &line = script[x];
      out += char(line.op);
      out += line.op == Op::Added ? after[line.after] : before[line.before];
      out += '\n';
    }
    k = end;
  }
  return out;
}

} // namespace kindrel
