#pragma once

#include <QTranslator>

#include <memory>
#include <string>

namespace kindrel {

// Qt's own translations of its dialogs and buttons (the folder browser's
// labels, "Cancel", "Open"), loaded for the window's language. UI thread.
class QtTranslations {
public:
  ~QtTranslations();

  // Installs qtbase_ru or qtbase_de from Qt's translations folder for "RU"
  // or "DE" and removes the one loaded before; English needs none. False
  // when the language's file is missing: Qt's texts then stay English.
  bool Load(const std::string &language);

private:
  std::unique_ptr<QTranslator> translator_;
};

} // namespace kindrel
