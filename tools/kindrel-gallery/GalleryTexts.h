#pragma once

#include <QString>
#include <QStringList>

namespace kindrel::gallery {

// Sample texts in one of the window languages.
struct GalleryTexts {
  QString Language; // "en", "ru", "de"
  QString LanguageCode;
  QString ModName;
  QString Description;
  QString AuthorCaption, AuthorName, WebCaption, WebText, UploaderCaption, UploaderName;
  QString Replaces, ModelName, Change;
  QString TypeCaption;
  QStringList TypeCaptions;
  QString Remember, SelectFolder, Browse, Install, Exit, Attention, Warning;
  QString Finish, Success;
  QStringList Offers;
  QStringList PageCaptions;
  QString SectionMain, SectionStates, SectionPicker, SectionViewer;
  QString Normal, Mouse, Pressed, Disabled;
};

// The texts for "en", "ru" or "de"; anything else gives English.
GalleryTexts TextsFor(const QString &language);

} // namespace kindrel::gallery
