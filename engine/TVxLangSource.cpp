#include "TVxLangSource.h"

namespace kindrel {

namespace {

bool EqualsIgnoringAsciiCase(const std::string &a, const std::string &b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i]))
      return false;
  }
  return true;
}

} // namespace

std::string TVxLangSource::rLangPhrase(int number, const std::string &language) const {
  const std::string header = "[" + language + "]";
  size_t headerIndex = 0;
  while (headerIndex < langList_.size() && !EqualsIgnoringAsciiCase(langList_[headerIndex], header))
    ++headerIndex;
  if (headerIndex == langList_.size() || number < 0)
    return {};
  const size_t lineIndex = headerIndex + size_t(number);
  if (lineIndex >= langList_.size())
    return {};

  const std::string &line = langList_[lineIndex];
  const size_t equals = line.find('=');
  const std::string text = equals == std::string::npos ? line : line.substr(equals + 1);

  std::string result;
  result.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      result += '\n';
      ++i;
    } else {
      result += text[i];
    }
  }
  return result;
}

} // namespace kindrel
