#pragma once

#include <QImage>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kindrel {

class TkoLang;

// The window's languages in the order they registered, the selected one,
// and its phrases by number. Does not own the languages.
class TkoLangManager {
public:
  // Fired after a selection, with the code as the caller wrote it.
  std::function<void(const std::string &name)> OnLangChange;

  // Called by TkoLang::LangManager.
  void Register(TkoLang *language);
  const std::vector<std::pair<std::string, TkoLang *>> &Languages() const { return languages_; }

  // Selects a registered language, whatever the letter case of code; false
  // (and nothing changes) for an unknown one. Selecting the selected one
  // fires the event again.
  bool ChangeLanguage(const std::string &code);
  // Phrase at 0-based position index: phrase n is rLng(n - 1). Empty with
  // no language or past the end; "\n" in a phrase is a line feed.
  std::string rLng(int index) const;
  // The current code as registered ("EN"); empty before any selection.
  const std::string &rDefaultLanguage() const { return code_; }
  // Makes a registered code current; an unknown one empties the current code
  // and keeps the selection.
  void wDefaultLanguage(const std::string &code);
  // The selected language's flag; a null image with none.
  QImage rLangPicture() const;
  TkoLang *Current() const { return current_; }

private:
  TkoLang *Find(const std::string &code) const;

  std::vector<std::pair<std::string, TkoLang *>> languages_;
  TkoLang *current_ = nullptr;
  std::string code_;
};

} // namespace kindrel
