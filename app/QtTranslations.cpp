/*
 * Keeps at most one Qt base translator installed in the application, replacing it on each Load and
 * removing it when destroyed.
 */
#include "QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace kindrel {

QtTranslations::~QtTranslations() {
  if (translator_)
    QCoreApplication::removeTranslator(translator_.get());
}

bool QtTranslations::Load(const std::string &language) {
  // The old translator is removed before the new lookup, so an unlisted language or a failed load
  // leaves none installed.
  if (translator_) {
    QCoreApplication::removeTranslator(translator_.get());
    translator_.reset();
  }
  QString file;
  if (language == "RU")
    file = QStringLiteral("qtbase_ru");
  else if (language == "DE")
    file = QStringLiteral("qtbase_de");
  else
    return true;
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(file, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    return false;
  QCoreApplication::installTranslator(translator.get());
  translator_ = std::move(translator);
  return true;
}

} // namespace kindrel
