/*
 * Two small text helpers for phrase tables and language matching.
 */
#include "PhraseText.h"

namespace kindrel {

std::string ExpandLineFeeds(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Only a backslash directly followed by 'n' becomes a line feed; a trailing lone backslash and
    // any other escape stay as they are.
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      result += '\n';
      ++i;
    } else {
      result += text[i];
    }
  }
  return result;
}

bool SameAsciiLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  // Only 'A' to 'Z' are folded, so bytes outside ASCII must match exactly.
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  for (size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i]))
      return false;
  }
  return true;
}

} // namespace kindrel
