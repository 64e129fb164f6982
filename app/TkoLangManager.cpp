/*
 * Keeps the registered languages keyed by their code at registration time, selects one by a
 * case-insensitive match on that key, and serves the selected language's phrase lines by position.
 */
#include "TkoLangManager.h"

#include "TkoLang.h"

#include "engine/PhraseText.h"

namespace kindrel {

void TkoLangManager::Register(TkoLang *language) {
  languages_.emplace_back(language->LangName, language);
}

TkoLang *TkoLangManager::Find(const std::string &code) const {
  // The first match wins, so a code registered twice only ever finds the earlier language.
  for (const auto &[name, language] : languages_) {
    if (SameAsciiLetters(name, code))
      return language;
  }
  return nullptr;
}

bool TkoLangManager::ChangeLanguage(const std::string &code) {
  TkoLang *language = Find(code);
  if (language == nullptr)
    return false;
  current_ = language;
  // code_ takes the registered spelling while OnLangChange gets the caller's, so for "en" the code
  // reads "EN" but the event passes "en".
  code_ = language->LangName;
  if (OnLangChange)
    OnLangChange(code);
  return true;
}

std::string TkoLangManager::rLng(int index) const {
  if (current_ == nullptr || index < 0 ||
      static_cast<size_t>(index) >= current_->LanguageList.size())
    return {};
  const std::string &line = current_->LanguageList[static_cast<size_t>(index)];
  // Only the text after the last '=' is kept: for "3=a=b" the phrase is "b", and a line with no
  // '=' is returned whole.
  const size_t equals = line.rfind('=');
  return ExpandLineFeeds(equals == std::string::npos ? std::string_view(line)
                                                     : std::string_view(line).substr(equals + 1));
}

void TkoLangManager::wDefaultLanguage(const std::string &code) {
  TkoLang *language = Find(code);
  if (language == nullptr) {
    code_.clear();
    return;
  }
  current_ = language;
  code_ = language->LangName;
  if (OnLangChange)
    OnLangChange(code);
}

QImage TkoLangManager::rLangPicture() const {
  return current_ != nullptr ? current_->LangImage : QImage();
}

} // namespace kindrel
