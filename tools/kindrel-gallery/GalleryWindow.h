#pragma once

#include "GalleryTexts.h"

#include "app/ScreenshotViewers.h"
#include "app/TkoLang.h"
#include "app/TkoLangManager.h"

#include <QWidget>

#include <memory>
#include <vector>

namespace kindrel::gallery {

// One canvas with every control on sample data: the main window as it is
// laid out, the controls' states, the vehicle picker, the screenshot viewer
// and the language picker.
class GalleryWindow : public QWidget {
public:
  explicit GalleryWindow(const GalleryTexts &texts, QWidget *parent = nullptr);

private:
  QWidget *Section(const QString &title, const QRect &area);
  void BuildMainWindow(QWidget *window);
  void BuildStates(QWidget *panel);
  void BuildPicker(QWidget *window);
  void BuildViewer(QWidget *area);
  void BuildLanguagePicker(QWidget *area);

  GalleryTexts t_;
  // The real viewer and picker windows, embedded in the canvas.
  ScreenshotViewers viewers_;
  TkoLangManager languages_;
  std::vector<std::unique_ptr<TkoLang>> languageList_;
};

} // namespace kindrel::gallery
