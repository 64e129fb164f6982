#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace kindrel {

class TVxLangSource;

// The named numbers of a phrase table: an enum whose values are the
// table's numbers.
template <typename T>
concept PhraseNumber = std::is_enum_v<T>;

// A notify event: the sender is the component that fires it.
using TNotifyEvent = std::function<void(TVxLangSource *sender)>;

// A component carrying its own multilingual phrase table. Blocks open with a
// "[XX]" line; phrase n of a language is the n-th line below its header.
class TVxLangSource {
public:
  virtual ~TVxLangSource() = default;

  const std::vector<std::string> &LangList() const { return langList_; }
  void LangList(std::vector<std::string> lines) { langList_ = std::move(lines); }

  // Phrase `number` of `language` (UTF-8). Lines are counted by position from
  // the header, across later headers; an unknown language or a number past
  // the end of the table gives the empty text. "\n" in a phrase becomes a
  // line feed.
  std::string rLangPhrase(int number, const std::string &language) const;
  // The same by a table's named numbers.
  template <PhraseNumber Number>
  std::string rLangPhrase(Number number, const std::string &language) const {
    return rLangPhrase(static_cast<int>(number), language);
  }

private:
  std::vector<std::string> langList_;
};

} // namespace kindrel
