/*
 * Finds the first line that SameAsciiLetters matches to "[language]", then counts `number` lines
 * down from it. The text after that line's first '=' (or the whole line) is returned with
 * ExpandLineFeeds applied.
 */
#include "TVxLangSource.h"

#include "PhraseText.h"

namespace kindrel {

std::string TVxLangSource::rLangPhrase(int number, const std::string &language) const {
  const std::string header = "[" + language + "]";
  size_t headerIndex = 0;
  while (headerIndex < langList_.size() && !SameAsciiLetters(langList_[headerIndex], header))
    ++headerIndex;
  if (headerIndex == langList_.size() || number < 0)
    return {};
  // Number 0 is the header line itself. With the header at index 3, number 2 reads index 5, even
  // past a later header.
  const size_t lineIndex = headerIndex + size_t(number);
  if (lineIndex >= langList_.size())
    return {};

  const std::string &line = langList_[lineIndex];
  const size_t equals = line.find('=');
  return ExpandLineFeeds(equals == std::string::npos ? std::string_view(line)
                                                     : std::string_view(line).substr(equals + 1));
}

} // namespace kindrel
