#pragma once

#include <QImage>

#include <string>
#include <vector>

namespace kindrel {

class TkoLangManager;

// One UI language of the window: its code, display name, flag and numbered
// phrase lines ("n=text"). Giving it a manager registers it there, so the
// code must be set first.
class TkoLang {
public:
  TkoLang(std::string name, std::string label, std::vector<std::string> lines, QImage image = {});

  void LangManager(TkoLangManager *manager);
  TkoLangManager *LangManager() const { return manager_; }

  std::vector<std::string> LanguageList;
  std::string LangName;
  QImage LangImage;
  std::string LangLabel;

private:
  TkoLangManager *manager_ = nullptr;
};

} // namespace kindrel
