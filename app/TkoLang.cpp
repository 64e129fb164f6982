/*
 * Builds a language and hands it to a manager, which records it under the code the language holds
 * at that moment.
 */
#include "TkoLang.h"

#include "TkoLangManager.h"

namespace kindrel {

TkoLang::TkoLang(std::string name, std::string label, std::vector<std::string> lines, QImage image)
    : LanguageList(std::move(lines)), LangName(std::move(name)), LangImage(std::move(image)),
      LangLabel(std::move(label)) {}

void TkoLang::LangManager(TkoLangManager *manager) {
  manager_ = manager;
  if (manager != nullptr)
    manager->Register(this);
}

} // namespace kindrel
